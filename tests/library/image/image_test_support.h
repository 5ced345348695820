#pragma once
// Small helpers shared by the image tests: images from bytes, byte access,
// and a process interface that counts the questions it is asked.

#include <cstdint>
#include <cstring>
#include <vector>

#include "library/image/buffer/image_buffer.h"

namespace image_test {

// Answers IsToStop with false until it has been asked `answerFalseTimes`
// times, then with true; counts questions and keeps reported progress.
class CountingProcess : public LProcessInterface {
public:
    explicit CountingProcess(int answerFalseTimes = 1 << 30) : m_answerFalse(answerFalseTimes) {}
    bool IsToStop() override { return ++questions > m_answerFalse; }
    LProcessResult ProcessWait(unsigned int) override { return 0; }
    LProcessResult ProcessWaitSignal(LSignalObjectRef, unsigned int) override { return 0; }
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup&, unsigned int) override { return 0; }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int questions = 0;
    std::vector<double> progress;

private:
    int m_answerFalse;
};

inline unsigned char* Row(LImageBuffer& image, int y) { return image.GetData() + uint64_t(y) * image.GetWidthBytes(); }

inline const unsigned char* Row(const LImageBuffer& image, int y) {
    return image.GetData() + uint64_t(y) * image.GetWidthBytes();
}

// An allocated image whose main plane rows start with the given bytes.
inline void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height,
                      const std::vector<unsigned char>& rowMajorPixels) {
    image.AllocateNewBuffer(LImageFormat(format, width, height));
    const uint64_t rowBytes = rowMajorPixels.size() / uint64_t(height);
    for (int y = 0; y < height; ++y) memcpy(Row(image, y), &rowMajorPixels[uint64_t(y) * rowBytes], rowBytes);
}

// A B8G8R8A8 image filled by a function of (x, y) giving blue, green, red, alpha.
template <class Pattern>
void MakeBGRA(LImageBuffer& image, int width, int height, Pattern pattern) {
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::vector<unsigned char> p = pattern(x, y);
            memcpy(Row(image, y) + 4 * x, p.data(), 4);
        }
    }
}

inline std::vector<unsigned char> Pixel(const LImageBuffer& image, int x, int y, int bytes) {
    const unsigned char* p = Row(image, y) + uint64_t(x) * uint64_t(bytes);
    return std::vector<unsigned char>(p, p + bytes);
}

inline uint16_t Word(const LImageBuffer& image, int x, int y) {
    const unsigned char* p = Row(image, y) + 2 * uint64_t(x);
    return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace image_test
