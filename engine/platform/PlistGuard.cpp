/*
 * Walks property-list bytes without building a tree, to refuse input that would cost the real
 * parser too much. For binary data, BinaryLayout validates the trailer and decodes single objects
 * with bounds checks, while checkBinary runs a depth-first walk over the object graph and adds up
 * how many values it expands to. For XML, checkXml scans tags and keeps a stack of open element
 * names. Both walks keep their stacks on the heap, so deep input cannot exhaust the call stack
 * here.
 */
#include "platform/PlistGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"

namespace cocos2d {
namespace plist {
namespace {

std::string tooDeep(int maxDepth) {
    return "containers nested deeper than " + std::to_string(maxDepth) + " levels";
}

// The high nibble of a binary plist object's marker byte: its type.
enum ObjectType : unsigned {
    kInteger = 0x1,
    kData = 0x4,
    kAsciiString = 0x5,
    kUtf16String = 0x6,
    kArray = 0xA,
    kSet = 0xC,
    kDictionary = 0xD,
};
// A low nibble of all ones: the count follows as an integer object.
constexpr unsigned kCountFollows = 0xF;

// The parts of a binary plist that matter for its object graph.
class BinaryLayout {
public:
    // Leaf covers every object whose header can be read and that holds no references, including
    // types this code does not name.
    enum class Kind { Invalid, Leaf, Container };

    // Reads the 32-byte trailer at the end: field widths in bytes 6 and 7, then object count, root
    // index and offset table position as big-endian 64-bit numbers. The data is not copied, so it
    // must outlive this object.
    bool open(const unsigned char* data, size_t size, std::string& reason) {
        const size_t kHeader = 8, kTrailer = 32;
        if (size < kHeader + kTrailer) {
            reason = "truncated binary property list";
            return false;
        }
        _data = data;
        _end = size - kTrailer;
        const unsigned char* t = data + _end;
        _offsetSize = t[6];
        _refSize = t[7];
        _count = readBigEndian(t + 8, 8);
        _root = readBigEndian(t + 16, 8);
        uint64_t table = readBigEndian(t + 24, 8);
        // Order matters: the table is known to lie at or before the end before it is subtracted,
        // and the width is nonzero before it divides. Dividing rather than multiplying keeps a
        // huge count from wrapping. With 100 bytes of room and 2-byte offsets, at most 50 objects
        // pass.
        bool ok = _offsetSize >= 1 && _offsetSize <= 8 && _refSize >= 1 && _refSize <= 8 &&
                  _count > 0 && _root < _count && table >= kHeader && table <= _end &&
                  _count <= (_end - table) / _offsetSize;
        if (!ok) {
            reason = "malformed binary property list: bad trailer";
            return false;
        }
        _table = static_cast<size_t>(table);
        return true;
    }

    uint64_t objectCount() const { return _count; }
    uint64_t root() const { return _root; }

    // For a container, where its references start, how many there are and
    // whether the first half are dictionary keys.
    Kind classify(uint64_t index, size_t& refs, uint64_t& refCount, bool& isDict) const {
        size_t p = 0;
        unsigned type = 0;
        uint64_t n = 0;
        if (!header(index, p, type, n)) return Kind::Invalid;
        isDict = type == kDictionary;
        if (type != kArray && type != kSet && !isDict) return Kind::Leaf;
        uint64_t perEntry = isDict ? 2 : 1;
        // A dictionary entry takes two references, key and value. With 40 bytes left and 2-byte
        // references, an array may hold 20 entries but a dictionary only 10. Passing this test
        // also means the product below cannot overflow.
        if (n > (_end - p) / _refSize / perEntry) return Kind::Invalid;
        refs = p;
        refCount = n * perEntry;
        return Kind::Container;
    }

    // libplist asserts that a key holds no NUL character, so such keys are refused here.
    bool isUsableKey(uint64_t index) const {
        size_t p = 0;
        unsigned type = 0;
        uint64_t n = 0;
        if (!header(index, p, type, n)) return false;
        if (type == kAsciiString) {
            if (n > _end - p) return false;
            return std::memchr(_data + p, 0, static_cast<size_t>(n)) == nullptr;
        }
        if (type == kUtf16String) {
            // Each UTF-16 unit takes two bytes, so the limit is halved. A unit is NUL only when
            // both bytes are zero, since ordinary Latin letters contain one zero byte.
            if (n > (_end - p) / 2) return false;
            for (uint64_t i = 0; i < n; ++i)
                if (_data[p + 2 * i] == 0 && _data[p + 2 * i + 1] == 0) return false;
        }
        return true;
    }

