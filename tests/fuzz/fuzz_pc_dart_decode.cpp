// PC Dart files rewritten as WAV files, and the AMR stream type taken from a
// file's first bytes: whatever the bytes, the rewrite succeeds exactly for
// files of at least the 1024-byte header, writes the 78-byte header and the
// data behind it unchanged, and the WAV reader then refuses the TrueSpeech
// data cleanly.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/soundfile/decoders/amr_decode.h"
#include "library/soundfile/decoders/pc_dart_decode.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* type = LAMRStreamType(data, size);
    Check(strcmp(type, "amr-nb") == 0 || strcmp(type, "amr-wb") == 0);

    const MemoryFile input(data, size);
    const MemoryFile output(nullptr, 0);
    LProcessInterfaceVoid process;
    LPCDartDecode job(input.Path(), output.Path());
    const LProcessResult result = Process(process, job);
    Check((result == 0) == (size >= kLPCDartHeaderBytes));
    if (result != 0) return 0;

    const size_t dataSize = size - kLPCDartHeaderBytes;
    std::vector<uint8_t> wav(kLPCDartWavHeaderBytes + dataSize + 1);
    const int descriptor = open(output.Path(), O_RDONLY | O_CLOEXEC);
    Check(descriptor >= 0);
    const ssize_t got = pread(descriptor, wav.data(), wav.size(), 0);
    close(descriptor);
    Check(got == ssize_t(kLPCDartWavHeaderBytes + dataSize));
    std::vector<uint8_t> header(kLPCDartWavHeaderBytes);
    LPCDartMakeWavHeader(header.data(), uint32_t(dataSize));
    Check(memcmp(wav.data(), header.data(), header.size()) == 0);
    Check(dataSize == 0 || memcmp(wav.data() + kLPCDartWavHeaderBytes, data + kLPCDartHeaderBytes, dataSize) == 0);

    const LSoundSource source = LWaveFile::OpenSource(output.Path());
    Check(source.GetErrorCode() == kLSoundErrorNotDecoded);
    return 0;
}
