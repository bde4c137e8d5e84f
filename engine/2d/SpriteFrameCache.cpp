/*
 * Keeps named sprite frames and fills them from sheet files, dictionaries or single calls. A file
 * load resolves the path, drops what earlier sheet files registered, claims the names the new
 * sheet lists, loads the texture, then has sheet::readFrames turn the dictionary into definitions
 * and registers a frame for them. The old frames have to go before the new texture is loaded, or
 * they would keep their textures in use. _frames tags its entries with the sheet they came from,
 * _loadedFiles holds the path of the last sheet read successfully, and _refused the reasons for
 * names left without a frame.
 */
#include "2d/SpriteFrameCache.h"

#include <new>

#include "2d/SpriteFrame.h"
#include "2d/SpriteSheetParser.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/PathNames.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {
namespace {

// Gives one reason to the whole sheet, replacing reasons already noted. Without a "frames"
// dictionary there are no names to record, so the map stays as it is.
void refuseListedNames(const ValueMap& dict, const std::string& reason,
                       SpriteFrameCache::RefusedFrames* refused) {
    if (!refused) return;
    auto listed = dict.find("frames");
    if (listed == dict.end() || listed->second.getType() != Value::Type::MAP) return;
    for (const auto& kv : listed->second.asValueMap()) (*refused)[kv.first] = reason;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Never destroyed, like the director: frames released at exit still reach textures.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    addFromFileOrLog(plist, nullptr);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist,
                                               const std::string& textureFileName) {
    addFromFileOrLog(plist, &textureFileName);
}

void SpriteFrameCache::addFromFileOrLog(const std::string& plist, const std::string* textureFileName) {
    try {
        // Steps finished before memory ran out are not undone: earlier sheets' frames stay
        // dropped. The path enters _loadedFiles last, so a sheet cut short does not count as
        // loaded.
        addFromFile(plist, textureFileName);
    } catch (const std::bad_alloc&) {
        log("SpriteFrameCache: cannot load sheet '%s': out of memory", plist.c_str());
    }
}

void SpriteFrameCache::addFromFile(const std::string& plist, const std::string* textureFileName) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = plist.empty() ? std::string() : files->findFullPath(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: cannot load sheet '%s': %s", plist.c_str(), FileUtils::kNoSuchFile);
        // Returns before anything is forgotten, so a path that cannot be resolved leaves the
        // previous sheet's frames and refusals in place.
        return;
    }
    // Whatever an earlier read of this file registered is stale now, even if this read fails;
    // other sheets' frames go too, so that their textures can be let go.
    forgetSheetFiles();
    _refused.clear();
    // Created before the read so that the failure paths below can fill it. Nothing else is added
    // to or removed from _refused during this load.
    RefusedFrames& refused = _refused[fullPath];
    // Shared with the file utilities, which keep it for the sheet's next reader.
    const std::shared_ptr<const ValueMap> sheet = files->getSharedValueMapFromFile(fullPath);
    // Static because dict refers to it without copying; a failed read and an empty sheet then
    // share one check.
    static const ValueMap kNoSheet;
    const ValueMap& dict = sheet ? *sheet : kNoSheet;
    if (dict.empty()) {
        log("SpriteFrameCache: cannot load sheet '%s': not a property list with frames",
            fullPath.c_str());
        return;
    }
    // Before the texture is looked for: a sheet whose texture fails must not leave another
    // sheet's frames answering to its names.
    claimListedNames(dict);

    // A given name wins, then the sheet's metadata, then the sheet's own path: "ui/hero.plist"
    // leads to "ui/hero.png".
    std::string texturePath;
    if (textureFileName) {
        texturePath = TextureCache::findImageFile(*textureFileName);
        // Kept unresolved so that addImage fails on it below and the message shows the name the
        // caller gave.
        if (texturePath.empty()) texturePath = *textureFileName;
    } else {
        const std::string named = sheet::textureFileName(dict, fullPath);
        if (named.empty()) {
            texturePath = pathnames::withoutExtension(fullPath) + ".png";
        } else {
            const std::string beside = files->fullPathFromRelativeFile(named, fullPath);
            texturePath = TextureCache::findImageFile(beside);
            if (texturePath.empty()) {
                log("SpriteFrameCache: cannot load sheet '%s': no texture '%s' with a known image extension",
                    fullPath.c_str(), beside.c_str());
                refuseListedNames(dict, "the sheet's texture '" + beside + "' is not found", &refused);
                return;
            }
        }
    }
    TextureCache* textures = Director::getInstance()->getTextureCache();
    // Earlier sheets' textures go before this one is decoded, so they are never held together;
    // this sheet's own cached texture stays to be checked for freshness.
    {
        // The extra reference keeps this texture from counting as unused during the sweep. It is
        // null, and harmless, when the texture is not cached yet.
        const RefPtr<Texture2D> cached = textures->getTextureForKey(texturePath);
        textures->removeUnusedTextures();
    }
    Texture2D* texture = textures->addImage(texturePath);
    if (!texture) {
        log("SpriteFrameCache: cannot load sheet '%s': its texture '%s' did not load", fullPath.c_str(),
            texturePath.c_str());
        refuseListedNames(dict, "the sheet's texture '" + texturePath + "' cannot be loaded", &refused);
        return;
    }
    // The path is passed twice: once for log lines, once as the tag by which forgetSheetFiles
    // finds these frames later. A sheet whose entries were all refused one by one still counts as
    // loaded.
    if (addFrames(dict, texture, fullPath, fullPath, &refused)) _loadedFiles.insert(fullPath);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                                     const std::string& plistForLog) {
    // The empty sheet path marks the frames as not from a file, so forgetSheetFiles spares them.
    // With no refusal map, reasons go to the log alone.
    addFrames(dict, texture, plistForLog, std::string(), nullptr);
}

