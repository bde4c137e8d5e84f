/*
 * Walks a node tree depth first, parent before children, and stops at the first value outside the
 * limits. checkNodeFile starts one Checker at the root; its node method tests the fields common to
 * all kinds, then those of the node's kind, then calls itself for the children. The helpers at the
 * bottom return true or end in fail, which writes the reason, so a false result travels straight
 * up through the recursion. The labels built here also name nodes in the builder's messages.
 */
#include "loader/NodeFileCheck.h"

#include <cmath>
#include <cstdint>

namespace cocos2d {
namespace loader {
namespace {

using nodefile::NodeOptions;
using nodefile::NodeTree;

// Serves one walk: the node count runs on across the whole tree, so a second file needs a new
// object.
class Checker {
public:
    Checker(const NodeFileLimits& limits, std::string& reason) : _limits(limits), _reason(reason) {}

    // The level is tested before anything else, which bounds the recursion and so the stack. With
    // the default of 32 the root is level 1, level 32 passes and level 33 fails.
    bool node(const NodeTree& tree, const std::string& path, int level) {
        if (level > _limits.maxNesting)
            return fail(path, "nodes nested deeper than " + std::to_string(_limits.maxNesting) + " levels");
        // Counts visits, so a table that two parents refer to counts twice, just as the builder
        // would make two nodes of it. With the default limit the 10001st visit fails.
        if (++_nodes > _limits.maxNodes)
            return fail(path, "more than " + std::to_string(_limits.maxNodes) + " nodes");
        if (!stringField(tree.name(), path, "name")) return false;
        // Absent position, anchor or size passes, since the builder then leaves the object's own
        // value in place.
        if (const auto* p = tree.position())
            if (!coordinate(p->x(), path, "position") || !coordinate(p->y(), path, "position")) return false;
        if (const auto* a = tree.anchor_point())
            if (!coordinate(a->x(), path, "anchor point") || !coordinate(a->y(), path, "anchor point"))
                return false;
        if (const auto* s = tree.size())
            if (!extent(s->width(), path) || !extent(s->height(), path)) return false;
        if (!options(tree, path)) return false;

        const auto* children = tree.children();
        if (!children) return true;
        for (flatbuffers::uoffset_t i = 0; i < children->size(); ++i) {
            const NodeTree& child = *children->Get(i);
            if (!node(child, childPath(path, child, i), level + 1)) return false;
        }
        return true;
    }

    static std::string childPath(const std::string& parent, const NodeTree& child, unsigned index) {
        return parent + "/" + nodeLabel(child, index);
    }

private:
    bool options(const NodeTree& tree, const std::string& path) {
        const auto kind = tree.options_type();
        // The FlatBuffers verifier lets through union types it does not know, so the raw number is
        // compared here, before the switch relies on it.
        if (static_cast<uint8_t>(kind) > static_cast<uint8_t>(NodeOptions::MAX))
            return fail(path, "unknown node kind " + std::to_string(static_cast<unsigned>(kind)));
        switch (kind) {
        case NodeOptions::Sprite:
            // The accessor gives null when the file names the kind but holds no options table;
            // that passes, as absent options keep the defaults. The other kinds below follow the
            // same rule.
            if (const auto* o = tree.options_as_Sprite()) return stringField(o->file(), path, "image name");
            return true;
        case NodeOptions::Text:
            if (const auto* o = tree.options_as_Text()) {
                return stringField(o->text(), path, "text") && stringField(o->font_name(), path, "font name") &&
                       fontSize(o->font_size(), path) &&
                       enumValue(static_cast<int>(o->h_align()), static_cast<int>(nodefile::HAlign::MAX), path,
                                 "horizontal alignment") &&
                       enumValue(static_cast<int>(o->v_align()), static_cast<int>(nodefile::VAlign::MAX), path,
                                 "vertical alignment");
            }
            return true;
        case NodeOptions::Button:
            if (const auto* o = tree.options_as_Button()) {
                // The title's font size is optional, so it is tested for presence before it is
                // read and checked.
                return stringField(o->normal(), path, "image name") && stringField(o->pressed(), path, "image name") &&
                       stringField(o->disabled(), path, "image name") && stringField(o->title(), path, "title") &&
                       stringField(o->title_font_name(), path, "font name") &&
                       (!o->title_font_size().has_value() || fontSize(*o->title_font_size(), path));
            }
            return true;
        case NodeOptions::TextField:
            if (const auto* o = tree.options_as_TextField()) {
                // Zero and the limit itself both pass: 0 to 1048576 by default.
                if (o->max_length() < 0 || o->max_length() > _limits.maxTextLength)
                    return fail(path, "max length " + std::to_string(o->max_length()) + " is out of range");
                return stringField(o->text(), path, "text") && stringField(o->placeholder(), path, "placeholder") &&
                       stringField(o->font_name(), path, "font name") &&
                       fontSize(static_cast<float>(o->font_size()), path);
            }
            return true;
        case NodeOptions::NONE:
        case NodeOptions::Panel:
            return true;
        }
        return true;
    }

