// Raw and VOX files under any settings: whatever the bytes and the settings,
// opening and playing must not crash, hang or touch memory outside the
// sources' buffers; samples are finite and seeks land where asked.
//
// The first byte chooses the codec (0..9, 9 being unknown), the second the
// channel count, the next two the sample rate ÷ 10, the fifth a seek target.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/raw/raw_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    LRawSettings settings(szDefaultRawAudioHeader, 44100, 1, kLRawCodecPCM16);
    settings.codec = data[0] % 10;
    settings.channels = data[1];
    settings.sampleRate = (data[2] | (data[3] << 8)) * 10;
    const MemoryFile file(data + 5, size - 5);
    LSoundSource source = LRawFile::OpenSource(file.Path(), settings);

    // Stored floats may be any value; every other encoding gives finite
    // samples. The shared error source of an unknown codec stays at 0.
    const bool floats = settings.codec == kLRawCodecFloat32 || settings.codec == kLRawCodecFloat32BigEndian;
    const auto accept = [floats](float v) { return floats || std::isfinite(v); };
    const bool anyPosition = source.GetErrorCode() == kLSoundErrorNoSource;
    ReadChecked(source, 1000, accept, anyPosition);
    ReadChecked(source, 3, accept, anyPosition);
    const long long target = source.GetEndSample() * data[4] / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target || anyPosition);
    ReadChecked(source, 777, accept, anyPosition);
    return 0;
}
