// The layer III frame decoder: the input becomes the bodies of frames behind
// well-formed headers, so that every input reaches side information, the bit
// reservoir, scale factors, Huffman decoding, the stereo stage and synthesis.
// Decoding must not crash, hang or touch memory outside its buffers, and
// every sample must be finite and within what the decoder's integers hold.
//
// The first byte chooses the stream's version, sampling rate, bit rate and
// mode; each frame's first body byte picks its mode extension.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "library/soundfile/mp3/mp3_source.h"

namespace {

struct Stream {
    uint8_t versionBits;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    uint8_t bitRateIndex;
    uint8_t rateIndex;
};

constexpr Stream kStreams[] = {
    {3, 9, 0},   // MPEG-1 128 kbit/s 44.1 kHz
    {3, 1, 2},   // MPEG-1 32 kbit/s 32 kHz: small frames, a deep reservoir
    {3, 14, 1},  // MPEG-1 320 kbit/s 48 kHz
    {2, 8, 0},   // MPEG-2 64 kbit/s 22.05 kHz
    {2, 1, 1},   // MPEG-2 8 kbit/s 24 kHz
    {0, 4, 2},   // MPEG-2.5 32 kbit/s 8 kHz
    {0, 2, 0},   // MPEG-2.5 16 kbit/s 11.025 kHz
};

void Check(bool condition) {
    if (!condition) std::abort();
}

int FrameLength(const Stream& stream) {
    static const int kMpeg1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kMpeg2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = stream.versionBits == 3;
    const int shift = mpeg1 ? 0 : (stream.versionBits == 2 ? 1 : 2);
    const int bitRate = 1000 * (mpeg1 ? kMpeg1 : kMpeg2)[stream.bitRateIndex];
    return (mpeg1 ? 144 : 72) * bitRate / (kRates[stream.rateIndex] >> shift);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Stream& stream = kStreams[data[0] % std::size(kStreams)];
    const uint8_t mode = (data[0] >> 3) & 3;
    data += 1;
    size -= 1;

    const size_t body = size_t(FrameLength(stream)) - 4;
    std::vector<uint8_t> file;
    for (size_t at = 0; at < size && file.size() < 400000; at += body) {
        const uint8_t extension = data[at] & 3;
        file.push_back(0xFF);
        file.push_back(uint8_t(0xE0 | (stream.versionBits << 3) | 0x02 | 0x01));  // layer III, no CRC
        file.push_back(uint8_t((stream.bitRateIndex << 4) | (stream.rateIndex << 2)));
        file.push_back(uint8_t((mode << 6) | (extension << 4)));
        for (size_t i = 0; i < body; ++i) file.push_back(at + i < size ? data[at + i] : 0);
    }

    const int descriptor = memfd_create("fuzz_mp3_frames", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(write(descriptor, file.data(), file.size()) == ssize_t(file.size()));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    LSoundSource source(new LMP3Source(path, false, true));
    close(descriptor);

    const int channels = source.GetChannels();
    const long long end = source.GetEndSample();
    std::vector<float> buffer(size_t(4096 * channels));
    for (long long done = 0; done < end + 1000 && done < 400000; done += 4096) {
        source.Read(buffer.data(), 4096);
        for (float v : buffer) {
            Check(std::isfinite(v));
            Check(std::fabs(v) <= 4096.0f);
        }
    }
    return 0;
}
