// AIFF and AIFF-C files: any bytes must open and play without crashing,
// hanging or touching memory outside the sources' buffers; seeks land where
// asked. Stored floats may be any value, so samples are not checked.
//
// The first byte gives a seek target; the rest is the file.
#include <cstddef>
#include <cstdint>

#include "library/soundfile/aiff/aif_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const MemoryFile file(data + 1, size - 1);
    LSoundSource source = LAifFile::OpenSource(file.Path());
    const auto any = [](float) { return true; };
    const long long end = source.GetEndSample();
    ReadChecked(source, end < 20000 ? end + 100 : 20000, any, source.Error());
    const long long target = end * data[0] / 200 - 50;
    source.Seek(target);
    Check(source.Error() || source.GetPositionSample() == target);
    ReadChecked(source, 1000, any, source.Error());
    return 0;
}
