/*
 * Reads the entries of a sheet dictionary into frame definitions that fit the given texture.
 * readFrames picks the format, walks the entries in name order and gives each dictionary its own
 * FrameReader, which fetches typed fields and gathers notes on what is wrong. A format function
 * fills the FrameDef, checkGeometry settles its sizes, and readPolygon then builds on the settled
 * original size. Aliases are resolved last, once the usable frames are known. Notes stay apart
 * from the log until the end, so that a frame's troubles come out as one line.
 */
#include "2d/SpriteSheetParser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "2d/RectParsing.h"
#include "2d/SheetPolygon.h"
#include "base/Log.h"

namespace cocos2d {
namespace sheet {
namespace {

// Text from the file, short enough for a log line (the log escapes what it holds).
std::string shown(const std::string& text) {
    // Counts bytes: a text of 60 passes whole, one of 61 becomes its first 60 bytes and three
    // dots.
    constexpr size_t kMax = 60;
    if (text.size() <= kMax) return text;
    return text.substr(0, kMax) + "...";
}

std::string formatted(float v) {
    char buf[32];
    // %g drops trailing zeros, so 64.0 reads "64" and 0.5 reads "0.5".
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// With its article, for "is a string, not ...".
const char* typeName(Value::Type type) {
    switch (type) {
        case Value::Type::NONE: return "null";
        case Value::Type::BOOLEAN: return "a boolean";
        case Value::Type::INTEGER:
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: return "a number";
        case Value::Type::STRING: return "a string";
        case Value::Type::VECTOR: return "an array";
        case Value::Type::MAP: return "a dictionary";
    }
    return "a value";
}

// Booleans are not numbers here: number() rejects them, while flag() accepts both kinds.
bool isNumber(const Value& v) {
    return v.getType() == Value::Type::INTEGER || v.getType() == Value::Type::FLOAT ||
           v.getType() == Value::Type::DOUBLE;
}

// Null means the key is absent. The pointer leads into the map, so it lasts as long as the entry
// does.
const Value* find(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Reads the fields of one frame dictionary, collecting what is wrong for a single log line.
class FrameReader {
public:
    explicit FrameReader(const ValueMap& map) : _map(map) {}

    // Bad means a note has already been made. Missing is left silent, because the caller knows
    // whether the key is required or what replaces it.
    enum class Field { Missing, Bad, Ok };

    // A plist number or a numeric string.
    Field number(const char* key, double& out) {
        const Value* v = find(_map, key);
        if (!v) return Field::Missing;
        if (isNumber(*v)) {
            const double d = v->asDouble();
            // Also turns away NaN and infinities, which the geometry checks could not compare
            // sensibly; the limit itself is accepted.
            if (std::isfinite(d) && std::fabs(d) <= kMaxMagnitude) {
                out = d;
                return Field::Ok;
            }
            note(std::string("'") + key + "' is out of range");
            return Field::Bad;
        }
        if (v->getType() == Value::Type::STRING) {
            if (parseNumber(v->asString(), out)) return Field::Ok;
            note(std::string("'") + key + "' is not a number: \"" + shown(v->asString()) + "\"");
            return Field::Bad;
        }
        wrongType(key, *v, "a number");
        return Field::Bad;
    }

    // The shared body of rect, vec2 and size. The parse function fixes T, and `form` completes
    // both messages, as in "'frame' is a number, not a rect {{x,y},{w,h}}".
    template <typename T>
    Field braces(const char* key, T& out, bool (*parse)(const std::string&, T&), const char* form) {
        const Value* v = find(_map, key);
        if (!v) return Field::Missing;
        if (v->getType() != Value::Type::STRING) {
            wrongType(key, *v, form);
            return Field::Bad;
        }
        if (parse(v->asString(), out)) return Field::Ok;
        note(std::string("'") + key + "' is not " + form + ": \"" + shown(v->asString()) + "\"");
        return Field::Bad;
    }
    Field rect(const char* key, Rect& out) { return braces(key, out, parseRect, "a rect {{x,y},{w,h}}"); }
    Field vec2(const char* key, Vec2& out) { return braces(key, out, parseVec2, "a point {x,y}"); }
    Field size(const char* key, Size& out) { return braces(key, out, parseSize, "a size {w,h}"); }

    // Absent means false; strings only in their plain spellings.
    bool flag(const char* key) {
        const Value* v = find(_map, key);
        if (!v) return false;
        if (v->getType() == Value::Type::BOOLEAN || isNumber(*v)) return v->asBool();
        if (v->getType() == Value::Type::STRING) {
            const std::string& s = v->asString();
            if (s == "true" || s == "1") return true;
            if (s == "false" || s == "0") return false;
        }
        // Reached by other types and other spellings: "YES" or "True" gets this note and counts as
        // false.
        note(std::string("'") + key + "' is not a boolean, taken as false");
        return false;
    }

    bool has(const char* key) const { return find(_map, key) != nullptr; }

    // False when absent or not a string.
    bool string(const char* key, std::string& out) {
        const Value* v = find(_map, key);
        if (!v) return false;
        if (v->getType() == Value::Type::STRING) {
            out = v->asString();
            return true;
        }
        wrongType(key, *v, "a string");
        return false;
    }

    std::vector<std::string> aliases() {
        std::vector<std::string> names;
        const Value* v = find(_map, "aliases");
        if (!v) return names;
        if (v->getType() != Value::Type::VECTOR) {
            wrongType("aliases", *v, "an array");
            return names;
        }
        for (const Value& alias : v->asValueVector()) {
            // Bad elements are dropped singly: an array of "a", 5 and an empty string yields "a"
            // and two notes.
            if (alias.getType() == Value::Type::STRING && !alias.asString().empty())
                names.push_back(alias.asString());
            else
                note("an alias that is not a name is ignored");
        }
        return names;
    }

    void note(const std::string& reason) { _notes.push_back(reason); }
    void missing(const char* key, const char* fallback = nullptr) {
        // With a fallback the note reads "no 'offset', taken as 0"; without one it stops after the
        // key.
        note(std::string("no '") + key + "'" + (fallback ? std::string(", ") + fallback : ""));
    }
    const std::vector<std::string>& notes() const { return _notes; }

private:
    void wrongType(const char* key, const Value& v, const char* expected) {
        note(std::string("'") + key + "' is " + typeName(v.getType()) + ", not " + expected);
    }

    // Held by reference, so the frame dictionary must outlive the reader.
    const ValueMap& _map;
    std::vector<std::string> _notes;
};

using Field = FrameReader::Field;

// The offset of a trimmed rect given as a source colour rect (y down) in `source`.
Vec2 offsetFromColorRect(const Rect& colorRect, const Size& source) {
    // Distance from the centre of the source image to the centre of the trimmed rect, y up. For
    // {{10,20},{30,40}} in a 100x100 source, x is 10 + 15 - 50 = -25 and y is 50 - 20 - 20 = 10:
    // left of the centre and above it.
    return Vec2(colorRect.origin.x + colorRect.size.width / 2.f - source.width / 2.f,
                source.height / 2.f - colorRect.origin.y - colorRect.size.height / 2.f);
}

bool readFormat0(FrameReader& r, FrameDef& f) {
    double x = 0, y = 0, w = 0, h = 0;
    bool ok = true;
    const char* keys[] = {"x", "y", "width", "height"};
    double* values[] = {&x, &y, &w, &h};
    // Goes on after a failure so that the log line names all the bad fields of the four, not just
    // the first.
    for (int i = 0; i < 4; ++i) {
        const Field field = r.number(keys[i], *values[i]);
        if (field == Field::Missing) r.missing(keys[i]);
        ok = ok && field == Field::Ok;
    }
    if (!ok) return false;
    f.rect = Rect(float(x), float(y), float(w), float(h));
    double ox = 0, oy = 0, ow = 0, oh = 0;
    if (r.number("offsetX", ox) == Field::Missing) r.missing("offsetX", "taken as 0");
    if (r.number("offsetY", oy) == Field::Missing) r.missing("offsetY", "taken as 0");
    f.offset = Vec2(float(ox), float(oy));
    const Field fw = r.number("originalWidth", ow);
    const Field fh = r.number("originalHeight", oh);
    if (fw == Field::Missing || fh == Field::Missing) r.missing("originalWidth/Height", "using the frame size");
    // Old packers wrote negative original sizes.
    f.originalSize = fw == Field::Ok && fh == Field::Ok
                         ? Size(float(std::fabs(ow)), float(std::fabs(oh)))
                         : Size();
    return true;
}

// Serves formats 1 and 2. A bad or missing frame rect refuses the entry, while the other fields
// have fallbacks.
bool readFormat12(FrameReader& r, FrameDef& f, int format) {
    const Field frame = r.rect("frame", f.rect);
    if (frame == Field::Missing) r.missing("frame");
    if (frame != Field::Ok) return false;
    // Format 1 frames stay unrotated even if the key is present.
    if (format == 2) f.rotated = r.flag("rotated");
    const Field source = r.size("sourceSize", f.originalSize);
    if (source == Field::Missing) r.missing("sourceSize", "using the frame size");
    // Discards whatever a failed parse may have left, so that checkGeometry sees an empty size and
    // substitutes the frame size.
    if (source != Field::Ok) f.originalSize = Size();
    const Field offset = r.vec2("offset", f.offset);
    if (offset == Field::Missing) {
        Rect colorRect;
        // The colour rect stands in for an absent offset, not for a malformed one, and needs a
        // valid source size to measure from.
        if (source == Field::Ok && r.rect("sourceColorRect", colorRect) == Field::Ok)
            f.offset = offsetFromColorRect(colorRect, f.originalSize);
        else
            r.missing("offset", "taken as 0");
    }
    return true;
}

bool readFormat3(FrameReader& r, FrameDef& f) {
    Rect textureRect;
    const Field texture = r.rect("textureRect", textureRect);
    if (texture == Field::Missing) r.missing("textureRect");
    if (texture != Field::Ok) return false;
    f.rotated = r.flag("textureRotated");
    // Some packers give textureRect as stored, after the turn; spriteSize is always upright.
    Size spriteSize;
    const Field size = r.size("spriteSize", spriteSize);
    if (size == Field::Missing) r.missing("spriteSize", "using the textureRect size");
    // With textureRect {{2,2},{32,64}}, spriteSize {64,32} and textureRotated set, the rect
    // becomes 64x32 at (2,2); checkGeometry turns it back to 32x64 to test the stored region.
    f.rect = Rect(textureRect.origin, size == Field::Ok ? spriteSize : textureRect.size);
    if (r.vec2("spriteOffset", f.offset) == Field::Missing) r.missing("spriteOffset", "taken as 0");
    const Field source = r.size("spriteSourceSize", f.originalSize);
    if (source == Field::Missing) r.missing("spriteSourceSize", "using the frame size");
    if (source != Field::Ok) f.originalSize = Size();
    f.aliases = r.aliases();
    return true;
}

// Polygon data is optional; a frame with broken polygon data is still drawn as its rect.
void readPolygon(FrameReader& r, FrameDef& f) {
    std::string triangles, vertices, uvs;
    // The sum evaluates all three reads, so each key of the wrong type gets its note. A sum below
    // 3 can mean an absent key or one that is not a string.
    const int present = int(r.string("triangles", triangles)) + int(r.string("vertices", vertices)) +
                        int(r.string("verticesUV", uvs));
    // Tests presence rather than the count: a frame without polygon keys is normal and gets no
    // note, but one with a wrongly typed key must reach the message below.
    if (!r.has("triangles") && !r.has("vertices") && !r.has("verticesUV")) return;
    if (present != 3) {
        r.note("polygon needs 'triangles', 'vertices' and 'verticesUV', drawn as a rectangle");
        return;
    }
    std::string reason;
    // Uses originalSize, so checkGeometry must already have replaced an empty one.
    if (!buildPolygon(triangles, vertices, uvs, f.originalSize, f.polygon, reason))
        r.note(reason + ", drawn as a rectangle");
}

// False when the frame cannot be drawn at all.
bool checkGeometry(FrameReader& r, FrameDef& f, const Size& textureSize) {
    const Size& s = f.rect.size;
    // Written as a negated test so that NaN, for which comparisons are false, is refused too.
    if (!(s.width > 0.f && s.height > 0.f)) {
        r.note("size " + formatted(s.width) + "x" + formatted(s.height) + " is not positive");
        return false;
    }
    if (!(f.originalSize.width > 0.f && f.originalSize.height > 0.f)) {
        // 0x0 is how the format readers mark a size they could not read and have already noted, so
        // it is replaced without a second note. A size such as 0x32 or -5x10 does get one.
        if (f.originalSize.width != 0.f || f.originalSize.height != 0.f)
            r.note("original size is not positive, using the frame size");
        f.originalSize = s;
    }
    // The region the frame occupies in the texture, turned when stored rotated.
    const float w = f.rotated ? s.height : s.width;
    const float h = f.rotated ? s.width : s.height;
    const float x = f.rect.origin.x, y = f.rect.origin.y;
    // Touching an edge from outside shares no pixels: in a texture 256 wide, x = 256 is refused,
    // and so is x = -64 with w = 64, while x = 255 still passes.
    if (x >= textureSize.width || y >= textureSize.height || x + w <= 0.f || y + h <= 0.f) {
        r.note("lies outside the " + formatted(textureSize.width) + "x" +
               formatted(textureSize.height) + " texture");
        return false;
    }
    if (x < 0.f || y < 0.f || x + w > textureSize.width || y + h > textureSize.height)
        r.note("lies partly outside the " + formatted(textureSize.width) + "x" +
               formatted(textureSize.height) + " texture, clipped");
    return true;
}

std::string joined(const std::vector<std::string>& notes) {
    std::string text;
    // The separator goes before every note but the first: "a; b".
    for (const auto& n : notes) text += (text.empty() ? "" : "; ") + n;
    return text;
}

void logFrame(const std::string& sheet, const std::string& name,
              const std::vector<std::string>& notes) {
    if (notes.empty()) return;
    log("SpriteFrameCache: sheet '%s', frame '%s': %s", sheet.c_str(), shown(name).c_str(),
        joined(notes).c_str());
}

void refuse(const std::string& sheet, const std::string& name, const std::vector<std::string>& notes,
            std::vector<RefusedFrame>& refused) {
    const std::string reason = joined(notes);
    log("SpriteFrameCache: cannot add a frame of '%s': frame '%s': %s", sheet.c_str(), shown(name).c_str(),
        reason.c_str());
    // Keeps the full name although the log shortens it, because the cache uses it as the lookup
    // key for refusals.
    refused.push_back({name, reason});
}

// -1 (logged, `reason` set) when the sheet's format is unreadable or unsupported.
int sheetFormat(const ValueMap& dict, const std::string& sheet, std::string& reason) {
    const Value* metadata = find(dict, "metadata");
    // Sheets without metadata or without a format entry are read as format 0.
    if (!metadata) return 0;
    if (metadata->getType() != Value::Type::MAP) {
        log("SpriteFrameCache: sheet '%s': 'metadata' is %s, not a dictionary; reading format 0",
            sheet.c_str(), typeName(metadata->getType()));
        return 0;
    }
    const Value* format = find(metadata->asValueMap(), "format");
    if (!format) return 0;
    double value = -1;
    if (isNumber(*format))
        value = format->asDouble();
    else if (format->getType() != Value::Type::STRING || !parseNumber(format->asString(), value))
        value = -1;
    // Exact comparison lets 2, 2.0 and the string "2" through and rejects fractions: 2.5 would
    // otherwise be cut to 2 by the cast.
    if (value == 0 || value == 1 || value == 2 || value == 3) return static_cast<int>(value);
    reason = "format '" +
              shown(format->getType() == Value::Type::STRING ? format->asString()
                                                              : format->getDescription()) +
              "' is not supported (0 to 3)";
    log("SpriteFrameCache: cannot read sheet '%s': %s", sheet.c_str(), reason.c_str());
    return -1;
}

// Drops aliases that name an entry of the sheet, usable or not, or that an earlier frame
// claimed: a refused entry's name must stay without pixels.
void settleAliases(std::vector<FrameDef>& frames, std::vector<std::vector<std::string>>& notes,
                   const ValueMap& entries) {
    std::map<std::string, size_t> taken;
    // Frame names are entered before any alias is looked at, so a real name beats an alias
    // whichever sorts first. The index says which frame holds a name.
    for (size_t i = 0; i < frames.size(); ++i) taken.emplace(frames[i].name, i);
    for (size_t i = 0; i < frames.size(); ++i) {
        auto& aliases = frames[i].aliases;
        std::vector<std::string> kept;
        for (auto& alias : aliases) {
            // `entries` lists usable frames as well, so the name must be missing from `taken`
            // before this can mean a refused entry.
            if (!taken.count(alias) && entries.count(alias)) {
                notes[i].push_back("alias '" + shown(alias) +
                                   "' names an entry of the sheet that cannot be used, ignored");
                continue;
            }
            // If frame "a" has alias "x" and frame "b" has aliases "x" and "a", "a" keeps "x" and
            // "b" loses both with a note. A frame repeating its own name or alias has it dropped
            // silently, as the index is its own.
            auto [it, inserted] = taken.emplace(alias, i);
            if (inserted)
                kept.push_back(std::move(alias));
            else if (it->second != i)
                notes[i].push_back("alias '" + shown(alias) + "' already names frame '" +
                                   shown(frames[it->second].name) + "', ignored");
        }
        aliases = std::move(kept);
    }
}

}  // namespace

std::string textureFileName(const ValueMap& dict, const std::string& sheet) {
    const Value* metadata = find(dict, "metadata");
    // A metadata entry of the wrong type is passed over quietly here; sheetFormat logs it.
    if (!metadata || metadata->getType() != Value::Type::MAP) return std::string();
    const Value* name = find(metadata->asValueMap(), "textureFileName");
    if (!name) return std::string();
    if (name->getType() == Value::Type::STRING) return name->asString();
    log("SpriteFrameCache: sheet '%s': 'textureFileName' is %s, not a string; ignored", sheet.c_str(),
        typeName(name->getType()));
    return std::string();
}

bool readFrames(const ValueMap& dict, const Size& textureSize, const std::string& sheet,
                std::vector<FrameDef>& out, std::vector<RefusedFrame>& refused,
                std::string& reason) {
    const Value* frames = find(dict, "frames");
    if (!frames || frames->getType() != Value::Type::MAP) {
        reason = frames ? "'frames' is not a dictionary" : "no 'frames' dictionary";
        log("SpriteFrameCache: cannot read sheet '%s': %s", sheet.c_str(), reason.c_str());
        return false;
    }
    const int format = sheetFormat(dict, sheet, reason);
    if (format < 0) return false;

    // Sorted so that logs and alias conflicts do not depend on hash order.
    std::vector<const std::pair<const std::string, Value>*> entries;
    // Pointers into the dictionary avoid copying whole frames, so the map must not change while
    // they are in use.
    for (const auto& entry : frames->asValueMap()) entries.push_back(&entry);
    // Plain string order: "frame10" comes before "frame2". It also decides who wins a contested
    // alias, namely the earlier frame.
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });

