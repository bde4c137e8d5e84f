#pragma once
// Textures loaded from image files, shared by full path. Each load reads the file and
// decodes it again only when its bytes changed, so a sheet repacked on disk gives the new
// pixels even with its old time and size. The cache retains its textures; the director
// owns the cache.
#include <cstddef>
#include <cstdint>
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

    // The texture of `path` (looked up along the search paths), decoded when it is not
    // cached or its file's content changed; null with a log line when it is missing, too
    // large (Image::kMaxFileSize), unreadable or undecodable.
    // A path without an extension finds the file with a known image extension.
    Texture2D* addImage(const std::string& path);
    // `path` itself when it has an extension; else the first existing `path` + a known
    // image extension (.png, .pvr.ccz, .pvr, .webp, .jpg, .jpeg); "" when there is none.
    static std::string findImageFile(const std::string& path);
    // The cached texture for a path or full path, without loading anything; null if none.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    // The pixel bytes its textures hold.
    size_t getTotalBytes() const;

private:
    struct Entry {
        Texture2D* texture = nullptr;
        uint64_t contentHash = 0;  // of the file's bytes
        uint64_t fileSize = 0;
    };
    // The key under which `key` is cached, or "" when it is not.
    std::string findKey(const std::string& key) const;

    std::unordered_map<std::string, Entry> _textures;
};

}  // namespace cocos2d