    bool coordinate(float v, const std::string& path, const char* what) {
        // NaN and infinities are refused by isfinite; the bound is inclusive and applies to both
        // signs.
        if (std::isfinite(v) && std::fabs(v) <= _limits.maxCoordinate) return true;
        return fail(path, std::string(what) + " is not a finite number within " + bound());
    }

    bool extent(float v, const std::string& path) {
        // Unlike a coordinate, a size may not be negative, though 0 is accepted.
        if (std::isfinite(v) && v >= 0.f && v <= _limits.maxCoordinate) return true;
        return fail(path, "size is not a number from 0 to " + bound());
    }

    bool fontSize(float v, const std::string& path) {
        if (std::isfinite(v) && v > 0.f && v <= _limits.maxFontSize) return true;
        return fail(path, "font size is not above 0 and at most " + std::to_string(static_cast<int>(_limits.maxFontSize)));
    }

    bool enumValue(int v, int max, const std::string& path, const char* what) {
        // FlatBuffers does not verify enum values, so a file can carry a number with no
        // enumerator. The callers pass the enum's MAX, which assumes enumerators running from 0
        // without gaps.
        if (v >= 0 && v <= max) return true;
        return fail(path, "unknown " + std::string(what) + " " + std::to_string(v));
    }

    bool stringField(const flatbuffers::String* s, const std::string& path, const char* what) {
        // Counts bytes, not characters; an absent string passes. By default 65536 bytes pass and
        // 65537 fail.
        if (!s || s->size() <= _limits.maxStringBytes) return true;
        return fail(path, std::string(what) + " is longer than " + std::to_string(_limits.maxStringBytes) + " bytes");
    }

    std::string bound() const { return "+-" + std::to_string(static_cast<long>(_limits.maxCoordinate)); }

    bool fail(const std::string& path, const std::string& what) {
        // Callers return at once after a failure, so the first fault found is the one reported.
        _reason = "node " + path + ": " + what;
        return false;
    }

    // Both references belong to the caller of checkNodeFile and must outlive the walk.
    const NodeFileLimits& _limits;
    std::string& _reason;
    unsigned _nodes = 0;
};

}  // namespace

std::string nodeLabel(const NodeTree& tree, unsigned index) {
    const flatbuffers::String* name = tree.name();
    // The third child of "Root", if unnamed, thus appears as "Root/#2".
    if (!name || name->size() == 0) return "#" + std::to_string(index);
    constexpr size_t kShown = 64;
    std::string out = name->str().substr(0, kShown);
    // The cast to unsigned keeps bytes from 0x80 up, as in UTF-8 text, from counting as negative
    // and turning into "?".
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // Judged by the full name's size: 70 bytes give the first 64 and "...", while exactly 64 stay
    // unmarked.
    return name->size() > kShown ? out + "..." : out;
}

bool checkNodeFile(const nodefile::NodeFile& file, const NodeFileLimits& limits, std::string& reason) {
    const NodeTree* root = file.root();
    if (!root) {
        reason = "no root node";
        return false;
    }
    return Checker(limits, reason).node(*root, nodeLabel(*root, 0), 1);
}

}  // namespace loader
}  // namespace cocos2d
