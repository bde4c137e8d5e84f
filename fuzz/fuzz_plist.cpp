// Property-list bytes from outside: must never crash, hang or read out of bounds; and what
// the fast reader of plain XML lists accepts, libplist must read alike, in the same order.
// seeds: tests/fixtures/plist
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/PlistReader.h"
#include "platform/PlistXmlPlain.h"

namespace {

// Equal values whose dictionaries also iterate in the same order.
bool sameInOrder(const cocos2d::Value& a, const cocos2d::Value& b) {
    if (a.getType() != b.getType()) return false;
    if (a.getType() == cocos2d::Value::Type::MAP) {
        const cocos2d::ValueMap &x = a.asValueMap(), &y = b.asValueMap();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !sameInOrder(i->second, j->second)) return false;
        return true;
    }
    if (a.getType() == cocos2d::Value::Type::VECTOR) {
        const cocos2d::ValueVector &x = a.asValueVector(), &y = b.asValueVector();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!sameInOrder(x[i], y[i])) return false;
        return true;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    cocos2d::ValueMap map = cocos2d::FileUtils::getInstance()->getValueMapFromData(data, size);
    // Walk the result so that conversions of every value run too.
    for (const auto& entry : map) {
        (void)entry.second.asString();
        (void)entry.second.getDescription();
    }
    cocos2d::ValueMap plain, full;
    std::string reason;
    if (cocos2d::plist::readPlainXml(data, size, plain) &&
        (!cocos2d::plist::parseDictionaryFully(data, size, full, reason) ||
         !sameInOrder(cocos2d::Value(plain), cocos2d::Value(full))))
        std::abort();
    return 0;
}
