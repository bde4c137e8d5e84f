// seeds: tests/fixtures/nodes
// Node-file bytes from outside: must be refused or built, never crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "loader/CSLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        cocos2d::setLogSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    // Relative image names resolve below a folder that does not exist.
    cocos2d::CSLoader::createNodeWithData(data, size, "/nonexistent-sprindle-fuzz/Node.csb");
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
