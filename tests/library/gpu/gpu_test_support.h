#pragma once
// What the GPU tests share: the layer switched on over the software
// rasteriser (no display needed), work done with the GPU bridge taken away
// (the image buffers' memory paths), test images, and image comparisons
// that save both images as PNG beside the test log when they fail.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/image/buffer/image_buffer.h"

namespace gpu_test {

// Accepts llvmpipe, installs the codecs and with them the GPU bridge.
void EnableGPU();

class GPUTest : public ::testing::Test {
protected:
    void SetUp() override;
};

void UninstallBridge();
void ReinstallBridge();

// Runs work while no GPU bridge is installed.
template <class Work>
void OnCPU(Work work) {
    UninstallBridge();
    work();
    ReinstallBridge();
}

// Smooth in every channel, opaque.
void MakeGradientBGRA(LImageBuffer& image, int width, int height);
void MakeFlatBGRA(LImageBuffer& image, int width, int height, const LPixelColour& colour);
// Every byte of every plane a different value where it can be.
void MakePatterned(LImageBuffer& image, pixelformat_t format, int width, int height);
// The image converted in memory (NV12 through YUV420P).
void ConvertOnCPU(LImageBuffer& target, const LImageBuffer& source, pixelformat_t format);

// A memory copy of the image's pixels, read back when it is on the GPU.
void ReadBack(const LImageBuffer& image, LImageBuffer& copy);

// Same pixel format and size, every byte of every plane within tolerance;
// otherwise both images go into PNG files beside the test log.
::testing::AssertionResult ImagesNear(const LImageBuffer& gpu, const LImageBuffer& cpu, int tolerance);

// A private folder under the temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    void Write(const std::string& relative, const std::string& text) const;
    void Remove(const std::string& relative) const;

private:
    std::string m_path;
};

// The staged shader sources of the test programs.
std::string StagedShader(const std::string& relative);

}  // namespace gpu_test
