// Property-list bytes from outside: must never crash, hang or read out of bounds.
// seeds: tests/fixtures/plist
#include <cstddef>
#include <cstdint>

#include "base/Log.h"
#include "platform/FileUtils.h"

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
    return 0;
}
