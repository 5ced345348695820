/*
 * Reads, measures and saves pixel memory for the painting tests. Each pixel is 4 bytes in B, G, R,
 * A order with premultiplied alpha. Pixels are read back as straight colours, measured for the box
 * and count of their ink, and written as a PNG into the build's Testing/Temporary folder when the
 * running test has failed. A Bitmap owns such memory together with the graphics context drawing
 * into it. Its readers flush the context before touching the bytes, and its destructor releases
 * the context before saving the picture. Picture files are named after the running test's suite
 * and name, and are numbered when one test saves several in a row.
 */
#include "tests/platform/paint/support/paint_test_support.h"
#include "tests/test_folders.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

// Fontconfig keeps its caches through pointers stored as offsets, which the
// leak checker cannot follow; what it reports there is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace zephon::test {

namespace {

// Before main, so before fontconfig reads any configuration.
[[maybe_unused]] const bool kFontsPinned = [] {
    // The last argument 1 overwrites any FONTCONFIG_FILE already in the environment, so the
    // configuration from the test data folder is the one read.
    setenv("FONTCONFIG_FILE", (zephon_test::DataDir() + "/fonts/fonts.conf").c_str(), 1);
    return true;
}();

// Turns a test name into a file name: slashes and spaces become underscores, e.g. "Suite/Case 1"
// becomes "Suite_Case_1".
std::string Sanitised(std::string name) {
    for (char& c : name) {
        if (c == '/' || c == ' ') c = '_';
    }
    return name;
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// Assumes 4 bytes per pixel, with red in the third byte and alpha in the fourth; x and y are used
// unchecked, so the caller keeps them inside the image.
Pixel PixelAt(const unsigned char* data, size_t rowBytes, int x, int y) {
    const unsigned char* p = data + size_t(y) * rowBytes + size_t(x) * 4;
    const int a = p[3];
    // A zero alpha carries no colour and would be a division by zero below, so every fully
    // transparent pixel reads as kTransparent.
    if (a == 0) return kTransparent;
    // Un-premultiplies with rounding to nearest by adding half of a before dividing, e.g. a = 128,
    // c = 64 gives (16320 + 64) / 128 = 128; the min caps the result at 255.
    auto straight = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
    return Pixel{straight(p[2]), straight(p[1]), straight(p[0]), a};
}

bool Near(const Pixel& a, const Pixel& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string PictureFolder() { return zephon_test::BinaryDir() + "/Testing/Temporary"; }

// The base is Suite.Test, plus -name when a name is given, or "picture" when no test is running.
std::string PicturePath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string file = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "picture";
    if (!name.empty()) file += "-" + name;
    // Several pictures of one test get numbers after the first.
    static std::string lastFile;
    // lastFile and repeat are shared by every call, so numbering follows consecutive calls for the
    // same base. Three unnamed saves in Suite.Case give Suite.Case.png, Suite.Case-2.png and
    // Suite.Case-3.png. A different base resets the count.
    static int repeat = 0;
    repeat = file == lastFile ? repeat + 1 : 0;
    lastFile = file;
    if (repeat > 0) file += "-" + std::to_string(repeat + 1);
    return PictureFolder() + "/" + Sanitised(file) + ".png";
}

std::string SavePictureIfFailed(const unsigned char* data, int width, int height, size_t rowBytes,
                                const std::string& name) {
    // HasFailure covers failures recorded so far in the current test; an empty or null image
    // writes nothing.
    if (!::testing::Test::HasFailure() || data == nullptr || width <= 0 || height <= 0) return "";
    std::error_code ignored;
    // Errors are ignored here; if the folder cannot be made, the PNG write below fails and the
    // result is empty.
    std::filesystem::create_directories(PictureFolder(), ignored);
    // Cairo's ARGB32 is premultiplied and stored as native-endian 32-bit words, which on
    // little-endian machines is this same B, G, R, A byte order, so rows can be copied byte for
    // byte.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    unsigned char* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Copied row by row because rowBytes and Cairo's stride may differ; only width * 4 bytes of
    // each row are taken.
    for (int y = 0; y < height; ++y) std::copy_n(data + size_t(y) * rowBytes, size_t(width) * 4, out + size_t(y) * stride);
    // Cairo must be told its memory was written directly before the surface is used again.
    cairo_surface_mark_dirty(surface);
    const std::string path = PicturePath(name);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!written) return "";
    std::cerr << "picture of the failed test: " << path << "\n";
    return path;
}

void InkBounds(const unsigned char* data, int width, int height, size_t rowBytes, int& left, int& top, int& right,
               int& bottom, int threshold) {
    // Each edge starts at -1 and stays there when no alpha is above the threshold.
    left = top = right = bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (data[size_t(y) * rowBytes + size_t(x) * 4 + 3] <= threshold) continue;
            // The first inked pixel seeds all four edges, so the min and max below only ever widen
            // a real box.
            if (left < 0) {
                left = right = x;
                top = bottom = y;
            }
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Right and bottom become exclusive, e.g. a single inked pixel at (3, 5) gives left 3, top 5,
    // right 4, bottom 6.
    if (left >= 0) {
        ++right;
        ++bottom;
    }
}

// pixels_ is declared before context_, so the vector is filled before the context is given its
// data pointer; the vector must not be resized afterwards.
Bitmap::Bitmap(int width, int height)
    : width_(width),
      height_(height),
      pixels_(size_t(width) * size_t(height) * 4, 0),
      context_(paint::GraphicsContext::CreateBitmap(pixels_.data(), width, height, size_t(width) * 4)) {}

// The context is released explicitly before the save; otherwise it would be destroyed only after
// this body, while the picture is already being read.
Bitmap::~Bitmap() {
    context_.reset();
    SavePictureIfFailed(pixels_.data(), width_, height_, RowBytes());
}

Pixel Bitmap::At(int x, int y) {
    // Each reader flushes the context first, so the bytes it reads reflect what has been drawn so
    // far.
    context_->Flush();
    return PixelAt(pixels_.data(), RowBytes(), x, y);
}

void Bitmap::InkBounds(int& left, int& top, int& right, int& bottom, int threshold) {
    context_->Flush();
    test::InkBounds(pixels_.data(), width_, height_, RowBytes(), left, top, right, bottom, threshold);
}

int Bitmap::InkCount(int threshold) {
    context_->Flush();
    int count = 0;
    // Starting at index 3 and stepping by 4 visits only the alpha bytes.
    for (size_t i = 3; i < pixels_.size(); i += 4) count += pixels_[i] > threshold ? 1 : 0;
    return count;
}

}  // namespace zephon::test
