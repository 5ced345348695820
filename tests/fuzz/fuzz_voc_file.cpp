// Creative Voice files: any bytes must open and play without crashing,
// hanging or touching memory outside the source's buffers, into finite
// samples; seeks land where asked.
//
// The first byte gives a seek target; the rest is the file.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/voc/voc_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const MemoryFile file(data + 1, size - 1);
    LSoundSource source = LVocFile::OpenSource(file.Path());
    // ADPCM with the step table reaches a little beyond 20 bits.
    const auto finite = [](float v) { return std::isfinite(v) && std::fabs(v) <= 1.01f; };
    const long long end = source.GetEndSample();
    ReadChecked(source, end < 20000 ? end + 100 : 20000, finite, source.Error());
    const long long target = end * data[0] / 200 - 50;
    source.Seek(target);
    Check(source.Error() || source.GetPositionSample() == (target < 0 ? 0 : target));
    ReadChecked(source, 1000, finite, source.Error());
    return 0;
}
