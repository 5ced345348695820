// WAV files from anywhere: any input must open as a source or as an error
// source without crashing, hanging or touching memory outside its buffers; an
// open source must deliver finite samples within its declared peak for every
// frame asked for, before, inside and past its data; the format loader and
// the codec name must cope with the same bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/gsm/gsm_source.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/soundfile/wav/wave_format_ex.h"

namespace {

constexpr long long kMaxFramesRead = 20000;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Reads frames and checks every sample; the last sample after the block is a
// guard that must stay untouched.
void ReadChecked(LSoundSource& source, long long frames, float peak) {
    const size_t channels = source.GetChannels();
    std::vector<float> out(size_t(frames) * channels + 1, 12345.0f);
    const long long before = source.GetPositionSample();
    source.Read(out.data(), frames);
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        Check(std::isfinite(out[i]));
        Check(std::fabs(out[i]) <= peak * 1.0001f + 1e-6f);
    }
    Check(out.back() == 12345.0f);
    Check(source.GetPositionSample() == before + frames);
}

void Exercise(const char* path) {
    LSoundSource source = LWaveFile::OpenSource(path);
    if (source.IsOpen()) {
        Check(source.GetChannels() >= 1);
        Check(source.GetSampleRate() >= 1 && source.GetSampleRate() <= 196000);
        // Float encodings do not reach here, so full scale bounds every
        // sample, but for GSM, whose synthesis of damaged frames overshoots
        // (16-bit values through the de-emphasis stay within 16).
        const bool gsm = dynamic_cast<LGSMWaveSource*>(source.get()) != nullptr;
        const float peak = gsm ? 16.0f : 1.0f + 1.0f / 127.0f;
        long long end = source.GetEndSample();
        Check(end >= 0);
        if (end > kMaxFramesRead) end = kMaxFramesRead;
        for (long long done = 0; done < end + 100;) {
            const long long n = end + 100 - done < 4096 ? end + 100 - done : 4096;
            ReadChecked(source, n, peak);
            done += n;
        }
        source.Seek(-50);
        ReadChecked(source, 100, peak);
        source.Seek(end / 2);
        ReadChecked(source, 10, peak);
    }
    LWaveFormatEx format;
    format.Load(path);
    char name[260];
    LGetWaveFileCodecName(name, path);
    Check(name[0] != '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader opens files by path: the input lives in a memory file.
    const int fd = memfd_create("fuzz_wave", MFD_CLOEXEC);
    if (fd < 0) return 0;
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) break;
        written += size_t(n);
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    Exercise(path);
    close(fd);
    return 0;
}
