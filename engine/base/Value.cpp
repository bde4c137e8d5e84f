/*
 * Implements a tagged union: _type says which member of _field is live, and strings, vectors and
 * maps sit behind pointers that the value owns. Copies, moves and assignments are all built from
 * copyFrom, moveFrom and clear, which keep the tag and the pointer in step. The const readers
 * convert on the fly and leave the value alone, while the mutable container readers replace a
 * value of another type. Numbers in text go through one parser, shared by the numeric and boolean
 * readers.
 */
#include "base/Value.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace cocos2d {

const Value Value::Null;

namespace {

// Function-local so that they are ready even during other files' static initialisation.
const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}
const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

// Converting a double outside the int range is undefined behaviour, so the bounds are tested
// before the cast: 3e9 gives INT_MAX and -2.9 gives -2.
int clampToInt(double d) {
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// `word` must be lower case, because only `s` is folded, and only its ASCII letters are.
bool equalsIgnoreCase(const std::string& s, const char* word) {
    size_t n = std::strlen(word);
    if (s.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// Reads the leading number of `s` the way strtod does, but independent of the C locale.
// False when `s` does not start with a number.
bool parseLeadingNumber(const std::string& s, double& out) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    // from_chars does not accept a leading plus, which strtod does.
    if (p < end && *p == '+') ++p;
    double d = 0.0;
    auto result = std::from_chars(p, end, d);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves `d` untouched here; saturate like strtod does.
        out = p < end && *p == '-' ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (result.ec != std::errc()) return false;
    out = d;
    return true;
}

double stringToNumber(const std::string& s) {
    // "true" has to be caught here as it does not parse as a number; "false" needs no test, since
    // its failed parse already gives 0.
    if (equalsIgnoreCase(s, "true")) return 1.0;
    double d = 0.0;
    return parseLeadingNumber(s, d) ? d : 0.0;
}

// to_chars without a format writes the shortest text that reads back as the same T. The type
// matters: 0.1f gives "0.1", but widened to double it would give "0.10000000149011612". The buffer
// is ample for either type, so the error code is not looked at.
template <typename T>
std::string shortestText(T v) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, result.ptr);
}

// Appends `v` to `out` without indenting its first line, since the caller has already written what
// stands before it. Later lines are indented by two spaces per depth, and each nested container is
// described one level deeper.
void describe(const Value& v, int depth, std::string& out) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    switch (v.getType()) {
    case Value::Type::VECTOR: {
        const ValueVector& vec = v.asValueVector();
        if (vec.empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (const Value& item : vec) {
            out += indent + "  ";
            describe(item, depth + 1, out);
            out += "\n";
        }
        out += indent + "]";
        return;
    }
    case Value::Type::MAP: {
        const ValueMap& map = v.asValueMap();
        if (map.empty()) {
            out += "{}";
            return;
        }
        // The map's own order is unspecified, so the entries are sorted by key to give the same
        // text every time. Sorting pointers avoids copying whole subtrees; they stay valid because
        // the map is not changed meanwhile.
        std::vector<const ValueMap::value_type*> entries;
        entries.reserve(map.size());
        for (const auto& entry : map) entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        out += "{\n";
        for (const auto* entry : entries) {
            out += indent + "  " + entry->first + ": ";
            describe(entry->second, depth + 1, out);
            out += "\n";
        }
        out += indent + "}";
        return;
    }
    case Value::Type::STRING:
        // The quotes tell the text "12" from the number 12.
        out += '"' + v.asString() + '"';
        return;
    case Value::Type::NONE:
        out += "null";
        return;
    default:
        out += v.asString();
        return;
    }
}

}  // namespace

Value::Value() { _field.intVal = 0; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }
Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
// A null pointer becomes an empty string, so the type is STRING and isNull() is false.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = new std::string(v ? v : ""); }
Value::Value(const std::string& v) : _type(Type::STRING) { _field.strVal = new std::string(v); }
Value::Value(std::string&& v) : _type(Type::STRING) { _field.strVal = new std::string(std::move(v)); }
Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }

Value::Value(const Value& other) { copyFrom(other); }
Value::Value(Value&& other) noexcept { moveFrom(std::move(other)); }
Value::~Value() { clear(); }

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copy first: `other` may live inside this value's own container.
        Value copy(other);
        // Nothing has changed up to here, so if making the copy throws, the old contents remain.
        clear();
        moveFrom(std::move(copy));
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this != &other) {
        // `other` may be an element of this value's own vector or map, which clear() destroys. Its
        // contents are therefore moved into `taken` first.
        Value taken;
        taken.moveFrom(std::move(other));
        clear();
        moveFrom(std::move(taken));
    }
    return *this;
}

// This and the overloads below build a temporary and move it in. An argument that refers to data
// inside this value is thus copied or moved out before the old contents are freed.
Value& Value::operator=(bool v) { return *this = Value(v); }
Value& Value::operator=(int v) { return *this = Value(v); }
Value& Value::operator=(float v) { return *this = Value(v); }
Value& Value::operator=(double v) { return *this = Value(v); }
Value& Value::operator=(const char* v) { return *this = Value(v); }
Value& Value::operator=(const std::string& v) { return *this = Value(v); }
Value& Value::operator=(std::string&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueVector& v) { return *this = Value(v); }
Value& Value::operator=(ValueVector&& v) { return *this = Value(std::move(v)); }
Value& Value::operator=(const ValueMap& v) { return *this = Value(v); }
Value& Value::operator=(ValueMap&& v) { return *this = Value(std::move(v)); }

