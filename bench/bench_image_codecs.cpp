// Image codecs on 4000 x 3000 images, each beside its peer in the same run:
// decoding BMP (24, 32 bits, RLE8), TGA (run-length coded), PNM (P6 of 8 and
// 16 bits) and PSD beside stb_image; encoding BMP and TGA beside
// stb_image_write; PNM and PSD beside ImageMagick's convert (its start-up on
// a 1 x 1 image taken off); PNG and JPEG through our jobs and the platform
// layer beside bare libpng and TurboJPEG calls. Ratios are ours / peer.
//
// stb_image reads no run-length BMP: its peer of the RLE8 decode is the same
// picture as an uncompressed 8-bit BMP.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>
#include <spawn.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/image_codecs_install.h"
#include "library/imagecodec/image_load_job.h"
#include "library/imagecodec/image_save_job.h"
#include "ratio_reporter.h"

// posix_spawn needs the current environment passed in explicitly, and RunSeconds passes this one
// so that convert starts with the same variables as the benchmark.
extern char** environ;

namespace {

using Bytes = std::vector<unsigned char>;
// Every image here is 4000 x 3000, which is 12 million pixels or 48 MB at 4 bytes a pixel. ToRGB,
// PhotoRGBA and the hand-built files all assume this size.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// One xorshift step with shifts 13, 17 and 5. Zero maps to zero, which is why Photo passes the
// pixel index plus 1.
uint32_t Noise(uint32_t x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// A photograph's kind of content: gradients with a little noise.
const LImageBuffer& Photo() {
    // Built on first call and never freed, so every benchmark and every input file shares one
    // buffer that lives until exit.
    static const LImageBuffer* image = [] {
        auto* made = new LImageBuffer(LImageFormat(kPixelFormatB8G8R8A8, kWidth, kHeight), true);
        for (int y = 0; y < kHeight; ++y) {
            unsigned char* row = made->GetData() + uint64_t(y) * made->GetWidthBytes();
            for (int x = 0; x < kWidth; ++x) {
                // The low 3 bits give noise n in 0..7. For example, at x = 2000, y = 1500 the
                // first two bytes are 127 + n, the third is 3500 * 255 / 7000 = 127 and the fourth
                // is 255 - n.
                const uint32_t n = Noise(uint32_t(y * kWidth + x + 1)) & 7;
                row[4 * x] = uint8_t(x * 255 / kWidth + n);
                row[4 * x + 1] = uint8_t(y * 255 / kHeight + n);
                row[4 * x + 2] = uint8_t((x + y) * 255 / (kWidth + kHeight));
                row[4 * x + 3] = uint8_t(255 - n);
            }
        }
        return made;
    }();
    return *image;
}

// Flat patches 16 pixels wide: runs for the run-length coders; colours of
// index i = (x / 16 + y / 4) % colours.
LImageBuffer* Patches(pixelformat_t format, int colours) {
    // The caller owns the returned buffer: Files deletes its copy, while PatchImage and
    // PaletteImage keep theirs for the process.
    auto* made = new LImageBuffer(LImageFormat(format, kWidth, kHeight), true);
    // Only B8G8R8A8 gets 4 bytes a pixel; any other format is written as 3.
    const int pixel = format == kPixelFormatB8G8R8A8 ? 4 : 3;
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = made->GetData() + uint64_t(y) * made->GetWidthBytes();
        for (int x = 0; x < kWidth; ++x) {
            // The index steps every 16 pixels across and every 4 rows down, giving runs of 16
            // equal pixels. For example, x = 35, y = 9 gives i = 2 + 2 = 4, written as bytes 164,
            // 28, 4.
            const uint32_t i = uint32_t((x / 16 + y / 4) % colours);
            row[pixel * x] = uint8_t(i * 41);
            row[pixel * x + 1] = uint8_t(i * 7);
            row[pixel * x + 2] = uint8_t(i);
            if (pixel == 4) row[pixel * x + 3] = 255;
        }
    }
    return made;
}

// Runs the save job into an in-memory array and copies the result into a vector that outlives the
// stream and array. The job's result is not checked here.
Bytes SaveOurs(const LImageBuffer& image, LImageCodecID codec, const LImageEncodeSettings& settings = {}) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LProcessInterfaceVoid process;
    LProcessImageSave<LOutputStreamByteArray> job(image, codec, settings, stream);
    Process(process, job);
    stream.Close();
    return Bytes(array.get(), array.get() + array.GetSize());
}