    // Needs an i below the count given by classify. The result is not compared with the object
    // count, so the caller must do that.
    uint64_t ref(size_t refs, uint64_t i) const {
        return readBigEndian(_data + refs + i * _refSize, _refSize);
    }

private:
    // Reads an object's marker and its count (which may follow as an integer object);
    // `p` is left on the object's payload.
    bool header(uint64_t index, size_t& p, unsigned& type, uint64_t& count) const {
        // The index must be below the object count: open() checks it for the root and checkBinary
        // for each child. Offsets under 8 would point into the file header.
        uint64_t offset = readBigEndian(_data + _table + index * _offsetSize, _offsetSize);
        if (offset < 8 || offset >= _end) return false;
        p = static_cast<size_t>(offset);
        unsigned char marker = _data[p++];
        type = marker >> 4;
        // Marker 0xD3 is a dictionary of 3 pairs. In 0xDF 0x10 0x14 the count follows: the low
        // nibble of 0x10 gives a width of 1 << 0 = 1 byte, and that byte makes the count 20.
        count = marker & 0xF;
        // In other types the low nibble is no element count, so 0xF there must not trigger reading
        // another integer.
        bool counted = type == kData || type == kAsciiString || type == kUtf16String || type == kArray ||
                       type == kSet || type == kDictionary;
        if (counted && count == kCountFollows) {
            if (p >= _end || (_data[p] >> 4) != kInteger) return false;
            unsigned width = 1u << (_data[p] & 0xF);
            ++p;
            // The position is at most the end here, so the subtraction cannot wrap.
            if (width > 8 || width > _end - p) return false;
            count = readBigEndian(_data + p, width);
            p += width;
        }
        return true;
    }

