/*
 * Turns three text lists into a checked triangle mesh. The two vertex lists are read and matched
 * first, because their length is what the triangle indices are checked against. The mesh is built
 * in a local and moved to `out` at the end, so on failure `out` is unchanged and `reason` says
 * which list was at fault.
 */
#include "2d/SheetPolygon.h"

#include <cmath>
#include <limits>
#include <vector>

#include "2d/RectParsing.h"

namespace cocos2d {
namespace sheet {
namespace {

// Every index must fit the 16-bit index type.
constexpr size_t kMaxVertices = size_t(std::numeric_limits<uint16_t>::max()) + 1;

bool readPairs(const std::string& text, const char* key, std::vector<double>& out,
               std::string& reason) {
    if (!parseNumberList(text, out)) {
        reason = std::string("'") + key + "' is not a list of numbers";
        return false;
    }
    // An empty text parses as a valid empty list, so it has to be refused here, along with an odd
    // count such as "0 0 10".
    if (out.empty() || out.size() % 2 != 0) {
        reason = std::string("'") + key + "' has " + std::to_string(out.size()) +
                  " numbers, not a positive even count";
        return false;
    }
    // Exactly 65536 vertices are allowed, since the highest index is then 65535.
    if (out.size() / 2 > kMaxVertices) {
        reason = std::string("'") + key + "' has more than " + std::to_string(kMaxVertices) +
                  " vertices";
        return false;
    }
    return true;
}

}  // namespace

bool buildPolygon(const std::string& triangles, const std::string& vertices,
                  const std::string& verticesUV, const Size& originalSize, PolygonInfo& out,
                  std::string& reason) {
    std::vector<double> positions, uvs, indices;
    if (!readPairs(vertices, "vertices", positions, reason) ||
        !readPairs(verticesUV, "verticesUV", uvs, reason))
        return false;
    // Both sizes are even by now, so the halves in the message are exact point counts.
    if (positions.size() != uvs.size()) {
        reason = "'vertices' has " + std::to_string(positions.size() / 2) +
                  " points but 'verticesUV' " + std::to_string(uvs.size() / 2);
        return false;
    }
    if (!parseNumberList(triangles, indices)) {
        reason = "'triangles' is not a list of numbers";
        return false;
    }
    if (indices.empty() || indices.size() % 3 != 0) {
        reason = "'triangles' has " + std::to_string(indices.size()) +
                  " indices, not a positive multiple of 3";
        return false;
    }
    const size_t vertexCount = positions.size() / 2;
    PolygonInfo info;
    info.indices.reserve(indices.size());
    for (double index : indices) {
        // The parser yields doubles, so negative and fractional values must be caught before the
        // cast. With 4 vertices, 3 passes while 4, -1 and 2.5 fail; what passes fits uint16_t
        // exactly.
        if (index < 0 || index != std::floor(index) || index >= static_cast<double>(vertexCount)) {
            reason = "'triangles' has an index that is not one of its " +
                      std::to_string(vertexCount) + " vertices";
            return false;
        }
        info.indices.push_back(static_cast<uint16_t>(index));
    }
    // Content space is the untrimmed sprite too, but y up from its lower-left corner.
    const float top = originalSize.height;
    info.vertices.resize(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        V2F_C4B_T2F& v = info.vertices[i];
        // Only y is flipped: with an original height of 100, a packer's y of 30 becomes 70.
        v.vertices = Vec2(static_cast<float>(positions[2 * i]),
                          top - static_cast<float>(positions[2 * i + 1]));
        // White is the neutral start: Sprite multiplies its tint into these colours when it builds
        // its geometry.
        v.colors = Color4B::WHITE;
        // Not flipped, because PolygonInfo keeps texture coordinates in texels with v down, as the
        // packer does.
        v.texCoords = Vec2(static_cast<float>(uvs[2 * i]), static_cast<float>(uvs[2 * i + 1]));
    }
    out = std::move(info);
    return true;
}

}  // namespace sheet
}  // namespace cocos2d