    std::vector<FrameDef> result;
    // Runs parallel to `result`: both grow together below, and settleAliases relies on equal
    // indices.
    std::vector<std::vector<std::string>> notes;
    for (const auto* entry : entries) {
        const std::string& name = entry->first;
        if (name.empty()) {
            refuse(sheet, name, {"a frame needs a name"}, refused);
            continue;
        }
        if (entry->second.getType() != Value::Type::MAP) {
            refuse(sheet, name,
                   {std::string("is ") + typeName(entry->second.getType()) + ", not a dictionary"},
                   refused);
            continue;
        }
        FrameReader reader(entry->second.asValueMap());
        FrameDef frame;
        frame.name = name;
        bool ok = format == 0   ? readFormat0(reader, frame)
                  : format == 3 ? readFormat3(reader, frame)
                                : readFormat12(reader, frame, format);
        // Geometry is checked after a successful read and before the polygon, which needs the
        // settled original size. Format 0 has no polygon data.
        ok = ok && checkGeometry(reader, frame, textureSize);
        if (ok && format != 0) readPolygon(reader, frame);
        if (!ok) {
            refuse(sheet, name, reader.notes(), refused);
            continue;
        }
        result.push_back(std::move(frame));
        notes.push_back(reader.notes());
    }
    // Has to wait for the loop to end, since an alias may name an entry that sorts later. Logging
    // follows it so that alias notes join the frame's other notes.
    settleAliases(result, notes, frames->asValueMap());
    for (size_t i = 0; i < result.size(); ++i) logFrame(sheet, result[i].name, notes[i]);
    // Replaces the caller's list on success alone, whereas `refused` is appended to as entries
    // fail.
    out = std::move(result);
    return true;
}

}  // namespace sheet
}  // namespace cocos2d
