// MOH files: any bytes must decode without crashing, hanging or touching
// memory outside the decoder's buffers, into 16-bit samples; seeks land where
// asked, and no part file is left behind.
//
// The first byte gives a seek target; the rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/moh/moh_source.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const MemoryFile file(data + 1, size - 1);
    LSoundSource source = LMOHSource::OpenSource(file.Path());
    const auto sample = [](float v) { return std::isfinite(v) && std::fabs(v) <= 32768.0f / 32767.0f; };
    const long long end = source.GetEndSample();
    // The concatenation's position stops at its end.
    ReadChecked(source, end < 20000 ? end + 100 : 20000, sample, true);
    const long long target = end * data[0] / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target);
    ReadChecked(source, 1000, sample, true);
    return 0;
}
