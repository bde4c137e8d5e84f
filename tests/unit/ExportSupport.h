#pragma once
// Fixtures for converting sheets in a scratch working directory: a texture of known
// pixels, a sheet written as an XML property list, and a Sprindle layer to convert with.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "exporter/Sprindle.h"
#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/Renderer.h"

namespace testsupport {

struct RGBA {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

// A texture whose every pixel is distinct: (x, y, seed, 255 - x).
inline RGBA patternTexture(int width, int height, uint8_t seed) {
    RGBA t{std::vector<uint8_t>(static_cast<size_t>(width) * height * 4), width, height};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &t.pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = seed;
            p[3] = static_cast<uint8_t>(255 - x);
        }
    return t;
}

// The region (x, y, w, h) of `t`, y down from the top.
inline RGBA crop(const RGBA& t, int x, int y, int w, int h) {
    RGBA out{std::vector<uint8_t>(static_cast<size_t>(w) * h * 4), w, h};
    for (int row = 0; row < h; ++row)
        std::copy_n(&t.pixels[(static_cast<size_t>(y + row) * t.width + x) * 4], static_cast<size_t>(w) * 4,
                    &out.pixels[static_cast<size_t>(row) * w * 4]);
    return out;
}

inline bool writePng(const RGBA& t, const std::string& path) {
    cocos2d::Image image;
    return image.initWithRawData(t.pixels.data(), t.pixels.size(), t.width, t.height) &&
           image.saveToFile(path, false);
}

inline RGBA readImage(const std::string& path) {
    cocos2d::Image image;
    if (!image.initWithImageFile(path)) return {};
    return {std::vector<uint8_t>(image.getData(), image.getData() + image.getDataLen()), image.getWidth(),
            image.getHeight()};
}

// One frame entry of a format-2 sheet: untrimmed, unrotated unless a source size is given.
struct FrameSpec {
    std::string name;
    float x, y, w, h;
    float sourceW = 0, sourceH = 0;  // 0: same as w, h
};

inline std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

inline std::string num(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// `metadata`: the XML of the metadata dictionary's content, or "-" for none. Without a
// "format" key the frames are written as format 0, as packers do.
inline void writeSheet(const std::string& path, const std::vector<FrameSpec>& frames, const std::string& metadata) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    bool formatTwo = metadata.find("<key>format</key><integer>2") != std::string::npos;
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (const auto& f : frames) {
        float sw = f.sourceW ? f.sourceW : f.w, sh = f.sourceH ? f.sourceH : f.h;
        out << "<key>" << xmlEscape(f.name) << "</key><dict>";
        if (formatTwo) {
            out << "<key>frame</key><string>{{" << num(f.x) << "," << num(f.y) << "},{" << num(f.w) << ","
                << num(f.h) << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                << "<key>sourceColorRect</key><string>{{0,0},{" << num(f.w) << "," << num(f.h)
                << "}}</string><key>sourceSize</key><string>{" << num(sw) << "," << num(sh) << "}</string>";
        } else {
            out << "<key>x</key><real>" << num(f.x) << "</real><key>y</key><real>" << num(f.y)
                << "</real><key>width</key><real>" << num(f.w) << "</real><key>height</key><real>" << num(f.h)
                << "</real><key>offsetX</key><real>0</real><key>offsetY</key><real>0</real>"
                << "<key>originalWidth</key><real>" << num(sw) << "</real><key>originalHeight</key><real>"
                << num(sh) << "</real>";
        }
        out << "</dict>\n";
    }
    out << "</dict>";
    if (metadata != "-") out << "<key>metadata</key><dict>" << metadata << "</dict>";
    out << "</dict></plist>\n";
}

inline std::string formatTwo(const std::string& texture) {
    return "<key>format</key><integer>2</integer><key>textureFileName</key><string>" + texture + "</string>";
}

// A scratch working directory with a Sprindle layer; the form comes from the build.
class ExportTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        _oldCwd = std::filesystem::current_path();
        dir = _scratch.path();
        ASSERT_FALSE(dir.empty());
        std::filesystem::current_path(dir);
        layer = Sprindle::create();
        ASSERT_NE(layer, nullptr);
        layer->retain();
    }
    void TearDown() override {
        if (layer) layer->release();
        HeadlessTest::TearDown();
        std::filesystem::current_path(_oldCwd);
    }
    // A conversion as the button starts it, then the render pass that saves.
    void convert(const std::string& name) {
        layer->ExportSheet("input/" + name + ".plist", "output/" + name + "/");
        frame();
    }
    size_t queued() const { return cocos2d::Director::getInstance()->getRenderer()->getQueuedCount(); }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& m : cocos2d::getShownMessages()) out.push_back(m.message);
        return out;
    }

    std::string dir;
    Sprindle* layer = nullptr;

private:
    TempDir _scratch;
    FormSearchPath _form;
    std::filesystem::path _oldCwd;
};

}  // namespace testsupport
