#pragma once
// The named sprite frames of the latest sprite sheet file loaded (property list formats
// 0-3) and of frames added by hand, shared by the whole program. Loading a sheet file drops
// the frames earlier sheet files registered, and the textures only they used, so that
// memory does not grow with every sheet a session loads.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/RefPtr.h"
#include "base/Value.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet every time, so a file changed on disk takes effect; frames earlier
    // sheet files registered are dropped first. The texture comes from the sheet's
    // metadata (beside the sheet), else the sheet's name with ".png"; a texture named
    // without an extension is the first of .png, .pvr.ccz, .pvr, .webp, .jpg, .jpeg found.
    // Failures are logged; running out of memory fails this sheet alone.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    // `plistForLog` names the source in log lines only. A null texture registers nothing
    // (the names the sheet lists are still dropped).
    void addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                       const std::string& plistForLog);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    // Frame name -> why no frame is registered under it.
    using RefusedFrames = std::unordered_map<std::string, std::string>;
    // The names the last read of the sheet file `plist` lists but registered no frame for,
    // each with the reason: all of them when the sheet's texture or format failed. Empty
    // for a file never read or not found.
    const RefusedFrames& getRefusedFrames(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Aliases resolve too; null when unknown.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheetPath;  // full path of the sheet file it came from, or ""
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    void addFromFile(const std::string& plist, const std::string* textureFileName);
    // `refused`, when given, learns which listed names got no frame and why.
    bool addFrames(const ValueMap& dict, Texture2D* texture, const std::string& plistForLog,
                   const std::string& sheetPath, RefusedFrames* refused);
    void insertFrame(const std::string& name, SpriteFrame* frame, const std::string& sheetPath);
    // Every name the sheet lists is its own from now on: an entry it cannot use must not
    // leave another sheet's frame of that name in place, or its pixels would be exported.
    void claimListedNames(const ValueMap& dict);
    void addFromFileOrLog(const std::string& plist, const std::string* textureFileName);
    // Drops the frames that sheet files registered.
    void forgetSheetFiles();

    std::unordered_map<std::string, Entry> _frames;
    std::unordered_set<std::string> _loadedFiles;  // full paths
    std::unordered_map<std::string, RefusedFrames> _refused;  // by the sheet's full path
};

}  // namespace cocos2d