// Files passes 1 for the bmp24 input, while bmp32 uses the default settings.
LImageEncodeSettings BMPCode(int code) {
    LImageEncodeSettings settings;
    settings.bmp.pixelCode = code;
    return settings;
}

// An 8-bit BMP of 16 colours, uncompressed or run-length coded.
Bytes PaletteBMP(bool runLength) {
    Bytes data;
    // BMP stores the bottom row first, so rows are emitted from y = kHeight - 1 down to 0.
    for (int y = kHeight - 1; y >= 0; --y) {
        if (runLength) {
            // Encoded-mode pairs (count 16, index): 250 runs fill each 4000-pixel row, and the
            // index formula matches Patches with 16 colours.
            for (int x = 0; x < kWidth; x += 16) data.insert(data.end(), {16, uint8_t((x / 16 + y / 4) % 16)});
            // The 0, 0 escape ends a line. With it, each run-length row takes 250 * 2 + 2 = 502
            // bytes.
            data.insert(data.end(), {0, 0});
        } else {
            // 4000 bytes a row is already a multiple of 4, so uncompressed rows need no padding.
            for (int x = 0; x < kWidth; ++x) data.push_back(uint8_t((x / 16 + y / 4) % 16));
        }
    }
    // The 0, 1 escape ends the bitmap.
    if (runLength) data.insert(data.end(), {0, 1});
    Bytes file = {'B', 'M'};
    auto put32 = [&file](uint32_t v) {
        for (int i = 0; i < 4; ++i) file.push_back(uint8_t(v >> (8 * i)));
    };
    auto put16 = [&file](unsigned v) {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(v >> 8));
    };
    // The pixel data starts after the 14-byte file header, the 40-byte info header and the 16
    // four-byte palette entries, at offset 118.
    put32(uint32_t(14 + 40 + 64 + data.size()));
    put32(0);
    put32(14 + 40 + 64);
    put32(40);
    put32(kWidth);
    put32(kHeight);
    put16(1);
    put16(8);
    // The compression field is 1 (8-bit run-length) or 0 (uncompressed).
    put32(runLength ? 1 : 0);
    // These five fields are the image size, the two resolutions, the colours used and the
    // important colours. Only the colours-used field, at i == 3, is set to 16.
    for (int i = 0; i < 5; ++i) put32(i == 3 ? 16 : 0);
    // Grey entries stepping by 15 per channel: entry 15 is 15 * 0x0F0F0F = 0xE1E1E1.
    for (uint32_t i = 0; i < 16; ++i) put32(i * 0x0F0F0F);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes PPM16() {
    // A maximum value of 65535 makes each P6 sample two bytes, most significant first.
    std::string header = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n65535\n";
    Bytes file(header.begin(), header.end());
    const LImageBuffer& photo = Photo();
    file.reserve(file.size() + size_t(kWidth) * kHeight * 6);
    for (int y = 0; y < kHeight; ++y) {
        const unsigned char* row = photo.GetData() + uint64_t(y) * photo.GetWidthBytes();
        for (int x = 0; x < kWidth; ++x) {
            // Each sample's high byte is the photo channel, in R, G, B order from the B, G, R, A
            // buffer, and its low byte is x mod 256. For example, red 0x7F at x = 300 becomes
            // 0x7F2C.
            for (int c : {2, 1, 0}) file.insert(file.end(), {row[4 * x + c], uint8_t(x)});
        }
    }
    return file;
}

struct Inputs {
    Bytes bmp24, bmp32, rle8, pal8, tga, ppm8, ppm16, psd, png, jpeg;
};

