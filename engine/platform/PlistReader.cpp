/*
 * Turns property-list bytes into a ValueMap. A quick reader for plain XML is tried first, and
 * whatever it declines goes the full way: size checks, the nesting and expansion guard, libplist,
 * and then a recursive conversion of libplist's tree into values. The guard has to run before
 * libplist does. On the full path the result is built in a local map and moved out at the end, so
 * a failure leaves the output empty and a reason set.
 */
#include "platform/PlistReader.h"

#include "platform/PlistGuard.h"
#include "platform/PlistXmlPlain.h"

#include <plist/plist.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace cocos2d {
namespace plist {
namespace {

// Frees the whole node tree on every return path. Children are borrowed from it, so only the root
// is ever wrapped.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// For the iterator and key strings, which libplist allocates and leaves to the caller to free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Numbers outside the int range become doubles: 3000000000 does not fit and is stored as
// 3000000000.0. Beyond 2^53 neighbouring integers may merge.
Value fromInteger(int64_t v) {
    if (v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
    return Value(static_cast<double>(v));
}

// Turns each 3 bytes into 4 characters and pads the rest. The two bytes 0x4D 0x61 give the 6-bit
// groups 19, 22 and 4, so the text is "TWE=".
std::string base64(const unsigned char* data, uint64_t size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(static_cast<size_t>((size + 2) / 3 * 4));
    uint64_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap for inputs shorter than two bytes.
    for (; i + 2 < size; i += 3) {
        uint32_t n = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < size) {
        uint32_t n = uint32_t(data[i]) << 16;
        if (i + 1 < size) n |= uint32_t(data[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Property-list dates count seconds from 2001-01-01T00:00:00Z.
std::string isoDate(int32_t secondsSince2001) {
    const int64_t kEpochDelta = 978307200;  // 1970-01-01 to 2001-01-01
    int64_t t = int64_t(secondsSince2001) + kEpochDelta;
    int64_t days = t / 86400;
    int64_t secs = t % 86400;
    // Division truncates toward zero, so times before 1970 need a borrow. For t = -1 the day is 0
    // and the remainder -1, which becomes day -1 and second 86399, that is 1969-12-31T23:59:59Z.
    if (secs < 0) {
        secs += 86400;
        days -= 1;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    int64_t z = days + 719468;
    // Days now count from 1 March of year 0, in eras of 400 years or 146097 days, so a leap day
    // falls at the end of its year. For input 0, days is 11323 and z 730791, giving era 5, day of
    // era 306, year of era 0 and mp 10. That yields day 1, month 1 and, with the January
    // correction, year 2001.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(year),
                  static_cast<int>(month), static_cast<int>(day), static_cast<int>(secs / 3600),
                  static_cast<int>(secs / 60 % 60), static_cast<int>(secs % 60));
    return buf;
}

// Recurses through convert and convertDict, which call each other. The depth passed along is the
// number of containers already open around the node, and a false result unwinds everything with
// the message kept in _error.
class Converter {
public:
    bool convert(plist_t node, int depth, Value& out) {
        switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            if (depth >= kMaxDepth) return tooDeep();
            ValueMap map;
            if (!convertDict(node, depth + 1, map)) return false;
            out = Value(std::move(map));
            return true;
        }
        case PLIST_ARRAY: {
            if (depth >= kMaxDepth) return tooDeep();
            ValueVector vec;
            uint32_t n = plist_array_get_size(node);
            vec.reserve(n);
            for (uint32_t i = 0; i < n; ++i) {
                Value item;
                plist_t child = plist_array_get_item(node, i);
                // A missing child still takes its slot as a default Value, so later items keep
                // their index.
                if (child && !convert(child, depth + 1, item)) return false;
                vec.push_back(std::move(item));
            }
            out = Value(std::move(vec));
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            out = s ? Value(std::string(s, static_cast<size_t>(length))) : Value(std::string());
            return true;
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out = Value(b != 0);
            return true;
        }
        case PLIST_UINT: {
            // libplist keeps negative integers in two's complement.
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            out = fromInteger(static_cast<int64_t>(u));
            return true;
        }
        case PLIST_REAL: {
            double d = 0.0;
            plist_get_real_val(node, &d);
            out = Value(d);
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            // Only whole seconds are kept; the fraction is read and dropped.
            plist_get_date_val(node, &sec, &usec);
            out = Value(isoDate(sec));
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            out = Value(bytes ? base64(reinterpret_cast<const unsigned char*>(bytes), length) : std::string());
            return true;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            // Follows the same rule as integers, but the value is unsigned, so only the upper
            // bound needs testing.
            out = u <= uint64_t(INT_MAX) ? Value(static_cast<int>(u)) : Value(static_cast<double>(u));
            return true;
        }
        default:
            // Node types without a counterpart become a default Value rather than failing the
            // whole document.
            out = Value();
            return true;
        }
    }

    // The depth given here already includes this dictionary. Entries are added to the map without
    // clearing it, so callers pass a fresh one.
    bool convertDict(plist_t node, int depth, ValueMap& out) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        std::unique_ptr<void, FreeDeleter> iterOwner(it);
        if (!it) return true;
        out.reserve(plist_dict_get_size(node));
        for (;;) {
            char* rawKey = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(node, it, &rawKey, &child);
            // Takes ownership before the end test below, so the key is freed on every way out of
            // the loop.
            std::unique_ptr<char, FreeDeleter> key(rawKey);
            // libplist signals the end of the iteration with a null child.
            if (!child) break;
            Value value;
            if (!convert(child, depth, value)) return false;
            // Assigning through the index means a repeated key keeps its last value.
            out[key ? std::string(key.get()) : std::string()] = std::move(value);
        }
        return true;
    }

    const std::string& error() const { return _error; }

private:
    bool tooDeep() {
        _error = "containers nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }

    std::string _error;
};

}  // namespace

bool parseDictionary(const unsigned char* data, size_t size, ValueMap& out, std::string& reason) {
    // A sheet of 20,000 frames takes libplist longer to read than its frames to cut.
    if (data && size <= UINT32_MAX && readPlainXml(data, size, out)) return true;
    // Clears the output first, so nothing from the quick attempt is left in the result.
    return parseDictionaryFully(data, size, out, reason);
}

bool parseDictionaryFully(const unsigned char* data, size_t size, ValueMap& out, std::string& reason) {
    out.clear();
    if (!data || size == 0) {
        reason = "empty data, not a property list";
        return false;
    }
    // libplist takes a 32-bit length, and a larger size would be cut short by the cast below.
    if (size > UINT32_MAX) {
        reason = "too large for a property list";
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    const uint32_t length = static_cast<uint32_t>(size);
    const bool binary = plist_is_binary(bytes, length) != 0;
    // Binary objects may be shared; bound the copies libplist makes of them.
    const size_t maxNodes = (size_t(1) << 16) + 8 * size;
    bool safe = binary ? checkBinary(data, size, kMaxDepth, maxNodes, reason)
                       : checkXml(data, size, kMaxDepth, reason);
    if (!safe) return false;
    plist_t raw = nullptr;
    if (binary)
        plist_from_bin(bytes, length, &raw);
    else
        plist_from_xml(bytes, length, &raw);
    // Success is judged by whether a tree came back, not by the return code.
    PlistPtr root(raw);
    if (!root) {
        reason = binary ? "malformed binary property list" : "malformed or not a property list";
        return false;
    }
    // Needed before convertDict, which iterates its node as a dictionary without checking the
    // type.
    if (plist_get_node_type(root.get()) != PLIST_DICT) {
        reason = "the root of the property list is not a dictionary";
        return false;
    }
    Converter converter;
    ValueMap map;
    // Starts at 1 because the root itself is the first open container.
    if (!converter.convertDict(root.get(), 1, map)) {
        reason = converter.error();
        return false;
    }
    out = std::move(map);
    return true;
}

}  // namespace plist
}  // namespace cocos2d
