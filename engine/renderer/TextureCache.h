#pragma once
// Textures loaded from image files, shared by full path. A cached texture is read again
// when its file's modification time or size changed, so a sheet repacked on disk gives
// the new pixels. The cache retains its textures; the director owns the cache.
#include <string>
#include <unordered_map>

#include "base/Ref.h"

namespace cocos2d {

class Texture2D;

class TextureCache : public Ref {
public:
    TextureCache();
    ~TextureCache() override;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of `path` (looked up along the search paths), loaded when it is not
    // cached or its file changed; null with a log line when it is missing or undecodable.
    // A path without an extension finds the file with a known image extension.
    Texture2D* addImage(const std::string& path);
    // `path` itself when it has an extension; else the first existing `path` + a known
    // image extension (.png, .pvr.ccz, .pvr, .webp, .jpg, .jpeg); "" when there is none.
    static std::string findImageFile(const std::string& path);
    // The cached texture for a path or full path, without loading anything; null if none.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();

private:
    struct Entry {
        Texture2D* texture = nullptr;
        long long modificationTime = 0;
        unsigned long long fileSize = 0;
    };
    // The key under which `key` is cached, or "" when it is not.
    std::string findKey(const std::string& key) const;

    std::unordered_map<std::string, Entry> _textures;
};

}  // namespace cocos2d
