/*
 * Implements the shared codec test helpers. Load and Save wrap byte vectors in memory streams and
 * run the codec's load or save job through Process, with the caller's process interface or a
 * silent one. MakeImage, Pixel and Pixels write and read images with top-left row-major iterators,
 * and the Put helpers write endian-specific fixture fields. TempFolder, Run and ConvertToRGBA hand
 * written files to ImageMagick's convert so they can be read by a separate tool.
 */
#include "codec_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/image/iterate/image_iterator.h"
#include "library/imagecodec/image_load_job.h"
#include "library/imagecodec/image_save_job.h"

// The current environment, passed on to each spawned program.
extern char** environ;

// x265 keeps a few blocks of its encoder for good; they are no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265\n"; }

namespace codec_test {

// Counts every question. With stopAfter 1 the first answer is false and the second true; a
// negative stopAfter never stops.
bool RecordingProcess::IsToStop() {
    ++stopQuestions;
    return stopAfter >= 0 && stopQuestions > stopAfter;
}

LProcessResult Load(const Bytes& bytes, LImageCodecID codec, LImageBuffer& image, int* bitsPerPixel,
                    LProcessInterface* process) {
    LInputStreamBuffer stream;
    // A stream that cannot be opened fails with 2 before any job runs or any bit count is written.
    if (!stream.Open(bytes.data(), bytes.size())) return 2;
    LProcessInterfaceVoid quiet;
    LProcessImageLoad<LInputStreamBuffer> job(stream, codec, image);
    // Without a caller's interface, the silent one receives status, errors and stop questions.
    const LProcessResult result = Process(process != nullptr ? *process : quiet, job);
    // The bit count is taken from the job whatever the result, so failed loads report one too.
    if (bitsPerPixel != nullptr) *bitsPerPixel = job.GetBitsPerPixel();
    return result;
}

Bytes Save(const LImageBuffer& image, LImageCodecID codec, LProcessResult* result,
           const LImageEncodeSettings& settings, LProcessInterface* process) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LProcessInterfaceVoid quiet;
    LProcessImageSave<LOutputStreamByteArray> job(image, codec, settings, stream);
    const LProcessResult r = Process(process != nullptr ? *process : quiet, job);
    if (result != nullptr) *result = r;
    // The stream is closed before the array's contents are copied out.
    stream.Close();
    return Bytes(array.get(), array.get() + array.GetSize());
}

void ExpectLoads(const std::vector<LoadCase>& cases, LImageCodecID codec, int bitsPerPixel) {
    for (const LoadCase& c : cases) {
        LImageBuffer image;
        int bits = 0;
        EXPECT_EQ(Load(c.file, codec, image, &bits), LProcessResult(c.result)) << c.name;
        // Pixels and bit count are checked only for cases expected to load.
        if (c.result != 0) continue;
        EXPECT_EQ(Pixels(image), c.pixels) << c.name;
        if (bitsPerPixel >= 0) {
            EXPECT_EQ(bits, bitsPerPixel) << c.name;
        }
    }
}

void MakeImage(LImageBuffer& image, pixelformat_t format, int width, int height, uint32_t (*colour)(int, int)) {
    image.AllocateNewBuffer(LImageFormat(format, width, height));
    // The iterator scans rows from the top left, so y outer and x inner match its order; it
    // advances once per written pixel.
    LImageIterator it(image, kLImageScanRowsTopLeftToRight);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, it.Next()) it.Write(LPixelColour(colour(x, y)));
    }
}

uint32_t Pixel(const LImageBuffer& image, int x, int y) {
    LImageConstIterator it(image, kLImageScanRowsTopLeftToRight);
    // Seek places the same top-left scan at column x, row y.
    it.Seek(x, y);
    return it.Read().GetValue();
}

std::vector<uint32_t> Pixels(const LImageBuffer& image) {
    std::vector<uint32_t> pixels;
    for (LImageConstIterator it(image, kLImageScanRowsTopLeftToRight); it.IsValid(); it.Next()) {
        pixels.push_back(it.Read().GetValue());
    }
    return pixels;
}

void Put16LE(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32LE(Bytes& b, uint32_t v) {
    // Low half first, so 0x12345678 is written as 78 56 34 12.
    Put16LE(b, v & 0xFFFF);
    Put16LE(b, v >> 16);
}
void Put16BE(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void Put32BE(Bytes& b, uint32_t v) {
    // High half first, so 0x12345678 is written as 12 34 56 78.
    Put16BE(b, v >> 16);
    Put16BE(b, v & 0xFFFF);
}
void PutText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// a is taken by value, so the caller's first vector is left unchanged.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TempFolder::TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/imagecodec-XXXXXX";
    // mkdtemp replaces the XXXXXX in place; on failure m_path stays empty.
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // The error_code overload keeps a removal failure from throwing out of the destructor; an
    // empty path removes nothing.
    if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
}

Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty bytes; the extra parentheses keep the line from
    // parsing as a function declaration.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int Run(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be the program's full path; no file
    // actions or attributes are set.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // A failed wait or an exit by signal also gives -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

Bytes ConvertToRGBA(const Bytes& file, const std::string& format, int frame) {
    TempFolder folder;
    const std::string in = folder.File("in." + format);
    const std::string out = folder.File("out.rgba");
    WriteFile(in, file);
    // Debian's ImageMagick 6; /usr/local may hold something else of that name.
    const std::string image = format + ":" + in + "[" + std::to_string(frame) + "]";
    // Any non-zero exit, including -1 for a program that could not run, yields empty bytes.
    if (Run({"/usr/bin/convert", image, "-depth", "8", "rgba:" + out}) != 0) return {};
    return ReadFile(out);
}

}  // namespace codec_test
