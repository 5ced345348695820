// GSM 06.10 data in both containers: any bytes must decode without crashing,
// hanging or touching memory outside the decoder's buffers, into finite
// samples; seeks land where asked.
//
// The first byte chooses the container (even: a ".gsm" file; odd: WAV data
// from an offset of the file, with the data size of the next two bytes,
// 0xFFFF standing for the rest of the file); the fourth gives a seek target.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "library/soundfile/gsm/gsm_source.h"
#include "library/system/files/file_ref.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadAndCheck(LSoundSource& source, long long frames) {
    std::vector<float> buffer(static_cast<size_t>(frames));
    const long long before = source.GetPositionSample();
    source.Read(buffer.data(), frames);
    // 16-bit values through the de-emphasis stay within 2^23 ÷ 2^19.
    for (const float v : buffer) Check(std::isfinite(v) && std::fabs(v) <= 16.0f);
    Check(source.GetPositionSample() == before + frames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint8_t mode = data[0];
    const unsigned dataSize = data[1] | (data[2] << 8);
    const uint8_t seek = data[3];
    data += 4;
    size -= 4;

    const int descriptor = memfd_create("fuzz_gsm_file", MFD_CLOEXEC);
    Check(descriptor >= 0);
    Check(size == 0 || write(descriptor, data, size) == ssize_t(size));
    char path[64];
    snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
    LSoundSource source;
    if ((mode & 1) == 0) {
        source = LGSMFile::OpenSource(path);
    } else {
        LSharedReadFile file(path);
        Check(file.IsOpen());
        file.Seek64(size == 0 ? 0 : (mode >> 1) % size);
        source = LGSMWaveOpenSource(file, dataSize == 0xFFFF ? 0xFFFFFFFFu : dataSize, 8000);
    }
    close(descriptor);

    const long long end = source.GetEndSample();
    ReadAndCheck(source, end < 20000 ? end + 100 : 20000);
    const long long target = end * seek / 200 - 50;
    source.Seek(target);
    Check(source.GetPositionSample() == target);
    ReadAndCheck(source, 1000);
    return 0;
}