// Files() is evaluated in OursDecode and StbDecode before LoadOurs or LoadStb enters its timed
// loop, so the one-off encoding of all inputs is not timed there.
const Inputs& Files() {
    static const Inputs* inputs = [] {
        // Registers our codecs before the first SaveOurs below uses them.
        LImageCodecsInstall();
        auto* made = new Inputs;
        made->bmp24 = SaveOurs(Photo(), kLImageCodecBMP, BMPCode(1));
        made->bmp32 = SaveOurs(Photo(), kLImageCodecBMP);
        made->rle8 = PaletteBMP(true);
        made->pal8 = PaletteBMP(false);
        // The TGA input is 3 bytes a pixel with 16-pixel runs for the run-length coder. It is
        // freed right after encoding.
        LImageBuffer* patches = Patches(kPixelFormatB8G8R8, 4096);
        made->tga = SaveOurs(*patches, kLImageCodecTGA);
        delete patches;
        made->ppm8 = SaveOurs(Photo(), kLImageCodecPPM);
        made->ppm16 = PPM16();
        made->psd = SaveOurs(Photo(), kLImageCodecPSD);
        made->png = SaveOurs(Photo(), kLImageCodecPNG);
        LImageEncodeSettings jpeg;
        jpeg.jpeg.quality = 90;
        made->jpeg = SaveOurs(Photo(), kLImageCodecJPEG, jpeg);
        return made;
    }();
    return *inputs;
}

// Each iteration builds a fresh image buffer, stream and job, so allocating the decoded image is
// part of the timed work, as it is for stb.
void LoadOurs(benchmark::State& state, const Bytes& file, LImageCodecID codec) {
    for (auto _ : state) {
        LImageBuffer image;
        LInputStreamBuffer stream;
        stream.Open(file.data(), file.size());
        LProcessInterfaceVoid process;
        LProcessImageLoad<LInputStreamBuffer> job(stream, codec, image);
        if (Process(process, job) != 0) state.SkipWithError("our decoder failed");
        benchmark::DoNotOptimize(image.GetData());
    }
}

void LoadStb(benchmark::State& state, const Bytes& file) {
    for (auto _ : state) {
        int w = 0, h = 0, n = 0;
        // Asking for 0 components keeps the file's own channel count in n instead of converting.
        unsigned char* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &n, 0);
        if (pixels == nullptr) state.SkipWithError(stbi_failure_reason());
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

// The member pointer lets one function serve every input while Files() is called outside the timed
// loop.
void OursDecode(benchmark::State& state, Bytes Inputs::*file, LImageCodecID codec) { LoadOurs(state, Files().*file, codec); }
void StbDecode(benchmark::State& state, Bytes Inputs::*file) { LoadStb(state, Files().*file); }
// BENCHMARK_CAPTURE names these "OursDecode/BMP24", "StbDecode/BMP24" and so on, which are the
// names main pairs up.
BENCHMARK_CAPTURE(OursDecode, BMP24, &Inputs::bmp24, kLImageCodecBMP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, BMP24, &Inputs::bmp24)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, BMP32, &Inputs::bmp32, kLImageCodecBMP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, BMP32, &Inputs::bmp32)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, BMPRLE8, &Inputs::rle8, kLImageCodecBMP)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, BMPRLE8, &Inputs::pal8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, TGARLE, &Inputs::tga, kLImageCodecTGA)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, TGARLE, &Inputs::tga)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, PPM8, &Inputs::ppm8, kLImageCodecPPM)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, PPM8, &Inputs::ppm8)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, PPM16, &Inputs::ppm16, kLImageCodecPPM)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, PPM16, &Inputs::ppm16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(OursDecode, PSD, &Inputs::psd, kLImageCodecPSD)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(StbDecode, PSD, &Inputs::psd)->Unit(benchmark::kMillisecond)->Iterations(3);

