#pragma once
// Shared by the codec tests: images made in the test, loads and saves of
// bytes through the stream jobs, a process interface that records what it is
// told, and ImageMagick's reading of a written file.

#include <cstdint>
#include <string>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

namespace codec_test {

using Bytes = std::vector<unsigned char>;

// Records status lines, errors and progress; stops after stopAfter calls of
// IsToStop (never when negative).
class RecordingProcess : public LProcessInterfaceVoid {
public:
    bool IsToStop() override;
    void SetError(const char* text) override { errors.emplace_back(text); }
    void SetStatus(const char* text, int line) override { status.push_back(std::to_string(line) + " " + text); }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    int stopAfter = -1;
    int stopQuestions = 0;
    std::vector<std::string> errors;
    std::vector<std::string> status;
    std::vector<double> progress;
};

// Loads bytes with the codec's stream load job.
LProcessResult Load(const Bytes& bytes, LImageCodecID codec, LImageBuffer& image, int* bitsPerPixel = nullptr,
                    LProcessInterface* process = nullptr);
// One file of a table of load cases: the result and, when it loads, every
// pixel row by row as 0xAARRGGBB.
struct LoadCase {
    const char* name;
    Bytes file;
    int result;
    std::vector<uint32_t> pixels;
};
// Loads each case with the codec; bitsPerPixel, when not negative, is what
// every successful load must report.
void ExpectLoads(const std::vector<LoadCase>& cases, LImageCodecID codec, int bitsPerPixel = -1);

// Saves with the codec's stream save job; the bytes written, also on failure.
Bytes Save(const LImageBuffer& image, LImageCodecID codec, LProcessResult* result = nullptr,
           const LImageEncodeSettings& settings = LImageEncodeSettings(), LProcessInterface* process = nullptr);

// An image whose pixel (x, y) is colour(x, y), 0xAARRGGBB.
void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, uint32_t (*colour)(int, int));
// 0xAARRGGBB of a pixel, alpha 255 for formats without alpha.
uint32_t Pixel(const LImageBuffer& image, int x, int y);
// Every pixel, row by row, as 0xAARRGGBB.
std::vector<uint32_t> Pixels(const LImageBuffer& image);

// Little- and big-endian pieces of byte-built fixtures.
void Put16LE(Bytes& b, unsigned v);
void Put32LE(Bytes& b, uint32_t v);
void Put16BE(Bytes& b, unsigned v);
void Put32BE(Bytes& b, uint32_t v);
void PutText(Bytes& b, const std::string& text);
Bytes Join(Bytes a, const Bytes& b);

// What ImageMagick's convert reads from a file: its RGBA bytes; empty when
// convert fails. format names the coder ("bmp", "tga"...).
// frame: which image of the file.
Bytes ConvertToRGBA(const Bytes& file, const std::string& format, int frame = 0);
// A private temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
// Runs a program with arguments (no shell); its exit status, -1 when it
// could not run.
int Run(const std::vector<std::string>& arguments);

}  // namespace codec_test
