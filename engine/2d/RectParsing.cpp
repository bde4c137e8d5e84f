/*
 * Reads numbers and brace forms out of text with a cursor that only moves forward. The public
 * functions chain the cursor's steps and then demand that nothing but white space is left. They
 * assign `out` last, so a failed parse leaves the caller's value as it was.
 */
#include "2d/RectParsing.h"

#include <charconv>
#include <cmath>

namespace cocos2d {
namespace sheet {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads left to right; a failed read rejects the whole string, so where it stops then
// does not matter.
struct Cursor {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p < end && isSpace(*p)) ++p;
    }
    // Leading white space is skipped here and in number(), so "{ 1 , 2 }" reads like "{1,2}".
    bool expect(char c) {
        skipSpace();
        if (p == end || *p != c) return false;
        ++p;
        return true;
    }
    bool atEnd() {
        skipSpace();
        return p == end;
    }

    // The grammar is checked here, not left to from_chars, which would also take "inf",
    // "nan" and hexadecimal forms.
    bool number(double& out) {
        skipSpace();
        const char* q = p;
        bool negative = false;
        // The sign is taken off here and applied after the conversion, because from_chars does not
        // accept a leading '+'.
        if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
        const char* digits = q;
        size_t mantissaDigits = 0;
        while (q < end && isDigit(*q)) ++q, ++mantissaDigits;
        // Digits on both sides of the point go into one count, so "5." and ".5" pass while "." and
        // "-" fail.
        if (q < end && *q == '.') {
            ++q;
            while (q < end && isDigit(*q)) ++q, ++mantissaDigits;
        }
        if (mantissaDigits == 0) return false;
        if (q < end && (*q == 'e' || *q == 'E')) {
            const char* e = q + 1;
            if (e < end && (*e == '+' || *e == '-')) ++e;
            // "1e" and "1e+" are refused outright, not read as 1 with something left over.
            if (e == end || !isDigit(*e)) return false;
            while (e < end && isDigit(*e)) ++e;
            q = e;
        }
        double value = 0.0;
        const auto result = std::from_chars(digits, q, value);
        // Out-of-range exponents are reported, not rounded to infinity or zero.
        if (result.ec != std::errc() || result.ptr != q) return false;
        if (negative) value = -value;
        // The limit itself is allowed: 1048576 passes and 1048577 does not.
        if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) return false;
        out = value;
        p = q;
        return true;
    }

    // `a` may already be written when `b` fails, which is why callers pass locals and not their
    // own output.
    bool pair(double& a, double& b) {
        return expect('{') && number(a) && expect(',') && number(b) && expect('}');
    }
};

Cursor cursorOf(const std::string& text) { return Cursor{text.data(), text.data() + text.size()}; }

}  // namespace

bool parseNumber(const std::string& text, double& out) {
    Cursor c = cursorOf(text);
    double v = 0.0;
    if (!c.number(v) || !c.atEnd()) return false;
    out = v;
    return true;
}

bool parseVec2(const std::string& text, Vec2& out) {
    Cursor c = cursorOf(text);
    double x = 0.0, y = 0.0;
    if (!c.pair(x, y) || !c.atEnd()) return false;
    out = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

bool parseSize(const std::string& text, Size& out) {
    Vec2 v;
    if (!parseVec2(text, v)) return false;
    out = Size(v.x, v.y);
    return true;
}

bool parseRect(const std::string& text, Rect& out) {
    Cursor c = cursorOf(text);
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
    if (!c.expect('{') || !c.pair(x, y) || !c.expect(',') || !c.pair(w, h) || !c.expect('}') ||
        !c.atEnd())
        return false;
    out = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
               static_cast<float>(h));
    return true;
}

bool parseNumberList(const std::string& text, std::vector<double>& out) {
    Cursor c = cursorOf(text);
    std::vector<double> values;
    // atEnd() skips the white space before each number, so a blank text never enters the loop. "1
    // 2.5" gives 1 and 2.5; "1,2" fails at the comma.
    while (!c.atEnd()) {
        double v = 0.0;
        if (!c.number(v)) return false;
        // Numbers must be separated: "1-2" is not two numbers.
        if (c.p < c.end && !isSpace(*c.p)) return false;
        values.push_back(v);
    }
    out = std::move(values);
    return true;
}

}  // namespace sheet
}  // namespace cocos2d
