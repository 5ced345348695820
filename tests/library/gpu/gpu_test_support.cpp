/*
 * Implements the shared GPU test helpers: turning on the GPU layer, running work with the image
 * bridge removed, building gradient, flat and patterned images, converting and reading back images
 * in memory, and comparing two images byte by byte per plane. The comparison reads both images
 * back to memory and walks the visible bytes of each plane through PlaneView. On failure it saves
 * both images as PNG files under the build's temporary test folder. TempFolder and StagedShader
 * give tests a throwaway folder and the shader sources staged beside the test executable.
 */
#include "tests/test_folders.h"
#include "tests/library/gpu/gpu_test_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "library/gpu/gpu_availability.h"
#include "library/gpu/gpu_bridge_gl.h"
#include "library/gpu/gpu_image_operations.h"
#include "library/image/buffer/gpu_bridge.h"
#include "library/image/convert/convert_pixel_format.h"
#include "library/image/convert/convert_yuv_layouts.h"
#include "library/image/image.h"
#include "library/imagecodec/image_codecs_install.h"

namespace gpu_test {

// Software rendering is allowed before the codecs are installed and availability is asked, so a
// machine with only the software rasteriser still counts as having a GPU.
void EnableGPU() {
    LGPUSetAllowSoftwareRenderer(true);
    LImageCodecsInstall();
    ASSERT_TRUE(LGPUIsAvailable()) << "no EGL device, not even llvmpipe";
}

void GPUTest::SetUp() { EnableGPU(); }

// OnCPU pairs this with ReinstallBridge: with the bridge removed, image buffer operations take
// their memory paths until LGPUInstallImageBridge puts it back.
void UninstallBridge() { LImageSetGPUBridge(nullptr); }

void ReinstallBridge() { LGPUInstallImageBridge(); }

void MakeGradientBGRA(LImageBuffer& image, int width, int height) {
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by GetWidthBytes rather than 4 × width, and the 64-bit cast keeps the
        // row offset computed in 64 bits.
        unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        for (int x = 0; x < width; ++x) {
            // Blue runs 40 to 190 across, green 30 to 210 down, and red 220 down to 120 along the
            // diagonal. For width 32, x = 31 gives 40 + 150 × 31 / 31 = 190. std::max keeps a
            // width or height of 1 from dividing by zero.
            row[4 * x] = uint8_t(40 + 150 * x / std::max(width - 1, 1));
            row[4 * x + 1] = uint8_t(30 + 180 * y / std::max(height - 1, 1));
            row[4 * x + 2] = uint8_t(220 - 100 * (x + y) / std::max(width + height - 2, 1));
            row[4 * x + 3] = 255;
        }
    }
}

void MakeFlatBGRA(LImageBuffer& image, int width, int height, const LPixelColour& colour) {
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
    for (int y = 0; y < height; ++y) {
        // Each pixel is filled with the colour's packed 32-bit value, four bytes at a time.
        auto* row = reinterpret_cast<uint32_t*>(image.GetData() + uint64_t(y) * image.GetWidthBytes());
        std::fill(row, row + width, colour.GetValue());
    }
}

