#include "renderer/TextureCache.h"

#include <filesystem>
#include <system_error>

#include "base/Director.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

namespace cocos2d {
namespace {

// Full path of an existing file, or "" (without the miss line fullPathForFilename logs).
std::string existingFullPath(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    return files->isFileExist(path) ? files->fullPathForFilename(path) : std::string();
}

unsigned long long fileSize(const std::string& fullPath) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(fullPath), ec);
    return ec ? 0 : static_cast<unsigned long long>(size);
}

// Tried in this order for an image named without an extension.
const char* const kImageExtensions[] = {".png", ".pvr.ccz", ".pvr", ".webp", ".jpg", ".jpeg"};

bool hasExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

}  // namespace

std::string TextureCache::findImageFile(const std::string& path) {
    if (hasExtension(path)) return path;
    FileUtils* files = FileUtils::getInstance();
    for (const char* ext : kImageExtensions)
        if (files->isFileExist(path + ext)) return path + ext;
    return std::string();
}

TextureCache* Director::getTextureCache() const {
    if (!_textureCache) _textureCache = new TextureCache();
    return _textureCache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() { removeAllTextures(); }

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = existingFullPath(findImageFile(path));
    if (fullPath.empty()) {
        log("TextureCache: cannot load '%s': file not found", path.c_str());
        return nullptr;
    }
    // Stamped before reading: a file rewritten while it is read looks changed next time.
    const long long modificationTime = FileUtils::getInstance()->getModificationTime(fullPath);
    const unsigned long long size = fileSize(fullPath);
    auto it = _textures.find(fullPath);
    if (it != _textures.end() && it->second.modificationTime == modificationTime && it->second.fileSize == size)
        return it->second.texture;

    // The cached pixels no longer match the file, whether or not the new ones load.
    if (it != _textures.end()) removeTextureForKey(fullPath);
    Image image;
    if (!image.initWithImageFile(fullPath)) return nullptr;  // the image logged why
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(&image)) {
        texture->release();
        return nullptr;
    }
    texture->setPath(fullPath);
    _textures[fullPath] = Entry{texture, modificationTime, size};
    return texture;
}

std::string TextureCache::findKey(const std::string& key) const {
    if (_textures.count(key)) return key;
    const std::string fullPath = existingFullPath(key);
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

void TextureCache::removeAllTextures() {
    auto textures = std::move(_textures);
    _textures.clear();
    for (auto& entry : textures) entry.second.texture->release();
}

}  // namespace cocos2d