// Matches stb's write-callback signature and appends each chunk to the vector passed as context.
// PngWrite reuses it.
void AppendTo(void* context, void* data, int size) {
    auto* bytes = static_cast<Bytes*>(context);
    bytes->insert(bytes->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// stb takes R, G, B(, A) rows.
const Bytes& PhotoRGBA() {
    // Reorders the B, G, R, A photo into R, G, B, A rows with no padding, built once and kept
    // static.
    static const Bytes* rgba = [] {
        auto* made = new Bytes(size_t(kWidth) * kHeight * 4);
        const LImageBuffer& photo = Photo();
        for (int y = 0; y < kHeight; ++y) {
            const unsigned char* row = photo.GetData() + uint64_t(y) * photo.GetWidthBytes();
            unsigned char* out = made->data() + size_t(y) * kWidth * 4;
            for (int x = 0; x < kWidth; ++x) {
                out[4 * x] = row[4 * x + 2];
                out[4 * x + 1] = row[4 * x + 1];
                out[4 * x + 2] = row[4 * x];
                out[4 * x + 3] = row[4 * x + 3];
            }
        }
        return made;
    }();
    return *rgba;
}

// The encoded size, the bytes left where the stream wrote them.
size_t SavedSize(const LImageBuffer& image, LImageCodecID codec, const LImageEncodeSettings& settings = {}) {
    // Unlike SaveOurs, this skips the copy out and the Close, so the timed work is the encode and
    // the size is read straight from the array.
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LProcessInterfaceVoid process;
    LProcessImageSave<LOutputStreamByteArray> job(image, codec, settings, stream);
    Process(process, job);
    return size_t(array.GetSize());
}

void BM_OursEncodeBMP32(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SavedSize(Photo(), kLImageCodecBMP));
}
void BM_StbEncodeBMP32(benchmark::State& state) {
    for (auto _ : state) {
        Bytes out;
        stbi_write_bmp_to_func(AppendTo, &out, kWidth, kHeight, 4, PhotoRGBA().data());
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_OursEncodeBMP32)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StbEncodeBMP32)->Unit(benchmark::kMillisecond)->Iterations(2);

const LImageBuffer& PatchImage() {
    // 4096 is larger than the biggest index, 249 + 749 = 998, so the modulo never wraps here.
    static const LImageBuffer* image = Patches(kPixelFormatB8G8R8A8, 4096);
    return *image;
}
const LImageBuffer& PaletteImage() {
    // With 200 indices and 41 being odd, i * 41 mod 256 differs for every index, so the image
    // holds 200 distinct colours.
    static const LImageBuffer* image = Patches(kPixelFormatB8G8R8A8, 200);
    return *image;
}

// Assumes a kWidth x kHeight image of 4-byte B, G, R, A pixels. It drops alpha and returns packed
// R, G, B rows.
Bytes ToRGB(const LImageBuffer& image) {
    Bytes rgb(size_t(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        const unsigned char* row = image.GetData() + uint64_t(y) * image.GetWidthBytes();
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* out = rgb.data() + (size_t(y) * kWidth + x) * 3;
            out[0] = row[4 * x + 2];
            out[1] = row[4 * x + 1];
            out[2] = row[4 * x];
        }
    }
    return rgb;
}

// The TGA writer on true colour with runs, and on 200 colours (colour-mapped,
// where every pixel is looked up in the palette); stb writes run-length true
// colour for both.
void OursTGA(benchmark::State& state, const LImageBuffer& image) {
    for (auto _ : state) benchmark::DoNotOptimize(SavedSize(image, kLImageCodecTGA));
}
void StbTGA(benchmark::State& state, const LImageBuffer& image) {
    // The conversion runs once before the timed loop, so stb is timed only on its write.
    const Bytes rgb = ToRGB(image);
    for (auto _ : state) {
        Bytes out;
        stbi_write_tga_to_func(AppendTo, &out, kWidth, kHeight, 3, rgb.data());
        benchmark::DoNotOptimize(out.size());
    }
}
void BM_OursEncodeTGATrueColour(benchmark::State& state) { OursTGA(state, PatchImage()); }
void BM_StbEncodeTGATrueColour(benchmark::State& state) { StbTGA(state, PatchImage()); }
void BM_OursEncodeTGAPalette(benchmark::State& state) { OursTGA(state, PaletteImage()); }
void BM_StbEncodeTGAPalette(benchmark::State& state) { StbTGA(state, PaletteImage()); }
BENCHMARK(BM_OursEncodeTGATrueColour)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StbEncodeTGATrueColour)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OursEncodeTGAPalette)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StbEncodeTGAPalette)->Unit(benchmark::kMillisecond)->Iterations(2);

