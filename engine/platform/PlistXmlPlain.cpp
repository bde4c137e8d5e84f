/*
 * Reads a simple XML property list in one forward pass straight into engine values. The document
 * method checks the prolog and root tags, then dict and value call each other for nested
 * containers while text and integer handle the leaves. All of them advance one shared cursor. A
 * false from any of these readers travels up to readPlainXml, which empties the output, so a
 * caller sees either the whole list or nothing.
 */
#include "platform/PlistXmlPlain.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace cocos2d {
namespace plist {
namespace {

// Nested deeper than any sheet needs: left to the full reader and its own bound.
constexpr int kPlainDepth = 32;

class PlainReader {
public:
    // The bytes are borrowed and must outlive the reader. They need no terminating zero, because
    // the end pointer bounds the reading.
    PlainReader(const char* begin, const char* end) : _p(begin), _end(end) {}

    // Success needs the cursor to land exactly on the end, so stray text after the closing plist
    // tag makes the list fail even though the root map is already filled.
    bool document(ValueMap& out) {
        if (!prolog() || !openTag("plist", true)) return false;
        skipSpace();
        if (!take("<dict>")) return false;
        if (!dict(1, out)) return false;
        skipSpace();
        if (!take("</plist>")) return false;
        skipMisc();
        return _p == _end;
    }

private:
    bool atEnd() const { return _p >= _end; }
    bool startsWith(const char* s) const {
        // The remaining length is compared first, so memcmp cannot read past the end when the
        // input stops in the middle of a tag.
        const size_t n = std::strlen(s);
        return size_t(_end - _p) >= n && std::memcmp(_p, s, n) == 0;
    }
    // Consumes the whole literal or nothing. That lets callers try one alternative after another
    // from the same position.
    bool take(const char* s) {
        if (!startsWith(s)) return false;
        _p += std::strlen(s);
        return true;
    }
    void skipSpace() {
        while (!atEnd() && (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) ++_p;
    }
    // Past the next `close`, or false when there is none.
    bool skipPast(const char* close) {
        const size_t n = std::strlen(close);
        for (; size_t(_end - _p) >= n; ++_p)
            if (std::memcmp(_p, close, n) == 0) {
                _p += n;
                return true;
            }
        return false;
    }
    // Space, the XML declaration and Apple's DOCTYPE as texture packers write them.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (take("<?xml")) {
                if (!attributes() || !take("?>")) return false;
            } else if (take("<!DOCTYPE")) {
                // The rest of the DOCTYPE must match byte for byte, so one with an internal
                // subset, which could define further entities, is refused.
                if (!take(" plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"))
                    return false;
            } else {
                return true;
            }
        }
    }
    bool prolog() { return skipMisc(); }
    // Attributes written plainly: each a space, a name, '=' and a quoted value without markup.
    bool attributes() {
        // One space is consumed for each attribute. A second space in a row leaves the name empty
        // and fails, while any other character ends the loop and is judged by the caller.
        while (!atEnd() && *_p == ' ') {
            ++_p;
            const char* name = _p;
            while (!atEnd() && ((*_p >= 'a' && *_p <= 'z') || (*_p >= 'A' && *_p <= 'Z'))) ++_p;
            if (_p == name || !take("=") || atEnd() || (*_p != '"' && *_p != '\'')) return false;
            const char quote = *_p++;
            for (; !atEnd() && *_p != quote; ++_p) {
                const unsigned char c = static_cast<unsigned char>(*_p);
                if (c == '<' || c == '&' || c >= 0x80 || c < 0x20) return false;
            }
            if (!take(quote == '"' ? "\"" : "'")) return false;
        }
        return true;
    }
    // "<name>", or "<name attributes>" when they are allowed.
    bool openTag(const char* name, bool withAttributes) {
        // A longer name such as "plists" passes the name test but then fails at the closing
        // bracket.
        if (!take("<") || !take(name)) return false;
        if (withAttributes && !attributes()) return false;
        return take(">");
    }
    // Text up to the next '<', with the five named entities decoded.
    bool text(std::string& out) {
        // Stops at the '<' without consuming it, so the caller must take the closing tag. Input
        // that ends before a '<' is refused.
        const char* start = _p;
        while (!atEnd() && *_p != '<') {
            const unsigned char c = static_cast<unsigned char>(*_p);
            // A carriage return is refused because XML turns line endings into '\n', which this
            // plain copy would not do.
            if (c >= 0x80 || c == '\r' || (c < 0x20 && c != '\t' && c != '\n')) return false;
            ++_p;
        }
        if (atEnd()) return false;
        const char* amp = static_cast<const char*>(std::memchr(start, '&', size_t(_p - start)));
        if (!amp) {
            out.assign(start, _p);
            return true;
        }
        out.assign(start, amp);
        static const std::pair<const char*, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        // Each entity is decoded once and skipped whole. For "a&amp;lt;b" the loop adds '&' to
        // "a", then copies "lt;b", giving "a&lt;b" and not "a<b".
        for (const char* q = amp; q < _p;) {
            if (*q != '&') {
                out += *q++;
                continue;
            }
            bool known = false;
            for (const auto& e : kEntities) {
                const size_t n = std::strlen(e.first);
                // The match is bounded by the end of the text, so an entity cut short by a tag is
                // not completed from the bytes behind it.
                if (size_t(_p - q) >= n && std::memcmp(q, e.first, n) == 0) {
                    out += e.second;
                    q += n;
                    known = true;
                    break;
                }
            }
            if (!known) return false;
        }
        return true;
    }
    bool integer(Value& out) {
        const char* start = _p;
        const bool negative = !atEnd() && *_p == '-';
        if (negative) ++_p;
        int64_t v = 0;
        int digits = 0;
        // Marks the first digit after any sign, so the leading zero test treats "-07" like "07",
        // while a lone "0" passes.
        const char* first = _p;
        for (; !atEnd() && *_p >= '0' && *_p <= '9'; ++_p, ++digits) v = v * 10 + (*_p - '0');
        // At most 18 digits: no overflow, and beyond int the full reader decides; so does it
        // for leading zeros, which some readers take as octal.
        if (digits == 0 || digits > 18 || _p - start > 19 || (digits > 1 && *first == '0')) return false;
        if (negative) v = -v;
        // The sign is applied in 64 bits before this test, so -2147483648 is accepted and
        // 2147483648 is left to the full reader.
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = Value(static_cast<int>(v));
        return take("</integer>");
    }
    // Expects the cursor on a tag, with space already skipped. The literals include their closing
    // bracket, so "<string>" cannot match "<string/>".
    bool value(int depth, Value& out) {
        if (take("<string>")) {
            std::string s;
            if (!text(s) || !take("</string>")) return false;
            out = Value(std::move(s));
            return true;
        }
        if (take("<string/>")) {
            out = Value(std::string());
            return true;
        }
        if (take("<integer>")) return integer(out);
        if (take("<true/>")) {
            out = Value(true);
            return true;
        }
        if (take("<false/>")) {
            out = Value(false);
            return true;
        }
        // Tested after the scalars, so these are still accepted at the limit. With the root
        // dictionary at depth 1, 32 nested containers pass and a 33rd is refused, even an empty
        // one.
        if (depth >= kPlainDepth) return false;
        if (take("<dict>")) {
            ValueMap map;
            if (!dict(depth + 1, map)) return false;
            out = Value(std::move(map));
            return true;
        }
        if (take("<dict/>")) {
            out = Value(ValueMap());
            return true;
        }
        if (take("<array>")) {
            ValueVector items;
            for (;;) {
                skipSpace();
                if (take("</array>")) break;
                Value item;
                if (!value(depth + 1, item)) return false;
                items.push_back(std::move(item));
            }
            out = Value(std::move(items));
            return true;
        }
        if (take("<array/>")) {
            out = Value(ValueVector());
            return true;
        }
        return false;
    }
    // The entries after "<dict>" up to and past "</dict>", inserted in the order they stand
    // into a map sized for all of them, as the full reader does, so both iterate alike.
    bool dict(int depth, ValueMap& out) {
        // Entries are gathered first because their number is known only at the closing tag, and
        // the map is to be sized before the first insertion.
        std::vector<std::pair<std::string, Value>> entries;
        entries.reserve(8);  // a sheet's frame has five to eight keys: no regrowing
        for (;;) {
            skipSpace();
            if (take("</dict>")) break;
            std::string key;
            if (!take("<key>") || !text(key) || !take("</key>")) return false;
            skipSpace();
            Value v;
            if (!value(depth, v)) return false;
            entries.emplace_back(std::move(key), std::move(v));
        }
        out.reserve(entries.size());
        // emplace reports a key that is already there, which refuses the list instead of choosing
        // one of the two values. Keys are compared after their entities are decoded.
        for (auto& e : entries)
            if (!out.emplace(std::move(e.first), std::move(e.second)).second) return false;
        return true;
    }

    const char* _p;
    const char* _end;
};

}  // namespace

// The output is cleared before the null check, so old content does not survive a refused call.
bool readPlainXml(const unsigned char* data, size_t size, ValueMap& out) {
    out.clear();
    if (!data) return false;
    const char* begin = reinterpret_cast<const char*>(data);
    PlainReader reader(begin, begin + size);
    if (reader.document(out)) return true;
    out.clear();
    return false;
}

}  // namespace plist
}  // namespace cocos2d
