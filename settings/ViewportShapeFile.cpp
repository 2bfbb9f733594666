/*
 * Reads a text file of vertex and segment lines byte by byte into the configuration's viewport
 * shape, appending to what it holds. Segments are checked once all vertices are known.
 */
#include "settings/ViewportShapeFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "settings/FileAccess.h"
#include "settings/NumberText.h"

namespace Cobblane {

bool ReadViewportShape(PluginConfig& config, const std::wstring& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    // An unopenable file leaves the shape unchanged and still succeeds.
    if (!file) return true;

    ViewportShape& shape = config.viewportShape;
    // Only segments this file adds are checked later; earlier ones stay.
    const size_t firstSegment = shape.segments.size();
    std::string line;
    auto takeLine = [&shape, &line]() {
        float x = 0, y = 0, z = 0;
        int32_t a = 0, b = 0;
        if (ScanText(line, "v %f %f %f", {&x, &y, &z}) == 3) {
            shape.vertices.emplace_back(x, y, z);
        } else if (ScanText(line, "l %d %d", {&a, &b}) == 2 && a > INT32_MIN && b > INT32_MIN) {
            // File indices count from 1, so "l 1 2" joins vertices 0 and 1; INT32_MIN is refused
            // so subtracting one cannot overflow.
            shape.segments.emplace_back(a - 1, b - 1);
        }
        line.clear();
    };
    for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
        if (c == '\n') {
            takeLine();
        } else {
            line += static_cast<char>(c);
        }
    }
    // The last line may have no newline.
    takeLine();

    // Segment lines may name vertices that come later, so they are checked
    // only now.
    const auto count = static_cast<int32_t>(shape.vertices.size());
    auto invalid = [count](const std::pair<int32_t, int32_t>& s) {
        return s.first < 0 || s.second < 0 || s.first >= count || s.second >= count;
    };
    shape.segments.erase(
        std::remove_if(shape.segments.begin() + firstSegment, shape.segments.end(), invalid),
        shape.segments.end());
    return true;
}

}  // namespace Cobblane
