#pragma once
// Pixels for the painting tests. Every test binary that links this runs with
// the project's font configuration (DejaVu only, no hinting, grey
// antialiasing). A Bitmap is a bitmap graphics context over memory; when the
// test that made it has failed, its picture is written as a PNG into the
// folder of the test log (Testing/Temporary of the build).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/paint/graphics_context.h"

namespace zephon::test {

// Straight (not premultiplied) colour of one pixel.
struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

inline constexpr Pixel kTransparent{0, 0, 0, 0};
inline constexpr Pixel kOpaqueBlack{0, 0, 0, 255};
inline constexpr Pixel kOpaqueWhite{255, 255, 255, 255};

// The pixel at (x, y), top row first, of premultiplied B, G, R, A memory.
Pixel PixelAt(const unsigned char* data, size_t rowBytes, int x, int y);
// Whether any channel differs by more than the tolerance.
bool Near(const Pixel& a, const Pixel& b, int tolerance);

// The folder beside the test log, and the picture's path for the running test.
std::string PictureFolder();
std::string PicturePath(const std::string& name);
// Writes the picture when the running test has failed; its path otherwise empty.
std::string SavePictureIfFailed(const unsigned char* data, int width, int height, size_t rowBytes,
                                const std::string& name = "");

class Bitmap {
public:
    Bitmap(int width, int height);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    paint::GraphicsContext& Context() { return *context_; }
    Pixel At(int x, int y);
    int Width() const { return width_; }
    int Height() const { return height_; }
    unsigned char* Data() { return pixels_.data(); }
    size_t RowBytes() const { return size_t(width_) * 4; }
    // Bounds of the pixels whose alpha is above the threshold: left, top,
    // right, bottom (exclusive); all -1 when none is.
    void InkBounds(int& left, int& top, int& right, int& bottom, int threshold = 0);
    // The number of pixels whose alpha is above the threshold.
    int InkCount(int threshold = 0);

private:
    int width_;
    int height_;
    std::vector<unsigned char> pixels_;
    std::unique_ptr<paint::GraphicsContext> context_;
};

// Ink bounds and counts of any premultiplied B, G, R, A memory.
void InkBounds(const unsigned char* data, int width, int height, size_t rowBytes, int& left, int& top, int& right,
               int& bottom, int threshold = 0);

}  // namespace zephon::test
