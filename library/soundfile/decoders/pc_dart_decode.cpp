/*
 * Rewrites a PC Dart file as a WAV file. The source header is skipped, a fixed 78-byte TrueSpeech
 * WAV header sized for the remaining bytes is written, and the data is copied through unchanged in
 * 32 KB blocks while progress is reported.
 */
#include "library/soundfile/decoders/pc_dart_decode.h"

#include <sys/stat.h>

#include <memory>

#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"

namespace {

constexpr size_t kBlockBytes = 32768;
constexpr uint16_t kFormatTrueSpeech = 34;
constexpr uint32_t kFormatBytes = 50;

// Little-endian, the byte order of every WAV field; each Put returns the position just after what
// it wrote.
unsigned char* Put16(unsigned char* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
    return at + 2;
}

unsigned char* Put32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
    return at + 4;
}

unsigned char* PutId(unsigned char* at, const char* id) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(id[i]);
    return at + 4;
}

}  // namespace

void LPCDartMakeWavHeader(unsigned char* header, uint32_t dataSize) {
    unsigned char* at = header;
    at = PutId(at, "RIFF");
    // The RIFF size counts everything after its own 8 bytes, which is 70 + dataSize.
    at = Put32(at, kLPCDartWavHeaderBytes - 8 + dataSize);
    at = PutId(at, "WAVE");
    at = PutId(at, "fmt ");
    // The 50 bytes are 16 for the common fields, 2 for the extra count, then 32 extra bytes (two
    // 16-bit values and 28 zeros); 12 + 8 + 50 + 8 = 78.
    at = Put32(at, kFormatBytes);
    at = Put16(at, kFormatTrueSpeech);
    at = Put16(at, 1);      // channels
    at = Put32(at, 8000);   // samples per second
    at = Put32(at, 1067);   // bytes per second
    at = Put16(at, 32);     // block align
    at = Put16(at, 1);      // bits per sample
    at = Put16(at, 32);     // extra bytes
    at = Put16(at, 1);
    at = Put16(at, 240);    // samples per block
    for (int i = 0; i < 28; ++i) *at++ = 0;
    at = PutId(at, "data");
    Put32(at, dataSize);
}

LProcessResult Process(LProcessInterface& process, LPCDartDecode& job) {
    process.SetStatus1("Loading Dart File");
    process.SetStatus2(job.input);
    process.SetProgress(0);
    LReadFile input(job.input, 1000);
    if (!input.IsOpen()) return 2;
    process.SetProgress(0.03);

    const uint64_t size = input.GetFileSizeBytes64();
    // The sizes must fit the WAV header's 32-bit fields.
    if (size < kLPCDartHeaderBytes || size - kLPCDartHeaderBytes > 0xFFFFFFFFull - kLPCDartWavHeaderBytes) return 2;
    const uint32_t dataSize = uint32_t(size - kLPCDartHeaderBytes);

    LWriteFile output(job.output);
    if (!output.IsOpen()) return 2;
    fchmod(output.GetFileHandle(), 0600);
    unsigned char header[kLPCDartWavHeaderBytes];
    LPCDartMakeWavHeader(header, dataSize);
    if (output.Write(header, sizeof header) != sizeof header) return 2;

    input.Seek64(kLPCDartHeaderBytes);
    const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockBytes]);
    uint64_t copied = 0;
    for (;;) {
        if (process.IsToStop()) return 1;
        const size_t got = input.Read(block.get(), kBlockBytes);
        if (got > 0 && output.Write(block.get(), got) != got) return 2;
        copied += got;
        // The first 0.1 of the bar covers opening the file and writing the header; a dataSize of 0
        // is replaced by 1 so there is no division by zero.
        process.SetProgress(0.1 + 0.9 * double(copied) / double(dataSize != 0 ? dataSize : 1));
        // A short read ends the copy. When the data is an exact multiple of the block size, one
        // more read that returns 0 ends it.
        if (got < kBlockBytes) break;
    }
    return 0;
}
