#pragma once
// Decoded image pixels (RGBA8, straight alpha, first row = top): loads PNG, JPEG,
// WebP and uncompressed PVR / .pvr.ccz by content, saves PNG or JPEG by extension.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Ref.h"
#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {

class Image : public Ref {
public:
    enum class Format { PNG, JPG, WEBP, PVR, UNKNOWN };

    // Refused beyond this many pixels so that a hostile header cannot claim gigabytes.
    static constexpr long long kMaxPixels = 16384LL * 16384LL;
    // Image files beyond this size are refused unread: a file holding the largest image
    // that kMaxPixels allows, uncompressed, stays within it.
    static constexpr uint64_t kMaxFileSize = 1ull << 30;

    Image();
    ~Image() override;

    // Each init either succeeds or logs one line and leaves the image as it was.
    bool initWithImageFile(const std::string& path);  // looked up via FileUtils search paths
    bool initWithImageData(const unsigned char* data, size_t len,
                           const std::string& nameForLog = "<memory>");
    bool initWithRawData(const unsigned char* rgba, size_t len, int width, int height);
    // Takes over width*height RGBA8 pixels without copying them.
    bool initWithPixels(codecs::PixelBuffer pixels, int width, int height);

    unsigned char* getData() { return _data.empty() ? nullptr : _data.data(); }
    const unsigned char* getData() const { return _data.empty() ? nullptr : _data.data(); }
    size_t getDataLen() const { return _data.size(); }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasAlpha() const { return _hasAlpha; }
    Format getFileType() const { return _fileType; }
    // Hands the pixels over without copying them; the image is empty afterwards.
    codecs::PixelBuffer takeData();

    // ".png" keeps alpha unless isToRGB; ".jpg"/".jpeg" never has alpha. Creates missing folders.
    bool saveToFile(const std::string& filename, bool isToRGB = true);
    // The same; on failure `reason` says why, as the log line does.
    bool saveToFile(const std::string& filename, bool isToRGB, std::string& reason);

    // The format that the leading bytes announce; UNKNOWN when none matches.
    static Format detectFormat(const unsigned char* data, size_t len);

private:
    codecs::PixelBuffer _data;
    int _width = 0;
    int _height = 0;
    bool _hasAlpha = false;
    Format _fileType = Format::UNKNOWN;
};

}  // namespace cocos2d