// ImageMagick: a run of convert, less its run on a 1 x 1 image.
std::string Scratch() {
    // mkdtemp replaces the XXXXXX in the writable string in place. On failure the folder name is
    // empty, and main then skips the cleanup.
    static const std::string folder = [] {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/bench-codecs-XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }();
    return folder;
}

// Times a child process from spawn to exit. It returns -1 if the spawn fails, or if the child is
// killed or exits with a nonzero status.
double RunSeconds(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    // posix_spawn takes non-const argument pointers. They point into the caller's strings, which
    // outlive the call.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must be a full path such as /usr/bin/convert.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ConvertSeconds(int width, int height, const std::string& format) {
    // The input file is named by width, so the 1 x 1 and full-size inputs each get written once
    // and reused by later calls.
    const std::string in = Scratch() + "/in-" + std::to_string(width) + ".rgb";
    if (!std::filesystem::exists(in)) {
        std::ofstream file(in, std::ios::binary);
        // The full-size input is the photo as raw RGB, and the 1 x 1 input is a single grey pixel
        // of value 128.
        const Bytes rgb = width == kWidth ? ToRGB(Photo()) : Bytes(size_t(width) * height * 3, 128);
        file.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    // Writing the input file above happens before RunSeconds starts its clock, so only convert's
    // run is timed. "rgb:" with -size and -depth 8 makes convert read the headerless bytes as
    // packed 8-bit RGB.
    return RunSeconds({"/usr/bin/convert", "-size", std::to_string(width) + "x" + std::to_string(height), "-depth", "8",
                       "rgb:" + in, format + ":" + Scratch() + "/out." + format});
}

void PeerConvert(benchmark::State& state, const std::string& format) {
    double startUp = 1e9;
    // Takes the fastest of three 1 x 1 runs as the start-up cost. A single failed run (-1) makes
    // the minimum negative, and each timed iteration is then skipped with an error.
    for (int i = 0; i < 3; ++i) startUp = std::min(startUp, ConvertSeconds(1, 1, format));
    for (auto _ : state) {
        const double seconds = ConvertSeconds(kWidth, kHeight, format);
        if (seconds < 0 || startUp < 0) state.SkipWithError("convert failed");
        // For example, a 0.90 s full-size run less 0.12 s start-up reports 0.78 s. The floor keeps
        // the manual time positive.
        state.SetIterationTime(std::max(seconds - startUp, 1e-6));
    }
}

// Ours writes the file too, as convert does.
void OursToFile(benchmark::State& state, LImageCodecID codec) {
    // One output path is reused and overwritten on each iteration.
    const std::string path = Scratch() + "/ours.out";
    for (auto _ : state) {
        // The clock spans opening, encoding and closing the file, to match convert's run, which
        // also writes its output file.
        const auto start = std::chrono::steady_clock::now();
        LOutputStreamFile stream;
        stream.Open(path.c_str());
        LProcessInterfaceVoid process;
        const LImageEncodeSettings settings;
        LProcessImageSave<LOutputStreamFile> job(Photo(), codec, settings, stream);
        if (Process(process, job) != 0) state.SkipWithError("our encoder failed");
        stream.Close();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_OursEncodePPM(benchmark::State& state) { OursToFile(state, kLImageCodecPPM); }
void BM_ConvertEncodePPM(benchmark::State& state) { PeerConvert(state, "ppm"); }
void BM_OursEncodePSD(benchmark::State& state) { OursToFile(state, kLImageCodecPSD); }
void BM_ConvertEncodePSD(benchmark::State& state) { PeerConvert(state, "psd"); }
BENCHMARK(BM_OursEncodePPM)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ConvertEncodePPM)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_OursEncodePSD)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ConvertEncodePSD)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// Bare libpng, with the transforms our adapter asks for.
struct PngMemory {
    // in is the encoded file and at is how far PngRead has read into it.
    const Bytes* in;
    size_t at;
};
// libpng calls this through its io pointer for each block it needs, and each call moves the cursor
// forward by length bytes.
void PngRead(png_structp png, png_bytep data, png_size_t length) {
    auto* m = static_cast<PngMemory*>(png_get_io_ptr(png));
    memcpy(data, m->in->data() + m->at, length);
    m->at += length;
}
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    AppendTo(png_get_io_ptr(png), data, int(length));
}
// Writes go to memory, so there is nothing to flush.
void PngFlush(png_structp) {}

