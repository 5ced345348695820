// Raw and VOX files under any settings: whatever the bytes and the settings,
// opening and playing must not crash, hang or touch memory outside the
// sources' buffers; samples are finite and seeks land where asked.
//
// The first byte chooses the codec (0..9, 9 being unknown), the second the
// channel count, the next two the sample rate ÷ 10, the fifth a seek target.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/raw/raw_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Stored floats may be any value; every other encoding gives finite samples.
// The shared error source of an unknown codec keeps position 0.
void ReadAndCheck(LSoundSource& source, long long frames, bool floats) {
    const int channels = source.GetChannels();
    std::vector<float> buffer(static_cast<size_t>(frames * channels));
    const long long before = source.GetPositionSample();
    source.Read(buffer.data(), frames);
    for (const float v : buffer) Check(floats || std::isfinite(v));
    Check(source.GetPositionSample() == before + frames || source.GetErrorCode() == kLSoundErrorNoSource);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    LRawSettings settings(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    settings.codec = data[0] % 10;
    settings.channels = data[1];
    settings.sampleRate = (data[2] | (data[3] << 8)) * 10;
    const uint8_t seek = data[4];
    data += 5;
    size -= 5;

    const int descriptor = memfd_create("fuzz_raw_file", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(size == 0 || write(descriptor, data, size) == ssize_t(size));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    LSoundSource source = LRawFile::OpenSource(path, settings);
    close(descriptor);

    const long long end = source.GetEndSample();
    const bool floats = settings.codec == kLRawCodecFloat32 || settings.codec == kLRawCodecFloat32BigEndian;
    ReadAndCheck(source, 1000, floats);
    ReadAndCheck(source, 3, floats);
    const long long target = end * seek / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target || source.GetErrorCode() == kLSoundErrorNoSource);
    ReadAndCheck(source, 777, floats);
    return 0;
}
