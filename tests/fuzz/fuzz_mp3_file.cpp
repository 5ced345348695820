// MP3 files as the opener and the WAV reader hand them over: any bytes must
// open (or fail to) and play without crashing, hanging or touching memory
// outside the decoder's buffers; every sample is finite and within what the
// decoder's integers can hold, and a seek lands where it was asked to.
//
// The first byte chooses how the file is opened: by path with or without
// walking every frame, or as an open file at an offset (as inside a WAV
// file); the second and third give seek targets.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/mp3/mp3_file.h"
#include "library/soundfile/mp3/mp3_source.h"
#include "library/system/files/file_ref.h"

namespace {

// At most this many frames are read per input, so that a file claiming hours
// of sound cannot hang the run.
constexpr long long kMaxFrames = 60000;

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadAndCheck(LSoundSource& source, long long frames) {
    const int channels = source.GetChannels();
    std::vector<float> buffer(size_t(4096 * channels));
    for (long long done = 0; done < frames; done += 4096) {
        const long long n = frames - done < 4096 ? frames - done : 4096;
        source.Read(buffer.data(), n);
        for (long long i = 0; i < n * channels; ++i) {
            Check(std::isfinite(buffer[size_t(i)]));
            Check(std::fabs(buffer[size_t(i)]) <= 4096.0f);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const uint8_t seekA = data[1];
    const uint8_t seekB = data[2];
    data += 3;
    size -= 3;

    const int descriptor = memfd_create("fuzz_mp3_file", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(size == 0 || write(descriptor, data, size) == ssize_t(size));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);

    LSoundSource source;
    if ((mode & 3) == 3) {
        LSharedReadFile file(path);
        Check(file.IsOpen());
        file.Seek64(size == 0 ? 0 : (mode >> 2) % size);
        source = LSoundSource(new LMP3Source(file, true, true));
    } else {
        source = LMP3File::OpenSource(path, (mode & 1) != 0);
    }
    close(descriptor);

    const long long end = source.GetEndSample();
    // No tag makes the file last longer than its bytes hold at 8 kbit/s, 48
    // samples a byte at 48 kHz (a frame or two more while the length is an
    // estimate).
    Check(end <= 48 * (long long)size + 2 * 1152);
    // Nor does a tag size the frame index beyond the frames the bytes can
    // hold (24 bytes the smallest frame), twice over while it is an estimate.
    if (const auto* mp3 = dynamic_cast<const LMP3Source*>(source.get()))
        Check(mp3->GetFrameCache().GetEntryCount() <= 2 * ((long long)size / 24 + 2));
    ReadAndCheck(source, end > 0 && end < kMaxFrames ? end + 100 : 2000);
    if (end > 0) {
        for (const uint8_t fraction : {seekA, seekB}) {
            const long long target = end * fraction / 200 - 100;
            source.Seek(target);
            // A file that turns out to hold no frame at all ignores seeks.
            Check(source.GetPositionSample() == target || source.GetEndSample() <= 0);
            ReadAndCheck(source, 3000);
        }
    }
    return 0;
}
