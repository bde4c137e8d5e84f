/*
 * Loads image files into textures and keeps one per full path, with a hash and size of the file's
 * bytes to tell whether it is still current. addImage resolves the name, reads the file, and
 * either returns the cached texture or decodes a new one in its place. The map owns one reference
 * to each texture and hands out plain pointers, so a caller that needs one past its removal must
 * retain it. Lookups and removals by key go through findKey, which takes a full path or a name to
 * search for.
 */
#include "renderer/TextureCache.h"

#include <new>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "base/Log.h"
#include "base/PathNames.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace cocos2d {
namespace {

// Tried in this order for an image named without an extension.
const char* const kImageExtensions[] = {".png", ".pvr.ccz", ".pvr", ".webp", ".jpg", ".jpeg"};

}  // namespace

std::string TextureCache::findImageFile(const std::string& path) {
    if (!pathnames::extension(path).empty()) return path;
    FileUtils* files = FileUtils::getInstance();
    // For "hero" the first try is "hero.png", then "hero.pvr.ccz"; the first that exists wins.
    for (const char* ext : kImageExtensions)
        if (files->isFileExist(path + ext)) return path + ext;
    return std::string();
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->findFullPath(findImageFile(path));
    if (fullPath.empty()) {
        log("TextureCache: cannot load '%s': %s", path.c_str(), FileUtils::kNoSuchFile);
        return nullptr;
    }
    Texture2D* texture = nullptr;
    try {
        // Read once: the same bytes are hashed and, when they changed, decoded.
        std::vector<unsigned char> bytes;
        std::string reason;
        if (!FileUtils::getInstance()->readFile(fullPath, Image::kMaxFileSize, bytes, reason)) {
            removeTextureForKey(fullPath);  // it can no longer be told fresh
            log("TextureCache: cannot load '%s': %s", fullPath.c_str(), reason.c_str());
            return nullptr;
        }
        const uint64_t hash = XXH3_64bits(bytes.data(), bytes.size());
        auto it = _textures.find(fullPath);
        if (it != _textures.end() && it->second.contentHash == hash && it->second.fileSize == bytes.size())
            return it->second.texture;

        // The cached pixels no longer match the file, whether or not the new ones load.
        if (it != _textures.end()) removeTextureForKey(fullPath);
        Image image;
        if (!image.initWithImageData(bytes.data(), bytes.size(), fullPath)) return nullptr;  // it logged why
        // Taken now because the swap below empties bytes. The swap frees the file's memory, which
        // clear() would keep as capacity.
        const uint64_t fileSize = bytes.size();
        std::vector<unsigned char>().swap(bytes);
        texture = new Texture2D();
        if (!texture->initWithImageTakingPixels(&image)) {
            texture->release();
            return nullptr;
        }
        texture->setPath(fullPath);
        // The map takes over the reference the texture was created with, so there is no retain
        // here.
        _textures[fullPath] = Entry{texture, hash, fileSize};
        return texture;
    } catch (const std::bad_alloc&) {
        // Non-null only when the failure came after creation, before the map held the texture.
        if (texture) texture->release();
        log("TextureCache: cannot load '%s': out of memory", fullPath.c_str());
        return nullptr;
    }
}

std::string TextureCache::findKey(const std::string& key) const {
    // An exact key is answered from the map, without a search for the file.
    if (_textures.count(key)) return key;
    const std::string fullPath = FileUtils::getInstance()->findFullPath(key);
    return !fullPath.empty() && _textures.count(fullPath) ? fullPath : std::string();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const std::string found = findKey(key);
    return found.empty() ? nullptr : _textures.at(found).texture;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = _textures.find(findKey(key));
    if (it == _textures.end()) return;
    Texture2D* texture = it->second.texture;
    _textures.erase(it);
    texture->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        Texture2D* texture = it->second.texture;
        // A count of 1 is the cache's own reference.
        if (texture->getReferenceCount() == 1) {
            it = _textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

size_t TextureCache::getTotalBytes() const {
    size_t total = 0;
    for (const auto& entry : _textures) total += entry.second.texture->getDataLen();
    return total;
}

void TextureCache::removeAllTextures() {
    // The map is emptied first, so code run by a release finds no entry for a texture being freed.
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second.texture->release();
}

}  // namespace cocos2d
