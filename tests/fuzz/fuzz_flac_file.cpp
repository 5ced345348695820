// FLAC files as the opener hands them over: any bytes must open (or fail to)
// and play without crashing, hanging or touching memory outside the
// decoder's buffers; every sample is finite, and a seek lands where it was
// asked to.
//
// The first two bytes give seek targets.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/flac/flac_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

namespace {

// At most this many frames are read per input, so that a stream claiming
// hours of sound cannot hang the run.
constexpr long long kMaxFrames = 200000;

bool Finite(float v) {
    return std::isfinite(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const MemoryFile file(data + 2, size - 2);
    LSoundSource source = LFLACFile::OpenSource(file.Path());
    const long long end = source.GetEndSample();
    // An error source stays at position 0.
    ReadChecked(source, end > 0 && end < kMaxFrames ? end + 100 : 2000, Finite, source.Error());
    if (end > 0 && end < kMaxFrames) {
        for (const uint8_t fraction : {data[0], data[1]}) {
            const long long target = end * fraction / 200 - 100;
            source.Seek(target);
            Check(source.GetPositionSample() == target);
            ReadChecked(source, 3000, Finite);
        }
    }
    return 0;
}