    const unsigned char* _data = nullptr;
    size_t _end = 0;
    size_t _table = 0;
    unsigned _offsetSize = 0, _refSize = 0;
    uint64_t _count = 0, _root = 0;
};

}  // namespace

// Each container is opened once and its total remembered, then added again at every further
// reference. Work therefore follows the size of the file, while the total follows the size of the
// expanded tree.
bool checkBinary(const unsigned char* data, size_t size, int maxDepth, size_t maxNodes,
                 std::string& reason) {
    BinaryLayout layout;
    if (!layout.open(data, size, reason)) return false;

    // Separates a loop from sharing: meeting an object still on the path means it contains itself,
    // while meeting a finished one is a legal second use.
    enum : unsigned char { kUnseen, kOnPath, kDone };
    struct Frame {
        uint64_t index;
        size_t refs;
        uint64_t refCount, next;
        bool isDict;
        int childDepth;
        uint64_t nodes;
    };
    const uint64_t n = layout.objectCount();
    std::vector<unsigned char> state(static_cast<size_t>(n), kUnseen);
    std::vector<int> depthOf(static_cast<size_t>(n), 0);
    // Starts at 1 because a leaf counts as one value; containers overwrite it when they are
    // popped.
    std::vector<uint64_t> nodesOf(static_cast<size_t>(n), 1);
    std::vector<bool> keyChecked(static_cast<size_t>(n), false);
    std::vector<Frame> path;
    // Totals saturate one above the limit, so repeated doubling through shared objects cannot
    // overflow. With a limit of 100, adding 60 and 60 stores 101, which is enough to refuse.
    const uint64_t cap = static_cast<uint64_t>(maxNodes) + 1;

    // Settles a leaf at once and pushes a container for the loop to work through. The caller tells
    // the two apart by whether the path grew.
    auto enter = [&](uint64_t index) -> bool {
        size_t refs = 0;
        uint64_t count = 0;
        bool isDict = false;
        switch (layout.classify(index, refs, count, isDict)) {
        case BinaryLayout::Kind::Invalid:
            reason = "malformed binary property list: object out of range";
            return false;
        case BinaryLayout::Kind::Leaf:
            state[index] = kDone;
            return true;
        case BinaryLayout::Kind::Container:
            // The path holds the enclosing containers, so with a limit of 2 a third one inside
            // them is refused.
            if (path.size() >= static_cast<size_t>(maxDepth)) {
                reason = tooDeep(maxDepth);
                return false;
            }
            state[index] = kOnPath;
            // May reallocate the path, so no reference to a frame may be used after a push.
            path.push_back({index, refs, count, 0, isDict, 0, 1});
            return true;
        }
        return false;
    };

    if (!enter(layout.root())) return false;
    while (!path.empty()) {
        Frame& top = path.back();
        // All references are used up. The frame is copied before the pop destroys it, and its
        // total is then passed to the container around it.
        if (top.next == top.refCount) {
            Frame done = top;
            path.pop_back();
            state[done.index] = kDone;
            depthOf[done.index] = done.childDepth + 1;
            nodesOf[done.index] = done.nodes;
            if (!path.empty()) {
                Frame& parent = path.back();
                if (depthOf[done.index] > parent.childDepth) parent.childDepth = depthOf[done.index];
                parent.nodes = std::min(cap, parent.nodes + done.nodes);
            }
            continue;
        }
        // A dictionary stores its keys first: of 6 references, 0 to 2 are keys and 3 to 5 values.
        bool isKey = top.isDict && top.next < top.refCount / 2;
        // Advances before the child is entered, so the walk resumes at the next reference once
        // that child is popped.
        uint64_t child = layout.ref(top.refs, top.next++);
        if (child >= n) {
            reason = "malformed binary property list: reference out of range";
            return false;
        }
        // Tracked apart from the visit state, because an object may first be met as a value and
        // later as a key. Remembering it also saves scanning a long shared key again for each
        // dictionary.
        if (isKey && !keyChecked[child]) {
            if (!layout.isUsableKey(child)) {
                reason = "malformed binary property list: a key holds a NUL character";
                return false;
            }
            keyChecked[child] = true;
        }
        if (state[child] == kOnPath) {
            reason = "malformed binary property list: an object contains itself";
            return false;
        }
        if (state[child] == kUnseen) {
            size_t before = path.size();
            if (!enter(child)) return false;
            if (path.size() != before) continue;  // a container: finished when popped
        }
        // Reached for leaves and for objects already finished; each reference adds the full total,
        // as each becomes another copy.
        Frame& parent = path.back();
        if (depthOf[child] > parent.childDepth) parent.childDepth = depthOf[child];
        parent.nodes = std::min(cap, parent.nodes + nodesOf[child]);
        if (parent.nodes >= cap) {
            reason = "binary property list expands to more than " + std::to_string(maxNodes) +
                     " values";
            return false;
        }
    }
    // Totals added when a container is popped are not tested there. Since they saturate, an excess
    // travels up to the root and is caught here.
    if (nodesOf[layout.root()] >= cap) {
        reason = "binary property list expands to more than " + std::to_string(maxNodes) + " values";
        return false;
    }
    return true;
}

// Judges nesting only: true does not mean the XML is well formed, which is left to the parser.
bool checkXml(const unsigned char* data, size_t size, int maxDepth, std::string& reason) {
    // Besides the containers, <plist> and one leaf element may enclose a value.
    const size_t limit = static_cast<size_t>(maxDepth) + 2;
    const char* text = reinterpret_cast<const char*>(data);
    auto startsWith = [&](size_t at, const char* s) {
        size_t len = std::strlen(s);
        return size - at >= len && std::memcmp(text + at, s, len) == 0;
    };
    // Returns the data size when nothing is found; the callers then step past the end, which stops
    // the scan.
    auto find = [&](size_t from, const char* s) -> size_t {
        size_t len = std::strlen(s);
        for (size_t i = from; i + len <= size; ++i)
            if (std::memcmp(text + i, s, len) == 0) return i;
        return size;
    };
    // Names of the open elements; a closing tag only counts when it matches, so
    // stray closing tags cannot hide nesting.
    std::vector<std::string> open;
    size_t i = 0;
    while (i < size) {
        const void* lt = std::memchr(text + i, '<', size - i);
        if (!lt) break;
        i = static_cast<size_t>(static_cast<const char*>(lt) - text) + 1;
        // Comments and CDATA are skipped before the tag scan, because a quote, bracket or tag name
        // inside them is not markup.
        if (startsWith(i, "!--")) {
            i = find(i + 3, "-->") + 3;
            continue;
        }
        if (startsWith(i, "![CDATA[")) {
            i = find(i + 8, "]]>") + 3;
            continue;
        }
        bool closing = i < size && text[i] == '/';
        size_t nameStart = closing ? i + 1 : i;
        size_t j = nameStart;
        char quote = 0;
        for (; j < size; ++j) {
            char c = text[j];
            // Inside a quoted attribute value a '>' does not end the tag, and only the same kind
            // of quote closes the value.
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (j >= size) break;  // unterminated tag: libplist rejects it
        // Processing instructions and declarations have no closing tag, so pushing them would
        // inflate the depth.
        if (i < size && (text[i] == '?' || text[i] == '!')) {
            i = j + 1;
            continue;
        }
        size_t nameEnd = nameStart;
        while (nameEnd < j && text[nameEnd] != ' ' && text[nameEnd] != '\t' && text[nameEnd] != '\n' &&
               text[nameEnd] != '\r' && text[nameEnd] != '/')
            ++nameEnd;
        std::string name(text + nameStart, nameEnd - nameStart);
        if (closing) {
            // Self-closing elements such as <true/> are never pushed, so they need no match here.
            if (!open.empty() && open.back() == name) open.pop_back();
        } else if (text[j - 1] != '/') {
            open.push_back(std::move(name));
            // With a depth limit of 2 the stack may hold 4 names, for example plist, dict, array
            // and string; a fifth is refused.
            if (open.size() > limit) {
                reason = tooDeep(maxDepth);
                return false;
            }
        }
        i = j + 1;
    }
    return true;
}

}  // namespace plist
}  // namespace cocos2d
