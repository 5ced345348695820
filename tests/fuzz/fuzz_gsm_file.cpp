// GSM 06.10 data in both containers: any bytes must decode without crashing,
// hanging or touching memory outside the decoder's buffers, into finite
// samples; seeks land where asked.
//
// The first byte chooses the container (even: a ".gsm" file; odd: WAV data
// from an offset of the file, with the data size of the next two bytes,
// 0xFFFF standing for the rest of the file); the fourth gives a seek target.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/soundfile/gsm/gsm_source.h"
#include "library/system/files/file_ref.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

namespace {

// 16-bit values through the de-emphasis stay within 2^23 ÷ 2^19.
bool InRange(float v) {
    return std::isfinite(v) && std::fabs(v) <= 16.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t mode = data[0];
    const unsigned dataSize = data[1] | (data[2] << 8);
    const MemoryFile memory(data + 4, size - 4);
    LSoundSource source;
    if ((mode & 1) == 0) {
        source = LGSMFile::OpenSource(memory.Path());
    } else {
        LSharedReadFile file(memory.Path());
        Check(file.IsOpen());
        file.Seek64(size == 4 ? 0 : (mode >> 1) % (size - 4));
        source = LGSMWaveOpenSource(file, dataSize == 0xFFFF ? 0xFFFFFFFFu : dataSize, 8000);
    }
    const long long end = source.GetEndSample();
    ReadChecked(source, end < 20000 ? end + 100 : 20000, InRange);
    const long long target = end * data[3] / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target);
    ReadChecked(source, 1000, InRange);
    return 0;
}