namespace {

// One plane's visible bytes: stride is the distance between rows, and rowBytes is how many bytes
// of each row hold pixels.
struct PlaneView {
    const unsigned char* data;
    uint64_t stride;
    uint64_t rowBytes;
    int rows;
};

// The visible bytes of each plane.
int Planes(const LImageBuffer& image, PlaneView views[3]) {
    const int width = image.GetWidthPixels();
    const int height = image.GetHeightPixels();
    const int chromaWidth = image.GetWidthPixelsPlanarU();
    const int chromaHeight = image.GetHeightPixelsPlanarU();
    // NV12's second plane interleaves the two chroma samples, so its rows are twice the chroma
    // width. Any other format gives no planes, so callers walk nothing.
    switch (image.GetPixelFormat()) {
        case kPixelFormatB8G8R8A8:
            views[0] = {image.GetData(), image.GetWidthBytes(), 4 * uint64_t(width), height};
            return 1;
        case kPixelFormatYUV420P:
            views[0] = {image.GetData(), image.GetWidthBytes(), uint64_t(width), height};
            views[1] = {image.GetFirstScanLineU(), image.GetWidthBytesPlanarU(), uint64_t(chromaWidth), chromaHeight};
            views[2] = {image.GetFirstScanLineV(), image.GetWidthBytesPlanarV(), uint64_t(chromaWidth), chromaHeight};
            return 3;
        case kPixelFormatNV12:
            views[0] = {image.GetData(), image.GetWidthBytes(), uint64_t(width), height};
            views[1] = {image.GetFirstScanLineU(), image.GetWidthBytesPlanarU(), 2 * uint64_t(chromaWidth),
                        chromaHeight};
            return 2;
        default:
            return 0;
    }
}

std::string LogFolder() { return zephon_test::BinaryDir() + "/Testing/Temporary"; }

std::string SavePNG(const LImageBuffer& image, const char* side) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised test names contain '/', which would otherwise make a subfolder in the path.
    std::replace(name.begin(), name.end(), '/', '_');
    std::filesystem::create_directories(LogFolder());
    const std::string path = LogFolder() + "/" + name + "." + side + ".png";
    LImageBuffer bgra;
    // Reading back first lets GPU images be saved; any format other than B8G8R8A8 is converted to
    // it in memory before the PNG is written.
    ReadBack(image, bgra);
    if (bgra.GetPixelFormat() != kPixelFormatB8G8R8A8) {
        LImageBuffer pixels;
        pixels.Assign(bgra);
        ConvertOnCPU(bgra, pixels, kPixelFormatB8G8R8A8);
    }
    // The returned text goes into the failure message and is marked when the save failed.
    return LImage::Save(bgra, path.c_str()) ? path : "(not saved: " + path + ")";
}

}  // namespace

void MakePatterned(LImageBuffer& image, pixelformat_t format, int width, int height) {
    image.AllocateNewBuffer(LImageFormat(format, width, height));
    PlaneView views[3];
    const int count = Planes(image, views);
    for (int plane = 0; plane < count; ++plane) {
        for (int y = 0; y < views[plane].rows; ++y) {
            auto* row = const_cast<unsigned char*>(views[plane].data) + uint64_t(y) * views[plane].stride;
            // Values wrap modulo 256. For example, plane 1, row 2, byte 3 gets 17 + 62 + 21 + 1 =
            // 101, so neighbouring bytes and planes differ.
            for (uint64_t x = 0; x < views[plane].rowBytes; ++x) row[x] = uint8_t(17 * plane + 31 * y + 7 * x + 1);
        }
    }
}

void ConvertOnCPU(LImageBuffer& target, const LImageBuffer& source, pixelformat_t format) {
    LImageBuffer from;
    // The source is read back first so that a GPU image can be converted; the work runs inside
    // OnCPU so the conversions take their memory paths.
    ReadBack(source, from);
    OnCPU([&] {
        // Width and height are taken before from may be replaced by its YUV420P form.
        const int width = from.GetWidthPixels();
        const int height = from.GetHeightPixels();
        // NV12 is unpacked to YUV420P first, and an NV12 target is reached by converting to
        // YUV420P and then interleaving, so every NV12 conversion passes through the planar
        // layout.
        if (from.GetPixelFormat() == kPixelFormatNV12) {
            LImageBuffer planar;
            LConvertNV12ToYUV420P(planar, from);
            from.Assign(planar);
        }
        if (format == kPixelFormatNV12) {
            LImageBuffer planar(LImageFormat(kPixelFormatYUV420P, width, height), true);
            LConvertPixelFormat(planar, from);
            LConvertYUV420PToNV12(target, planar);
            return;
        }
        target.AllocateNewBuffer(LImageFormat(format, width, height));
        LConvertPixelFormat(target, from);
    });
}