void BM_OursDecodePNG(benchmark::State& state) { LoadOurs(state, Files().png, kLImageCodecPNG); }
void BM_LibpngDecodePNG(benchmark::State& state) {
    for (auto _ : state) {
        PngMemory memory{&Files().png, 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &memory, PngRead);
        png_read_info(png, info);
        // These transforms turn any PNG into 8-bit B, G, R rows with 0xFF alpha after them: 4
        // bytes a pixel, like our B8G8R8A8 output.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // This applies the transforms to info, so the rows read below are width * 4 bytes.
        png_read_update_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        // A new buffer each iteration, as our decoder makes a new image.
        auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(width) * height * 4));
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + size_t(y) * width * 4, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}
void BM_OursEncodePNG(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SavedSize(Photo(), kLImageCodecPNG));
}
void BM_LibpngEncodePNG(benchmark::State& state) {
    const LImageBuffer& photo = Photo();
    for (auto _ : state) {
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, PngWrite, PngFlush);
        // 8-bit RGBA with default compression and filters, no interlace.
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // png_set_bgr lets the photo's B, G, R, A rows go to png_write_row as they are, with no
        // copy.
        png_set_bgr(png);
        for (int y = 0; y < kHeight; ++y) png_write_row(png, photo.GetData() + uint64_t(y) * photo.GetWidthBytes());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.size());
    }
}
BENCHMARK(BM_OursDecodePNG)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LibpngDecodePNG)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OursEncodePNG)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibpngEncodePNG)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OursDecodeJPEG(benchmark::State& state) { LoadOurs(state, Files().jpeg, kLImageCodecJPEG); }
void BM_TurboJPEGDecodeJPEG(benchmark::State& state) {
    // The handle is created before the loop and reused, so its setup is not timed.
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        // A new image each time, as every decoder here makes one.
        auto* pixels = static_cast<unsigned char*>(std::malloc(size_t(kWidth) * kHeight * 4));
        Bytes& file = const_cast<Bytes&>(Files().jpeg);
        // A pitch of 0 means width times 4 bytes for BGRA. Passing the full width and height asks
        // for no scaling.
        if (tjDecompress2(handle, file.data(), file.size(), pixels, kWidth, 0, kHeight, TJPF_BGRA, 0) != 0) {
            state.SkipWithError("TurboJPEG failed");
        }
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    tjDestroy(handle);
}
void BM_OursEncodeJPEG(benchmark::State& state) {
    LImageEncodeSettings settings;
    settings.jpeg.quality = 90;
    for (auto _ : state) benchmark::DoNotOptimize(SavedSize(Photo(), kLImageCodecJPEG, settings));
}
void BM_TurboJPEGEncodeJPEG(benchmark::State& state) {
    // Like the decode, the compressor handle is made once outside the timed loop.
    tjhandle handle = tjInitCompress();
    const LImageBuffer& photo = Photo();
    for (auto _ : state) {
        unsigned char* out = nullptr;
        unsigned long size = 0;
        // With out set to null and size 0, TurboJPEG allocates the output itself. BGRX ignores the
        // fourth byte, and 4:2:0 at quality 90 matches the settings BM_OursEncodeJPEG passes.
        if (tjCompress2(handle, photo.GetData(), kWidth, int(photo.GetWidthBytes()), kHeight, TJPF_BGRX, &out, &size,
                        TJSAMP_420, 90, 0) != 0) {
            state.SkipWithError("TurboJPEG failed");
        }
        benchmark::DoNotOptimize(size);
        // The buffer TurboJPEG allocated is released with tjFree on each iteration.
        tjFree(out);
    }
    tjDestroy(handle);
}
BENCHMARK(BM_OursDecodeJPEG)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurboJPEGDecodeJPEG)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OursEncodeJPEG)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurboJPEGEncodeJPEG)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Three repetitions unless asked otherwise, each pair's runs interleaved at
// random so that both sides of a ratio meet the same load on a shared machine.
std::vector<char*> WithDefaults(int argc, char** argv) {
    // Static, because the returned vector holds pointers into these strings after the function
    // returns.
    static std::string repetitions = "--benchmark_repetitions=3";
    static std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> arguments(argv, argv + argc);
    auto given = [&](const std::string& flag) {
        // Matches only on the flag's name up to '=', so a given --benchmark_repetitions=5
        // suppresses the default of 3.
        const std::string name = flag.substr(0, flag.find('='));
        for (int i = 1; i < argc; ++i) {
            if (std::string(argv[i]).compare(0, name.size(), name) == 0) return true;
        }
        return false;
    };
    for (std::string* flag : {&repetitions, &interleaving}) {
        if (!given(*flag)) arguments.push_back(flag->data());
    }
    // A null entry after the last argument, as argv has. main counts it out of argc.
    arguments.push_back(nullptr);
    return arguments;
}

