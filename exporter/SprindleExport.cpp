#include <functional>
#include <iterator>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "exporter/FrameNames.h"
#include "exporter/SaveTally.h"
#include "exporter/Sprindle.h"
#include "platform/FileUtils.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {
// The dictionary under `key`, or an empty one when it is missing or of another type.
const ValueMap& mapAt(const ValueMap& dict, const std::string& key) {
    static const ValueMap empty;
    auto it = dict.find(key);
    if (it == dict.end() || it->second.getType() != Value::Type::MAP) return empty;
    return it->second.asValueMap();
}
}  // namespace

void Sprindle::ExportSheet(std::string plistPath, std::string savePath) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath);

    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistPath);
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);

    std::string texturePath;
    if (dict.find("metadata") != dict.end()) {
        const ValueMap& metadataDict = mapAt(dict, "metadata");
        auto name = metadataDict.find("textureFileName");
        if (name != metadataDict.end()) texturePath = name->second.asString();
    }

    if (!texturePath.empty()) {
        texturePath = FileUtils::getInstance()->fullPathFromRelativeFile(texturePath, plistPath);
    } else {
        texturePath = plistPath;
        size_t startPos = texturePath.find_last_of('.');
        if (startPos != std::string::npos) texturePath.erase(startPos);
        texturePath.append(".png");
        log("cocos2d: SpriteFrameCache: Trying to use file %s as texture", texturePath.c_str());
    }

    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("cocos2d: SpriteFrameCache: Couldn't load texture");
        return;
    }

    const ValueMap& framesDict = mapAt(dict, "frames");

    FileUtils::getInstance()->createDirectory(savePath);
    log("ImageSaveDir: %s", savePath.c_str());

    auto tally = std::make_shared<sprindle::SaveTally>();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto iter = framesDict.begin(); iter != framesDict.end(); ++iter) {
        std::string spriteFrameName = iter->first;
        if (!sprindle::isSafeFrameName(spriteFrameName)) {
            log("Sprindle: frame \"%s\" would be written outside %s, skipped", spriteFrameName.c_str(),
                savePath.c_str());
            continue;
        }
        std::string imageFilePath = savePath + spriteFrameName;

        Sprite* sprite = Sprite::createWithSpriteFrameName(spriteFrameName);
        if (!sprite) continue;
        sprite->setAnchorPoint(Vec2(0, 0));

        const Size& size = sprite->getContentSize();
        int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        RenderTexture* render = RenderTexture::create(width, height);
        if (!render) {
            log("Sprindle: frame \"%s\" (%d x %d) cannot be drawn, skipped", spriteFrameName.c_str(), width,
                height);
            continue;
        }
        render->begin();
        sprite->visit();
        render->end();

        bool isRGBA;
        if (spriteFrameName.find(".png") != std::string::npos) {
            isRGBA = true;
        } else if (spriteFrameName.find(".jpg") != std::string::npos) {
            isRGBA = false;
        } else {
            log("Only PNG and JPG format are supported now! %s", spriteFrameName.c_str());
            continue;
        }

        auto temp = std::next(iter);
        bool isEnd = temp == framesDict.end();

        auto* saveToFileCommand = new CustomCommand();
        saveToFileCommand->init(getGlobalZOrder());
        saveToFileCommand->func = std::bind(&Sprindle::onSaveToFile, this, render, imageFilePath, isRGBA,
                                            saveToFileCommand, isEnd, tally);
        ++tally->queued;
        renderer->addCommand(saveToFileCommand);
    }
}
