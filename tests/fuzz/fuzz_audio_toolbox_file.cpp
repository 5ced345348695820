// The platform's audio file reader on any bytes: opening and playing must not
// crash or touch memory outside the source's buffers; samples are numbers and
// the position follows every seek.
//
// The first byte gives a seek target.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/audio_toolbox_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

namespace {

bool Number(float v) {
    return !std::isnan(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const MemoryFile file(data + 1, size - 1);
    LSoundSource source = LAudioToolBoxFile::OpenSource(file.Path());
    // A read that the platform refuses keeps the position.
    ReadChecked(source, 3000, Number, true);
    const long long end = source.GetEndSample();
    const long long target = (end < 1000000 ? end : 1000000) * data[0] / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target || source.Error());
    ReadChecked(source, 3000, Number, true);
    return 0;
}