// Frees what the pointer types own and goes back to NONE, so a second call, or the destructor
// after it, finds nothing to delete.
void Value::clear() {
    switch (_type) {
    case Type::STRING: delete _field.strVal; break;
    case Type::VECTOR: delete _field.vectorVal; break;
    case Type::MAP: delete _field.mapVal; break;
    default: break;
    }
    _type = Type::NONE;
    _field.intVal = 0;
}

// Makes a deep copy, as the containers copy their elements through Value's copy constructor. It
// overwrites _field without freeing it, so this value must own nothing when it is called.
void Value::copyFrom(const Value& other) {
    _type = other._type;
    switch (other._type) {
    case Type::STRING: _field.strVal = new std::string(*other._field.strVal); break;
    case Type::VECTOR: _field.vectorVal = new ValueVector(*other._field.vectorVal); break;
    case Type::MAP: _field.mapVal = new ValueMap(*other._field.mapVal); break;
    // The remaining types own no memory, so copying the union whole is enough.
    default: _field = other._field; break;
    }
}

// Takes over the pointer instead of copying what it points at. Like copyFrom it frees nothing, so
// the target must be new or cleared.
void Value::moveFrom(Value&& other) noexcept {
    _type = other._type;
    _field = other._field;
    // The source has to forget the pointer, or both destructors would delete the same object.
    other._type = Type::NONE;
    other._field.intVal = 0;
}

bool Value::operator==(const Value& other) const {
    // Besides saving work, this makes a value holding NaN equal to itself, though it is not equal
    // to a copy of itself.
    if (this == &other) return true;
    if (_type != other._type) return false;
    switch (_type) {
    case Type::NONE: return true;
    case Type::BOOLEAN: return _field.boolVal == other._field.boolVal;
    case Type::INTEGER: return _field.intVal == other._field.intVal;
    case Type::FLOAT: return _field.floatVal == other._field.floatVal;
    case Type::DOUBLE: return _field.doubleVal == other._field.doubleVal;
    case Type::STRING: return *_field.strVal == *other._field.strVal;
    case Type::VECTOR: return *_field.vectorVal == *other._field.vectorVal;
    case Type::MAP: return *_field.mapVal == *other._field.mapVal;
    }
    return false;
}

int Value::asInt() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal ? 1 : 0;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return clampToInt(_field.floatVal);
    case Type::DOUBLE: return clampToInt(_field.doubleVal);
    case Type::STRING: return clampToInt(stringToNumber(*_field.strVal));
    default: return 0;
    }
}

float Value::asFloat() const {
    if (_type == Type::FLOAT) return _field.floatVal;
    // Other types pass through double and are rounded to float at the end, so a large integer can
    // lose its last digits: 16777217 becomes 16777216.
    return static_cast<float>(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal ? 1.0 : 0.0;
    case Type::INTEGER: return _field.intVal;
    case Type::FLOAT: return _field.floatVal;
    case Type::DOUBLE: return _field.doubleVal;
    case Type::STRING: return stringToNumber(*_field.strVal);
    default: return 0.0;
    }
}

bool Value::asBool() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal;
    case Type::INTEGER: return _field.intVal != 0;
    case Type::FLOAT: return _field.floatVal != 0.0f;
    case Type::DOUBLE: return _field.doubleVal != 0.0;
    case Type::STRING: {
        const std::string& s = *_field.strVal;
        if (s.empty() || equalsIgnoreCase(s, "false")) return false;
        if (equalsIgnoreCase(s, "true")) return true;
        // Text that is no number at all ("yes") counts as set.
        double d = 0.0;
        // "0px" reads as 0 and gives false, "2" gives true, and "yes" does not parse and gives
        // true.
        return !parseLeadingNumber(s, d) || d != 0.0;
    }
    default: return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
    case Type::BOOLEAN: return _field.boolVal ? "true" : "false";
    case Type::INTEGER: return std::to_string(_field.intVal);
    case Type::FLOAT: return shortestText(_field.floatVal);
    case Type::DOUBLE: return shortestText(_field.doubleVal);
    case Type::STRING: return *_field.strVal;
    default: return "";
    }
}

ValueVector& Value::asValueVector() {
    // Whatever the value held before, such as a string or a map, is freed here. The returned
    // reference lasts until this value is cleared or assigned.
    if (_type != Type::VECTOR) *this = Value(ValueVector());
    return *_field.vectorVal;
}

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_field.vectorVal : emptyVector();
}

ValueMap& Value::asValueMap() {
    // Replaces any other type in the same way as the mutable asValueVector().
    if (_type != Type::MAP) *this = Value(ValueMap());
    return *_field.mapVal;
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_field.mapVal : emptyMap();
}

std::string Value::getDescription() const {
    std::string out;
    describe(*this, 0, out);
    return out;
}

}  // namespace cocos2d
