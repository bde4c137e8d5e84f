#pragma once
// Pixels the raster samples: RGBA8, straight alpha, first row = top. Sizes in pixels.
#include <cstddef>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"
#include "renderer/codecs/PixelBuffer.h"

namespace cocos2d {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    // As initWithImage, but the pixels move out of the image, which is left empty: a
    // freshly decoded texture is never held twice.
    bool initWithImageTakingPixels(Image* image);
    bool initWithData(const unsigned char* rgba, size_t len, int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const unsigned char* getPixels() const { return _pixels.data(); }
    // The pixels as they are now, without a copy: a later init leaves them as they were.
    codecs::PixelBuffer sharePixels() const { return _pixels.share(); }
    // The bytes its pixels hold.
    size_t getDataLen() const { return _pixels.size(); }

    // The full path the texture was loaded from ("" when made from data).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

private:
    // True when the data can make a texture of that size; else logs why.
    static bool checkData(const unsigned char* rgba, size_t len, int width, int height);

    int _width = 0;
    int _height = 0;
    codecs::PixelBuffer _pixels;
    std::string _path;
};

}  // namespace cocos2d