bool SpriteFrameCache::addFrames(const ValueMap& dict, Texture2D* texture,
                                 const std::string& plistForLog, const std::string& sheetPath,
                                 RefusedFrames* refused) {
    // Repeats a finished step for sheet files, but is the one claim made for dictionaries. It
    // precedes the texture check so that a null texture still drops the listed names.
    claimListedNames(dict);
    if (!texture) {
        log("SpriteFrameCache: cannot add the frames of '%s': no texture", plistForLog.c_str());
        return false;
    }
    std::vector<sheet::FrameDef> frames;
    std::vector<sheet::RefusedFrame> skipped;
    std::string reason;
    if (!sheet::readFrames(dict, texture->getContentSize(), plistForLog, frames, skipped, reason)) {
        refuseListedNames(dict, reason, refused);
        return false;
    }
    if (refused)
        for (auto& entry : skipped) (*refused)[entry.name] = std::move(entry.reason);
    for (auto& def : frames) {
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, def.rect, def.rotated,
                                                            def.offset, def.originalSize);
        if (!frame) {
            if (refused) (*refused)[def.name] = "out of memory";
            continue;
        }
        if (!def.polygon.empty()) frame->setPolygonInfo(def.polygon);
        insertFrame(def.name, frame, sheetPath);
        // Aliases share the frame object, so a change made through one name shows under the
        // others. An alias also replaces a hand-added frame of that name, which claimListedNames
        // does not touch.
        for (const auto& alias : def.aliases) insertFrame(alias, frame, sheetPath);
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    FileUtils* files = FileUtils::getInstance();
    // The path as given is tried first, which saves a file lookup when the caller already passes
    // the full path.
    if (_loadedFiles.count(plist)) return true;
    const std::string fullPath = files->findFullPath(plist);
    return !fullPath.empty() && _loadedFiles.count(fullPath) > 0;
}

// The reference stays good until the next sheet file load clears _refused.
const SpriteFrameCache::RefusedFrames& SpriteFrameCache::getRefusedFrames(const std::string& plist) const {
    static const RefusedFrames none;
    FileUtils* files = FileUtils::getInstance();
    auto it = _refused.find(plist);
    if (it == _refused.end()) {
        const std::string fullPath = files->findFullPath(plist);
        if (!fullPath.empty()) it = _refused.find(fullPath);
    }
    return it == _refused.end() ? none : it->second;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    insertFrame(name, frame, std::string());
}

// The pointer carries no reference of its own: a caller that keeps it past the next load or
// removal must retain the frame.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = _frames.find(name);
    if (it == _frames.end()) return;
    // Released once out of the map: whatever the release runs finds the cache consistent.
    RefPtr<SpriteFrame> frame = std::move(it->second.frame);
    _frames.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    // The frames are released on the way out, once the cache is empty.
    auto frames = std::move(_frames);
    // A moved-from map is valid but not guaranteed empty, hence the explicit clear.
    _frames.clear();
    _loadedFiles.clear();
}

void SpriteFrameCache::insertFrame(const std::string& name, SpriteFrame* frame,
                                   const std::string& sheetPath) {
    // Creates the entry or overwrites it, tag included: a sheet's frame replaced by hand survives
    // later file loads.
    Entry& entry = _frames[name];
    entry.frame = frame;
    entry.sheetPath = sheetPath;
}

void SpriteFrameCache::claimListedNames(const ValueMap& dict) {
    auto listed = dict.find("frames");
    if (listed == dict.end() || listed->second.getType() != Value::Type::MAP) return;
    for (const auto& kv : listed->second.asValueMap()) removeSpriteFrameByName(kv.first);
}

void SpriteFrameCache::forgetSheetFiles() {
    _loadedFiles.clear();
    for (auto it = _frames.begin(); it != _frames.end();) {
        if (!it->second.sheetPath.empty()) {
            // erase returns the next valid iterator; advancing the erased one would be undefined.
            it = _frames.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace cocos2d
