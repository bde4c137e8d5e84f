#pragma once
// Pixels the raster samples: RGBA8, straight alpha, first row = top. Sizes in pixels.
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace cocos2d {

class Image;

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    bool initWithImage(Image* image);
    bool initWithData(const unsigned char* rgba, size_t len, int width, int height);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const unsigned char* getPixels() const { return _pixels.data(); }

    // The full path the texture was loaded from ("" when made from data).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

private:
    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _pixels;
    std::string _path;
};

}  // namespace cocos2d
