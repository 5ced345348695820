// FLAC files as the opener hands them over: any bytes must open (or fail to)
// and play without crashing, hanging or touching memory outside the
// decoder's buffers; every sample is finite, and a seek lands where it was
// asked to.
//
// The first two bytes give seek targets.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/flac/flac_file.h"

namespace {

// At most this many frames are read per input, so that a stream claiming
// hours of sound cannot hang the run.
constexpr long long kMaxFrames = 200000;

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadAndCheck(LSoundSource& source, long long frames) {
    const int channels = source.GetChannels();
    std::vector<float> buffer(size_t(4096 * channels));
    for (long long done = 0; done < frames; done += 4096) {
        const long long n = frames - done < 4096 ? frames - done : 4096;
        source.Read(buffer.data(), n);
        for (long long i = 0; i < n * channels; ++i) Check(std::isfinite(buffer[size_t(i)]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t seekA = data[0];
    const uint8_t seekB = data[1];
    data += 2;
    size -= 2;

    const int descriptor = memfd_create("fuzz_flac_file", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(size == 0 || write(descriptor, data, size) == ssize_t(size));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    LSoundSource source = LFLACFile::OpenSource(path);
    close(descriptor);

    const long long end = source.GetEndSample();
    ReadAndCheck(source, end > 0 && end < kMaxFrames ? end + 100 : 2000);
    if (end > 0 && end < kMaxFrames) {
        for (const uint8_t fraction : {seekA, seekB}) {
            const long long target = end * fraction / 200 - 100;
            source.Seek(target);
            Check(source.GetPositionSample() == target);
            ReadAndCheck(source, 3000);
        }
    }
    return 0;
}