int main(int argc, char** argv) {
    // Freed blocks stay with the allocator for the next iteration, whichever
    // side ran before: the sides are timed on their work, not on fresh pages
    // from the system (slow on a virtual machine, and then depending on the
    // order of the runs).
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    std::vector<char*> arguments = WithDefaults(argc, argv);
    // From here on argc and argv point into the vector, which main keeps alive until it returns.
    argc = int(arguments.size()) - 1;
    argv = arguments.data();
    std::vector<std::pair<std::string, std::string>> pairs;
    // Each pair is (ours, peer), and each name must equal a registered benchmark name exactly,
    // such as "OursDecode/BMP24" from BENCHMARK_CAPTURE.
    for (const char* name : {"BMP24", "BMP32", "BMPRLE8", "TGARLE", "PPM8", "PPM16", "PSD"}) {
        pairs.emplace_back(std::string("OursDecode/") + name, std::string("StbDecode/") + name);
    }
    for (const char* name : {"EncodeBMP32", "EncodeTGATrueColour", "EncodeTGAPalette"}) {
        pairs.emplace_back(std::string("BM_Ours") + name, std::string("BM_Stb") + name);
    }
    pairs.emplace_back("BM_OursEncodePPM", "BM_ConvertEncodePPM");
    pairs.emplace_back("BM_OursEncodePSD", "BM_ConvertEncodePSD");
    pairs.emplace_back("BM_OursDecodePNG", "BM_LibpngDecodePNG");
    pairs.emplace_back("BM_OursEncodePNG", "BM_LibpngEncodePNG");
    pairs.emplace_back("BM_OursDecodeJPEG", "BM_TurboJPEGDecodeJPEG");
    pairs.emplace_back("BM_OursEncodeJPEG", "BM_TurboJPEGEncodeJPEG");
    const int result = RunPairs(argc, argv, pairs);
    std::error_code error;
    // The error_code overload reports failure through error instead of throwing, so cleanup cannot
    // change the result.
    if (!Scratch().empty()) std::filesystem::remove_all(Scratch(), error);
    return result;
}
