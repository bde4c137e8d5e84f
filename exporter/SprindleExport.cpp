/*
 * Turns a sheet into save commands that the renderer runs later. The sheet is read twice: by the
 * sprite-frame cache, which supplies the sprites, and as a dictionary, which supplies the texture
 * name and the frame list. Each frame that can be saved is drawn into a render target of its own,
 * followed by a command bound to onSaveToFile. The tally shared by those commands lets the last of
 * them report the result; if nothing was queued, ExportSheet reports it itself.
 */
#include <functional>
#include <memory>

#include "2d/RenderTexture.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/MessageBox.h"
#include "exporter/FrameNames.h"
#include "exporter/Outcome.h"
#include "exporter/Sprindle.h"
#include "platform/FileUtils.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

namespace {
// The dictionary under `key`, or an empty one when it is missing or of another type.
const ValueMap& mapAt(const ValueMap& dict, const std::string& key) {
    // Static, because callers keep the returned reference after this function ends.
    static const ValueMap empty;
    auto it = dict.find(key);
    if (it == dict.end() || it->second.getType() != Value::Type::MAP) return empty;
    return it->second.asValueMap();
}

// Why the sprite-frame cache has no frame for a name the sheet lists.
std::string whyNoFrame(const SpriteFrameCache::RefusedFrames& refused, const std::string& name) {
    auto it = refused.find(name);
    return it != refused.end() ? it->second : "no frame of that name was registered";
}
}  // namespace

void Sprindle::ExportSheet(std::string plistPath, std::string savePath) {
    SpriteFrameCache* frameCache = SpriteFrameCache::getInstance();
    frameCache->addSpriteFramesWithFile(plistPath);

    // The lookup names a missing sheet in the log. Whether the sheet exists decides only what
    // the box says; the steps below go on as they would with whatever the reader gives.
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistPath);
    const bool sheetExists = !fullPath.empty();
    ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(fullPath);
    // Puts the root cause first: a missing sheet, then an unreadable one, and only then the
    // caller's sentence. A missing sheet also tends to fail at the texture, and naming the texture
    // would mislead.
    auto whyNothingStarts = [&](const std::string& otherwise) {
        if (!sheetExists) return sprindle::noSheetMessage(plistPath);
        if (dict.empty()) return sprindle::unreadableSheetMessage(plistPath);
        return otherwise;
    };

    std::string texturePath;
    if (dict.find("metadata") != dict.end()) {
        const ValueMap& metadataDict = mapAt(dict, "metadata");
        auto name = metadataDict.find("textureFileName");
        if (name != metadataDict.end()) texturePath = name->second.asString();
    }

    if (!texturePath.empty()) {
        texturePath = FileUtils::getInstance()->fullPathFromRelativeFile(texturePath, plistPath);
    } else {
        // With no texture named, the sheet's own path gets a new ending: "input/hero.plist"
        // becomes "input/hero.png".
        texturePath = plistPath;
        size_t startPos = texturePath.find_last_of('.');
        if (startPos != std::string::npos) texturePath.erase(startPos);
        texturePath.append(".png");
        log("cocos2d: SpriteFrameCache: Trying to use file %s as texture", texturePath.c_str());
    }

    // The texture serves only as a gate here: without it the conversion stops before the output
    // folder is made. The sprites below come from the frame cache.
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(texturePath);
    if (!texture) {
        log("cocos2d: SpriteFrameCache: Couldn't load texture");
        MessageBox(whyNothingStarts(sprindle::textureNotLoadedMessage(texturePath)).c_str(), "");
        return;
    }

    const ValueMap& framesDict = mapAt(dict, "frames");

    FileUtils::getInstance()->createDirectory(savePath);
    log("ImageSaveDir: %s", savePath.c_str());

    if (framesDict.empty()) {
        MessageBox(whyNothingStarts(sprindle::noFramesMessage(plistPath)).c_str(), "");
        return;
    }

    const SpriteFrameCache::RefusedFrames& refused = frameCache->getRefusedFrames(plistPath);
    auto tally = std::make_shared<sprindle::SaveTally>();
    Renderer* renderer = Director::getInstance()->getRenderer();
    for (auto iter = framesDict.begin(); iter != framesDict.end(); ++iter) {
        std::string spriteFrameName = iter->first;
        // Names with neither ending are the user's to see in the log, not failures.
        if (!sprindle::isSavedFrameName(spriteFrameName)) {
            // The sprite is made only to learn whether the cache knows the frame; unknown names
            // are passed over without this log line.
            if (Sprite::createWithSpriteFrameName(spriteFrameName))
                log("Only PNG and JPG format are supported now! %s", spriteFrameName.c_str());
            continue;
        }
        // ".png" decides when a name holds both endings, so "a.jpg.png" keeps its alpha.
        const bool isRGBA = spriteFrameName.find(".png") != std::string::npos;
        // Counted before the checks, so refused frames are part of the total: five names with two
        // refused give "2 of 5 frames".
        tally->expect();
        if (const char* why = sprindle::whyUnsafeFrameName(spriteFrameName)) {
            log("Sprindle: frame \"%s\" skipped: %s", spriteFrameName.c_str(), why);
            tally->fail(spriteFrameName, why);
            continue;
        }
        std::string imageFilePath = savePath + spriteFrameName;

        // The reader has logged why it has no frame of this name.
        Sprite* sprite = Sprite::createWithSpriteFrameName(spriteFrameName);
        if (!sprite) {
            tally->fail(spriteFrameName, whyNoFrame(refused, spriteFrameName));
            continue;
        }
        // Puts the sprite's lower left corner at the target's origin. With the default centre
        // anchor, three quarters of it would fall outside.
        sprite->setAnchorPoint(Vec2(0, 0));

        const Size& size = sprite->getContentSize();
        // Fractions are cut off: a width of 10.5 gives a target 10 pixels wide.
        int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        RenderTexture* render = RenderTexture::create(width, height);
        if (!render) {
            log("Sprindle: frame \"%s\" (%d x %d) cannot be drawn, skipped", spriteFrameName.c_str(), width,
                height);
            tally->fail(spriteFrameName,
                        "no render target of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels can be made");
            continue;
        }
        // These calls queue the drawing instead of finishing it, so the save command must be added
        // after them to find the pixels in the target.
        render->begin();
        sprite->visit();
        render->end();

        auto* saveToFileCommand = new CustomCommand();
        saveToFileCommand->init(getGlobalZOrder());
        // The strings and the tally pointer are copied into the function, but the layer, the
        // target and the command are raw pointers and must live until the renderer runs it. The
        // command is then deleted by onSaveToFile.
        saveToFileCommand->func = std::bind(&Sprindle::onSaveToFile, this, render, imageFilePath, isRGBA,
                                            saveToFileCommand, spriteFrameName, tally);
        // The steps run after this loop, so the count is complete before the first one finishes
        // and only the last brings it to zero.
        tally->queue();
        renderer->addCommand(saveToFileCommand);
    }
    // Nothing queued: no save step will end this conversion.
    if (!tally->hasPending()) MessageBox(tally->message().c_str(), "");
}