void ReadBack(const LImageBuffer& image, LImageBuffer& copy) {
    // A GPU image is copied down, and a memory image is copied as it is, so callers get a memory
    // image either way.
    if (image.IsGPUStore()) {
        LGPUCopyToSystemBuffer(copy, image);
    } else {
        LImageBufferAllocateAndCopy(copy, image);
    }
}

::testing::AssertionResult ImagesNear(const LImageBuffer& gpu, const LImageBuffer& cpu, int tolerance) {
    LImageBuffer a;
    LImageBuffer b;
    ReadBack(gpu, a);
    ReadBack(cpu, b);
    std::ostringstream why;
    // Each failed check sets a reason and falls through to saving both images; only a match within
    // tolerance returns early.
    if (!a.IsValid() || !b.IsValid()) {
        why << "an image has no pixels";
    } else if (!a.GetFormat().IsSamePixelFormat(b.GetFormat()) || !a.GetFormat().IsSameSize(b.GetFormat())) {
        why << "formats differ: " << a.GetPixelFormat() << " " << a.GetWidthPixels() << "x" << a.GetHeightPixels()
            << " against " << b.GetPixelFormat() << " " << b.GetWidthPixels() << "x" << b.GetHeightPixels();
    } else {
        PlaneView left[3];
        PlaneView right[3];
        const int count = Planes(a, left);
        Planes(b, right);
        int worst = 0;
        int worstPlane = 0;
        uint64_t worstX = 0;
        int worstY = 0;
        for (int plane = 0; plane < count; ++plane) {
            for (int y = 0; y < left[plane].rows; ++y) {
                const unsigned char* p = left[plane].data + uint64_t(y) * left[plane].stride;
                const unsigned char* q = right[plane].data + uint64_t(y) * right[plane].stride;
                for (uint64_t x = 0; x < left[plane].rowBytes; ++x) {
                    const int difference = std::abs(int(p[x]) - int(q[x]));
                    // Only a strictly larger difference replaces the worst, so the first position
                    // with the largest difference is the one reported. Tolerance is inclusive: a
                    // worst difference equal to it passes.
                    if (difference <= worst) continue;
                    worst = difference;
                    worstPlane = plane;
                    worstX = x;
                    worstY = y;
                }
            }
        }
        if (worst <= tolerance) return ::testing::AssertionSuccess();
        why << "bytes differ by " << worst << " (tolerance " << tolerance << ") in plane " << worstPlane << " at byte "
            << worstX << " of row " << worstY;
    }
    why << "; GPU image " << SavePNG(gpu, "gpu") << ", memory image " << SavePNG(cpu, "cpu");
    return ::testing::AssertionFailure() << why.str();
}

TempFolder::TempFolder() {
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder. If it fails,
    // m_path stays empty and the destructor leaves everything alone.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/zephon-gpu-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TempFolder::~TempFolder() {
    if (m_path.empty()) return;
    std::error_code ignored;
    // The error_code overload does not throw, so a failed removal cannot escape the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

void TempFolder::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = m_path + "/" + relative;
    // Parent folders of the relative path are made first so that nested names can be written.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void TempFolder::Remove(const std::string& relative) const { std::filesystem::remove(m_path + "/" + relative); }

std::string StagedShader(const std::string& relative) {
    char exe[4096] = {};
    // readlink does not terminate the string, so the returned length marks its end; one byte of
    // the buffer is kept spare.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Falls back to the working folder when the executable's path cannot be read.
    std::string folder = length > 0 ? std::filesystem::path(std::string(exe, size_t(length))).parent_path().string() : ".";
    std::ifstream file(folder + "/resources/" + relative);
    std::ostringstream text;
    // A file that failed to open gives an empty string.
    text << file.rdbuf();
    return text.str();
}

}  // namespace gpu_test
