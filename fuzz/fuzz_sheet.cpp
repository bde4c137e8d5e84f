// seeds: tests/fixtures/sheets
// Sprite-sheet bytes from outside: every frame the cache accepts is drawn, so hostile
// geometry reaches the raster; nothing may crash, hang or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

// Small, so that frames at or beyond its edges are common.
Texture2D* makeTexture() {
    constexpr int kSide = 24;
    std::vector<unsigned char> pixels(kSide * kSide * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 + 11);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), pixels.size(), kSide, kSide);
    return texture;
}

// The names the sheet asks for: its frames and their aliases, whether or not accepted.
std::vector<std::string> namesIn(const ValueMap& dict) {
    std::vector<std::string> names;
    auto frames = dict.find("frames");
    if (frames == dict.end()) return names;
    for (const auto& [name, value] : frames->second.asValueMap()) {
        names.push_back(name);
        auto aliases = value.asValueMap().find("aliases");
        if (aliases == value.asValueMap().end()) continue;
        for (const Value& alias : aliases->second.asValueVector()) names.push_back(alias.asString());
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Texture2D* texture = [] {
        setLogSink([](const std::string&) {});
        return makeTexture();
    }();
    static RenderTexture* target = [] {
        RenderTexture* t = RenderTexture::create(32, 32);
        t->retain();
        return t;
    }();

    const ValueMap dict = FileUtils::getInstance()->getValueMapFromData(data, size);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    cache->addSpriteFramesWithDictionary(dict, texture, "fuzz.plist");
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (const std::string& name : namesIn(dict)) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        if (!sprite) continue;
        sprite->setAnchorPoint(Vec2::ZERO);
        target->beginWithClear(0, 0, 0, 0);
        sprite->visit();
        target->end();
        renderer->render();
    }
    cache->removeSpriteFrames();
    PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
