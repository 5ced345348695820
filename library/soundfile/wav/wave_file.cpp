/*
 * Opens WAV files for reading and makes PCM sinks for writing them. Reading walks the RIFF records
 * to a "RIFF"/"WAVE" one, then the chunk headers to "fmt " and "data". An extensible format is
 * mapped to its plain tag through the SubFormat GUID, and channels and rate are checked. The file,
 * left at the first data byte, then goes to a source chosen by format tag. For the A-law, µ-law,
 * IMA and GSM sources, sizes below kLWavStreamingMark are limited to the bytes the file holds. A
 * wrapper source deletes its file once it is destroyed.
 */
#include "library/soundfile/wav/wave_file.h"

#include <cstring>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/soundfile/adpcm/ima_sound_source.h"
#include "library/soundfile/gsm/gsm_source.h"
#include "library/soundfile/mp3/mp3_source.h"
#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/soundfile/wav/pcm_file_sink.h"
#include "library/soundfile/wav/pcm_file_source.h"
#include "library/soundfile/wav/wave_file_format.h"
#include "library/system/files/file_ref.h"

namespace {

// A rounded chunk size at or above this is taken as negative and ends the walk.
constexpr uint64_t kNegativeChunkSize = 0x80000000ull;
// An extensible chunk with fewer extra bytes than this is left with its tag and extra size as they
// are.
constexpr uint16_t kExtensibleMinExtra = 22;
// The SubFormat GUID lies at this offset of the "fmt " content.
constexpr size_t kSubFormatOffset = 24;

// KSDATAFORMAT_SUBTYPE_...: xxxxxxxx-0000-0010-8000-00AA00389B71.
GUID SubFormat(uint32_t tag) {
    return GUID{tag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
}

// Reads exactly count bytes, returning false when the file ends first, so a short header ends any
// walk that uses it.
bool ReadBytes(LSharedReadFile& file, void* out, size_t count) {
    size_t total = 0;
    while (total < count) {
        const size_t got = file.Read(static_cast<unsigned char*>(out) + total, count - total);
        if (got == 0) return false;
        total += got;
    }
    return true;
}

// Moves forward; false when that passes the end of the file.
bool Skip(LSharedReadFile& file, uint64_t bytes) {
    const uint64_t target = file.Tell64() + bytes;
    // A target equal to the file size is allowed, which leaves the file at its end.
    if (target > file.GetFileSizeBytes64()) return false;
    file.Seek64(target);
    return true;
}

// Reads chunk headers until one with this id; the file is left at its content.
bool FindChunk(LSharedReadFile& file, const char* id, uint32_t& size) {
    unsigned char header[kLWavChunkHeaderSize];
    while (ReadBytes(file, header, sizeof header)) {
        size = LWavGetUInt32(header + 4);
        if (memcmp(header, id, 4) == 0) return true;
        // Chunk contents are padded to an even length: a size of 5 skips 6 bytes.
        const uint64_t rounded = (uint64_t(size) + 1) & ~uint64_t(1);
        if (rounded >= kNegativeChunkSize) return false;
        if (!Skip(file, rounded)) return false;
    }
    return false;
}

bool FindRiffWave(LSharedReadFile& file) {
    unsigned char record[12];
    while (ReadBytes(file, record, sizeof record)) {
        if (memcmp(record, "RIFF", 4) == 0 && memcmp(record + 8, "WAVE", 4) == 0) return true;
        unsigned int size = LWavGetUInt32(record + 4);
        if (!LWavSkipToNextChunk(size)) return false;
        if (!Skip(file, size)) return false;
    }
    return false;
}

void MapExtensible(LWavFormatChunk& format, const unsigned char* content, uint32_t contentSize) {
    if (format.formatTag != kLWaveFormatExtensible || format.extraSize < kExtensibleMinExtra) return;
    // The extra size is cleared even when no SubFormat below matches.
    format.extraSize = 0;
    // A chunk too short to hold the SubFormat keeps the extensible tag.
    if (contentSize < kSubFormatOffset + 16) return;
    const GUID subFormat = LWavGetGUID(content + kSubFormatOffset);
    // Only these five subtypes are mapped; any other keeps the extensible tag, which
    // OpenDataSource rejects as a codec error.
    for (uint16_t tag : {kLWaveFormatPCM, kLWaveFormatIEEEFloat, kLWaveFormatALaw, kLWaveFormatMuLaw,
                         kLWaveFormatMSADPCM}) {
        if (subFormat == SubFormat(tag)) {
            format.formatTag = tag;
            return;
        }
    }
}

// The data size limited to what the file holds after the data's first byte,
// unless the size marks a file still being written.
uint32_t DataSizeInFile(LSharedReadFile& file, uint32_t dataSize) {
    if (dataSize >= kLWavStreamingMark) return dataSize;
    const uint64_t size = file.GetFileSizeBytes64();
    const uint64_t offset = file.Tell64();
    const uint64_t available = size > offset ? size - offset : 0;
    // Example: a 1000-byte file with data starting at offset 44 and a stored size of 2000 gives
    // 956.
    return available < dataSize ? uint32_t(available) : dataSize;
}

LSoundSource OpenDataSource(LSharedReadFile& file, const LWavFormatChunk& format, uint32_t dataSize) {
    const int rate = int(format.sampleRate);
    const auto channels = static_cast<unsigned char>(format.channels);
    switch (format.formatTag) {
        case kLWaveFormatPCM:
            // Up to 8 bits is unsigned 8-bit and 9 to 16 is signed 16-bit. PCM gets the stored
            // size unchanged because its source limits each chunk to the file itself.
            if (format.bitsPerSample <= 8) return LSoundSource(new LSRCPCMFile<LSFU8>(file, rate, channels, dataSize));
            if (format.bitsPerSample <= 16) return LSoundSource(new LSRCPCMFile<LSF16>(file, rate, channels, dataSize));
            return LSoundSource(kLSoundErrorCodec);
        case kLWaveFormatALaw:
            return LSoundSource(
                new LRawFileDataSoundSource<LSFALAW>(file, rate, channels, DataSizeInFile(file, dataSize)));
        case kLWaveFormatMuLaw:
            return LSoundSource(
                new LRawFileDataSoundSource<LSFULAW>(file, rate, channels, DataSizeInFile(file, dataSize)));
        case kLWaveFormatTrueSpeech:
        case kLWaveFormatG726:
            // These tags are recognised but have no decoder here.
            return LSoundSource(kLSoundErrorNotDecoded);
        case kLWaveFormatMP3:
            // The MP3 source takes over the file at the data's first byte and
            // walks every frame at once, so its length is exact.
            return LSoundSource(new LMP3Source(file, true, true));
        case kLWaveFormatIMAADPCM:
            return LIMAWaveOpenSource(file, DataSizeInFile(file, dataSize), rate, channels, format.blockAlign);
        case kLWaveFormatGSM610:
            return LGSMWaveOpenSource(file, DataSizeInFile(file, dataSize), rate);
        default:
            return LSoundSource(kLSoundErrorCodec);
    }
}

}  // namespace

bool LWavReadFormat(LSharedReadFile& file, LWavFormatChunk& format, bool mapExtensible) {
    if (!FindRiffWave(file)) return false;
    uint32_t size = 0;
    if (!FindChunk(file, "fmt ", size)) return false;
    // The size bounds keep a corrupt chunk from causing a huge allocation.
    if (size < LWaveFile::kMinFormatSize || size > LWaveFile::kMaxFormatSize) return false;
    std::vector<unsigned char> content(size);
    if (!ReadBytes(file, content.data(), size)) return false;
    const unsigned char* p = content.data();
    format.formatTag = LWavGetUInt16(p);
    format.channels = LWavGetUInt16(p + 2);
    format.sampleRate = LWavGetUInt32(p + 4);
    format.bytesPerSecond = LWavGetUInt32(p + 8);
    format.blockAlign = LWavGetUInt16(p + 12);
    format.bitsPerSample = LWavGetUInt16(p + 14);
    // The extra-size field exists only in chunks of 18 bytes or more; shorter ones count as having
    // none.
    format.extraSize = size >= 18 ? LWavGetUInt16(p + 16) : 0;
    if (mapExtensible) MapExtensible(format, p, size);
    // The pad byte after an odd-sized chunk is skipped so the next chunk header is read from where
    // it really starts.
    if (LRiffDataNeedsPadByte(size)) Skip(file, 1);
    return true;
}

bool LWavFindData(LSharedReadFile& file, uint32_t& dataSize) {
    // The search goes on from the file's current position, after "fmt ", and leaves the file at
    // the data's first byte.
    return FindChunk(file, "data", dataSize);
}

LSoundSource LWaveFile::OpenSource(const char* path) {
    LSharedReadFile file(path);
    if (!file.IsOpen()) return LSoundSource(kLSoundErrorOpenFile);
    LWavFormatChunk format;
    uint32_t dataSize = 0;
    // The format chunk must come before the data chunk, because the data search starts where the
    // format read stopped.
    if (!LWavReadFormat(file, format, true) || !LWavFindData(file, dataSize)) return LSoundSource(kLSoundErrorFormat);
    // The channel count has to fit in the unsigned char the sources take.
    if (format.channels < 1 || format.channels > 255) return LSoundSource(kLSoundErrorFormat);
    if (format.sampleRate < 1 || format.sampleRate > kMaxSampleRate) return LSoundSource(kLSoundErrorFormat);
    return OpenDataSource(file, format, dataSize);
}

LSoundSource LWaveFile::OpenSourceDeletingFileWhenClosed(const char* path) {
    // Even an error source is wrapped, so the file is still deleted when the wrapper goes.
    return LSoundSource(new LWavSourceDeleteWhenClosed(OpenSource(path), path));
}

LSoundSink LWaveFile::OpenSinkPCM(const char* path, int sampleRate, unsigned char channels, unsigned short bits,
                                  long long startFrame) {
    if (bits <= 8) return LSoundSink(new LSNKPCMFile<LSFU8>(path, sampleRate, channels, startFrame));
    if (bits <= 16) return LSoundSink(new LSNKPCMFile<LSF16>(path, sampleRate, channels, startFrame));
    // Bit depths above 16 give an empty sink.
    return LSoundSink();
}

LWavSourceDeleteWhenClosed::LWavSourceDeleteWhenClosed(const LSoundSource& source, const char* path)
    : LSoundSourceBase(source.GetSampleRate(), source.GetChannels(), kLSoundPeakUnbounded), m_source(source) {
    // The wrapper reports the same error as the source it holds.
    SetError(source.GetErrorCode());
    tstrlcpy(m_path, path, sizeof m_path);
}

LWavSourceDeleteWhenClosed::~LWavSourceDeleteWhenClosed() {
    // The wrapped source holds the file open: it goes first.
    m_source.Close();
    LFile::DeleteFile(m_path);
}
