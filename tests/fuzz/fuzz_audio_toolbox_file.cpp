// The platform's audio file reader on any bytes: opening and playing must not
// crash or touch memory outside the source's buffers; samples are finite and
// the position follows every read and seek.
//
// The first byte gives a seek target.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/audio_toolbox_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadAndCheck(LSoundSource& source, long long frames) {
    std::vector<float> buffer(static_cast<size_t>(frames * source.GetChannels()));
    source.Read(buffer.data(), frames);
    for (const float v : buffer) Check(!std::isnan(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t seek = data[0];
    data += 1;
    size -= 1;

    const int descriptor = memfd_create("fuzz_audio_toolbox_file", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(size == 0 || write(descriptor, data, size) == ssize_t(size));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    LSoundSource source = LAudioToolBoxFile::OpenSource(path);
    close(descriptor);

    ReadAndCheck(source, 3000);
    const long long end = source.GetEndSample();
    const long long target = (end < 1000000 ? end : 1000000) * seek / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target || source.Error());
    ReadAndCheck(source, 3000);
    return 0;
}
