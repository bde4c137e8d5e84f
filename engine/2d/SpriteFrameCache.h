#pragma once
// The named sprite frames of every loaded sprite sheet (property list formats 0-3), shared
// by the whole program. A sheet loaded later replaces frames of the same name.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Value.h"

namespace cocos2d {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Reads the sheet every time, so a file changed on disk takes effect; frames an earlier
    // read of the same file registered are dropped first. The texture comes from the sheet's
    // metadata (beside the sheet), else the sheet's name with ".png"; a texture named
    // without an extension is the first of .png, .pvr.ccz, .pvr, .webp, .jpg, .jpeg found.
    // Failures are logged.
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
        SpriteFrame* frame = nullptr;  // retained
        std::string sheetPath;         // full path of the sheet file it came from, or ""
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
    // Drops the frames an earlier read of the sheet file registered.
    void forgetSheet(const std::string& sheetPath);

    std::unordered_map<std::string, Entry> _frames;
    std::unordered_set<std::string> _loadedFiles;  // full paths
    std::unordered_map<std::string, RefusedFrames> _refused;  // by the sheet's full path
};

}  // namespace cocos2d
