/*
 * Holds RGBA8 pixels and moves them between files, memory and codecs. A file is read whole, its
 * leading bytes choose the decoder, and the decoded result replaces the current pixels only after
 * everything has succeeded; raw pixels pass a shared size check first. Saving goes the other way:
 * the extension chooses the encoder, which fills a buffer kept per thread, and that buffer is then
 * written to disk.
 */
#include "renderer/Image.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/Log.h"
#include "base/PathNames.h"
#include "platform/FileUtils.h"
#include "renderer/codecs/CczContainer.h"
#include "renderer/codecs/JpegCodec.h"
#include "renderer/codecs/PngCodec.h"
#include "renderer/codecs/PvrCodec.h"
#include "renderer/codecs/WebpCodec.h"

namespace cocos2d {
namespace {

constexpr int kJpegQuality = 90;

std::string lowerExtension(const std::string& path) {
    std::string ext = pathnames::extension(path);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Writes the whole buffer or removes what was written. The folder is created only when the
// file cannot be opened without it: a check per file would cost a lookup of every folder
// on the path, for each of thousands of frames.
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes,
                    std::string& reason) {
    // Opening with "wb" truncates an existing file, so its old content is gone from here on, even
    // if the write fails later.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty folder means no second attempt. That is so when the file opened, or when the error
    // was not a missing path component, such as denied permission.
    const std::string folder = f || (errno != ENOENT && errno != ENOTDIR) ? std::string() : pathnames::folder(path);
    if (!folder.empty()) {
        // Not isDirectoryExist: it searches the search paths, the output is relative to the
        // working directory; createDirectory accepts an existing folder.
        if (!FileUtils::getInstance()->createDirectory(folder)) {
            reason = "cannot create folder '" + folder + "'";
            return false;
        }
        f = std::fopen(path.c_str(), "wb");
    }
    if (!f) {
        reason = std::string("cannot open for writing (") + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Saved because fclose may overwrite errno, and the message should name the error of the
    // failed write.
    const int savedErrno = errno;
    // fclose flushes what is still buffered, so a full disk may show up only here. Its result
    // counts as much as that of fwrite.
    const bool closed = std::fclose(f) == 0;
    if (written && closed) return true;
    reason = std::string("write failed (") + std::strerror(written ? errno : savedErrno) + ")";
    std::remove(path.c_str());
    return false;
}

}  // namespace

Image::Image() = default;
Image::~Image() = default;

// Each signature is compared only after its length is checked, so short input falls through to
// UNKNOWN.
Image::Format Image::detectFormat(const unsigned char* data, size_t len) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data) return Format::UNKNOWN;
    if (len >= 8 && std::memcmp(data, kPng, 8) == 0) return Format::PNG;
    if (len >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::JPG;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies from file to file, so they are left out
    // of the comparison.
    if (len >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0)
        return Format::WEBP;
    // Both kinds report PVR because decodePvr takes either.
    if (codecs::isCczContainer(data, len) || codecs::isPvrTexture(data, len)) return Format::PVR;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->findFullPath(path);
    if (fullPath.empty()) {
        log("Image: cannot read '%s': %s", path.c_str(), FileUtils::kNoSuchFile);
        return false;
    }
    std::vector<unsigned char> bytes;
    std::string reason;
    if (!files->readFile(fullPath, kMaxFileSize, bytes, reason)) {
        log("Image: cannot read '%s': %s", path.c_str(), reason.c_str());
        return false;
    }
    // Passes on the path as the caller gave it, so that log lines show that name and not the
    // resolved one.
    return initWithImageData(bytes.data(), bytes.size(), path);
}

bool Image::initWithImageData(const unsigned char* data, size_t len,
                              const std::string& nameForLog) {
    if (!data || len == 0) {
        log("Image: cannot decode '%s': no data", nameForLog.c_str());
        return false;
    }
    const Format format = detectFormat(data, len);
    // Decoding goes into a local result, so a decoder that fails halfway leaves the pixels of this
    // image alone.
    codecs::DecodedImage decoded;
    std::string error;
    bool ok = false;
    try {
        // The content decides, not the name: a JPEG stored as "a.png" is decoded as a JPEG.
        switch (format) {
            case Format::PNG: ok = codecs::decodePng(data, len, kMaxPixels, decoded, error); break;
            case Format::JPG: ok = codecs::decodeJpeg(data, len, kMaxPixels, decoded, error); break;
            case Format::WEBP: ok = codecs::decodeWebp(data, len, kMaxPixels, decoded, error); break;
            case Format::PVR: ok = codecs::decodePvr(data, len, kMaxPixels, decoded, error); break;
            case Format::UNKNOWN: error = "unknown image format"; break;
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        error = "out of memory";
    }
    if (!ok) {
        log("Image: cannot decode '%s': %s", nameForLog.c_str(), error.c_str());
        return false;
    }
    _data = std::move(decoded.rgba);
    _width = decoded.width;
    _height = decoded.height;
    _hasAlpha = decoded.hasAlpha;
    _fileType = format;
    return true;
}

codecs::PixelBuffer Image::takeData() {
    _width = 0;
    _height = 0;
    _hasAlpha = false;
    _fileType = Format::UNKNOWN;
    // The explicit move is needed because a member, unlike a local variable, is not moved
    // implicitly on return.
    return std::move(_data);
}

namespace {
// True when `len` bytes hold width x height RGBA8 pixels; else logs why.
bool checkRawSize(bool present, size_t len, int width, int height) {
    // Negative sizes are caught before the casts, which would turn -1 into a huge unsigned number
    // and give a misleading message.
    const std::string sizeError =
        width < 0 || height < 0 ? "negative size"
                                : codecs::checkDimensions(uint64_t(width), uint64_t(height),
                                                          Image::kMaxPixels);
    if (!sizeError.empty()) {
        log("Image: cannot use raw data of %dx%d: %s", width, height, sizeError.c_str());
        return false;
    }
    // Four bytes per pixel and no padding between rows: 100x50 needs 20000 bytes.
    const size_t need = size_t(width) * size_t(height) * 4;
    if (!present || len < need) {
        log("Image: cannot use raw data of %dx%d: %zu bytes given, %zu needed", width, height,
            present ? len : size_t(0), need);
        return false;
    }
    return true;
}
}  // namespace

// The buffer is taken by value, so a caller that moved its pixels in loses them even when the size
// check refuses them.
bool Image::initWithPixels(codecs::PixelBuffer pixels, int width, int height) {
    if (!checkRawSize(!pixels.empty(), pixels.size(), width, height)) return false;
    // Drops spare bytes so that the data length agrees with the size: 20480 bytes given for 100x50
    // become 20000.
    pixels.truncate(size_t(width) * size_t(height) * 4);
    _data = std::move(pixels);
    _width = width;
    _height = height;
    // The pixels are not examined; raw data counts as having alpha even if it is fully opaque.
    _hasAlpha = true;
    _fileType = Format::UNKNOWN;
    return true;
}

bool Image::initWithRawData(const unsigned char* rgba, size_t len, int width, int height) {
    if (!checkRawSize(rgba != nullptr, len, width, height)) return false;
    const size_t need = size_t(width) * size_t(height) * 4;
    try {
        // The new buffer is built before the assignment, so running out of memory while building
        // it leaves the old pixels in place.
        _data = codecs::PixelBuffer(rgba, need);
    } catch (const std::bad_alloc&) {
        log("Image: cannot use raw data of %dx%d: out of memory", width, height);
        return false;
    }
    _width = width;
    _height = height;
    _hasAlpha = true;
    _fileType = Format::UNKNOWN;
    return true;
}

bool Image::saveToFile(const std::string& filename, bool isToRGB) {
    std::string reason;
    // The reason is dropped here, but the called overload has already logged it.
    return saveToFile(filename, isToRGB, reason);
}

// The image and the extension are checked before any encoding, so an unsupported name neither
// creates nor truncates a file. On success the reason is left untouched.
bool Image::saveToFile(const std::string& filename, bool isToRGB, std::string& reason) {
    const char* name = filename.c_str();
    if (_data.empty() || _width <= 0 || _height <= 0) {
        reason = "image is empty";
        log("Image: cannot save '%s': %s", name, reason.c_str());
        return false;
    }
    const std::string ext = lowerExtension(filename);
    const bool png = ext == ".png";
    if (!png && ext != ".jpg" && ext != ".jpeg") {
        reason = "unsupported extension '" + ext + "' (use .png, .jpg or .jpeg)";
        log("Image: cannot save '%s': %s", name, reason.c_str());
        return false;
    }
    // Kept for the next save while it is small: a new buffer for each frame would cost an
    // allocation and its zeroing every time.
    constexpr size_t kKeptEncodedBytes = 8u << 20;
    // One buffer per thread, so saves running in parallel do not overwrite each other's encoded
    // bytes.
    thread_local std::vector<unsigned char> encoded;
    std::string error;
    bool ok = false;
    try {
        // Read-only: pixels shared with a render target are not copied.
        const unsigned char* pixels = static_cast<const codecs::PixelBuffer&>(_data).data();
        ok = png ? codecs::encodePng(pixels, _width, _height, !isToRGB, encoded, error)
                 : codecs::encodeJpeg(pixels, _width, _height, kJpegQuality, encoded, error);
    } catch (const std::bad_alloc&) {
        error = "out of memory";
    }
    // The file is opened only after encoding has succeeded, so a failed encode leaves an existing
    // file intact.
    if (ok) ok = writeWholeFile(filename, encoded, error);
    // Swapping with an empty vector gives the memory back, which clear() would not do. A 10 MiB
    // buffer is released, one of 3 MiB stays for the next save.
    if (encoded.capacity() > kKeptEncodedBytes) std::vector<unsigned char>().swap(encoded);
    if (!ok) {
        reason = error;
        log("Image: cannot save '%s': %s", name, error.c_str());
    }
    return ok;
}

}  // namespace cocos2d
