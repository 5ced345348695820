/*
 * Opens AIFF and AIFF-C files by walking their big-endian chunk list. It reads the 12-byte FORM
 * header, then the COMM chunk for channels, sample size, rate and compression type, then the SSND
 * chunk, and leaves the file at the first sample. OpenSource chooses a raw sample reader by form
 * type, compression type and sample size, and hands it the same file at that position with the
 * data length. IMA4 data is opened again by path through the platform reader. AIFFOpenHeader has
 * to run before a raw source is built, because that source reads from wherever the header parse
 * leaves the file.
 */
#include "library/soundfile/aiff/aif_file.h"

#include <cstring>

#include "library/foundation/byte_order.h"

#include "library/soundfile/audio_toolbox_file.h"
#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/soundfile/sample_formats.h"

namespace {

// The id keeps its four bytes in file order, so it compares equal to AiffId of the same text; only
// the size is byte-swapped.
bool ReadChunkHeader(LReadFileRef& file, AiffCHUNKHeader& header) {
    unsigned char bytes[8];
    if (file.Read(bytes, sizeof bytes) != sizeof bytes) return false;
    memcpy(&header.id, bytes, 4);
    header.size = LReadBigEndian<uint32_t>(bytes + 4);
    return true;
}

// Chunks are padded to an even size.
void SkipChunkContent(LReadFileRef& file, uint32_t size) {
    // Example: a 7-byte chunk skips 8 bytes. Adding in 64 bits keeps a size of 0xFFFFFFFF from
    // wrapping round to 0.
    file.SeekOffset64(int64_t(size) + (size & 1));
}

bool IsType(const char* type, const char* name) {
    return memcmp(type, name, 4) == 0;
}

template <class T>
LSoundSource RawSource(LReadFile& file, int rate, unsigned char channels, uint32_t dataSize) {
    return LSoundSource(new LRawFileDataSoundSource<T>(file, rate, channels, dataSize));
}

// The source of the integer encodings, by sample size.
template <class T8, class T16, class T24, class T32>
LSoundSource IntegerSource(LReadFile& file, int bits, int rate, unsigned char channels, uint32_t dataSize) {
    // Sizes other than 8, 16, 24 and 32 bits give error source 7 and no reader.
    switch (bits) {
        case 8: return RawSource<T8>(file, rate, channels, dataSize);
        case 16: return RawSource<T16>(file, rate, channels, dataSize);
        case 24: return RawSource<T24>(file, rate, channels, dataSize);
        case 32: return RawSource<T32>(file, rate, channels, dataSize);
        default: return LSoundSource(kLSoundErrorNotDecoded);
    }
}

}  // namespace

bool AIFFFindChunk(LReadFileRef& file, AiffCHUNKHeader* header, unsigned int id) {
    while (ReadChunkHeader(file, *header)) {
        if (header->id == id) return true;
        // A size with its top bit set ends the search with false instead of seeking by it.
        if (int32_t(header->size) < 0) return false;
        SkipChunkContent(file, header->size);
    }
    return false;
}

int AIFFOpenHeader(LReadFile& file, AiffFormHeader& form, AiffCOMMHeader& comm, AiffSSNDHeader& ssnd) {
    unsigned char bytes[AiffCOMMHeader::kMaxContent];
    // A short first read is format error 3 when the file is open, and open error 4 when it is not.
    if (file.Read(bytes, 12) != 12) return file.IsOpen() ? kLSoundErrorFormat : kLSoundErrorOpenFile;
    memcpy(form.id, bytes, 4);
    form.size = LReadBigEndian<uint32_t>(bytes + 4);
    memcpy(form.type, bytes + 8, 4);
    // The form must be "FORM" with type "AIFF" or "AIFC"; only "AIFC" marks data that carries a
    // compression type.
    const bool compressed = IsType(form.type, "AIFC");
    if (!IsType(form.id, "FORM") || (!compressed && !IsType(form.type, "AIFF"))) return kLSoundErrorFormat;
    if (!AIFFFindChunk(file, &comm.header, AiffId("COMM"))) return kLSoundErrorFormat;

    const uint32_t size = comm.header.size;
    // Plain AIFF reads only the 18 field bytes and skips any extra. AIFF-C reads the whole chunk,
    // which must fit the 282-byte buffer. Example: a plain size of 20 reads 18 and skips 2; an
    // AIFF-C size of 23 reads 23 and skips only the pad byte.
    if (compressed && size > AiffCOMMHeader::kMaxContent) return kLSoundErrorFormat;
    const uint32_t wanted = !compressed && size > AiffCOMMHeader::kPlainContent ? AiffCOMMHeader::kPlainContent : size;
    // Zeroing first means that for plain AIFF, or a short AIFF-C chunk, compressionType and
    // compressionName are zero past what was read.
    memset(bytes, 0, sizeof bytes);
    // A chunk under 18 bytes lacks the plain fields and is rejected even when it was read in full.
    if (file.Read(bytes, wanted) != wanted || wanted < AiffCOMMHeader::kPlainContent) return kLSoundErrorFormat;
    // What was not read of the chunk, and its pad byte, lies before "SSND".
    file.SeekOffset64(int64_t(size - wanted) + (size & 1));

    comm.channels = LReadBigEndian<uint16_t>(bytes);
    comm.sampleFrames = LReadBigEndian<uint32_t>(bytes + 2);
    comm.sampleSize = LReadBigEndian<uint16_t>(bytes + 6);
    memcpy(comm.sampleRate, bytes + 8, 10);
    memcpy(comm.compressionType, bytes + 18, 4);
    memcpy(comm.compressionName, bytes + 22, sizeof comm.compressionName);

    if (!AIFFFindChunk(file, &ssnd.header, AiffId("SSND"))) return kLSoundErrorFormat;
    if (file.Read(bytes, 8) != 8) return kLSoundErrorFormat;
    ssnd.offset = LReadBigEndian<uint32_t>(bytes);
    ssnd.blockSize = LReadBigEndian<uint32_t>(bytes + 4);
    // The data size leaves out the offset and block-size words just read.
    ssnd.dataSize = ssnd.header.size >= 8 ? ssnd.header.size - 8 : 0;
    return 0;
}

unsigned int LConvert80to32(const unsigned char* extended) {
    uint32_t mantissa = LReadBigEndian<uint32_t>(extended + 2);
    // Example: 44100 is stored with exponent byte 0x0E and top mantissa word 0xAC440000. The shift
    // is 30 − 14 = 16, and the loop leaves 0xAC44, which is 44100, with last 0.
    const unsigned shift = (30u - extended[1]) & 0xFFu;
    uint32_t last = 0;
    // The loop stops once nothing is left to shift, so a large masked shift such as 0xFF ends
    // early.
    for (unsigned i = 0; i < shift && (mantissa != 0 || last != 0); ++i) {
        last = mantissa & 1;
        mantissa >>= 1;
    }
    // Adding the last bit shifted out rounds a fraction of one half or more upward.
    return mantissa + last;
}

LSoundSource LAifFile::OpenSource(const char* path) {
    LSharedReadFile file(path);
    AiffFormHeader form;
    AiffCOMMHeader comm;
    AiffSSNDHeader ssnd;
    const int result = AIFFOpenHeader(file, form, comm, ssnd);
    // Errors 3 and 4 pass unchanged into the error source.
    if (result != 0) return LSoundSource((unsigned char)result);

    const int rate = int(LConvert80to32(comm.sampleRate));
    const unsigned char channels = (unsigned char)comm.channels;
    // A writer that cannot seek back (a pipe) leaves the size 0: an unknown
    // length (above kLRawDataUnknownLength), so the sound runs to the end of
    // the file.
    const uint32_t data = ssnd.header.size == 0 ? 0xFFFFFFFFu : ssnd.dataSize;
    const int bits = comm.sampleSize;
    // Plain AIFF is always big-endian integer data, so its compression bytes are not examined.
    if (IsType(form.type, "AIFF")) return IntegerSource<LSFS8, LSFBE16, LSFBE24, LSFBE32>(file, bits, rate, channels, data);

    const char* type = comm.compressionType;
    // "NONE" and "twos" take the same big-endian readers as plain AIFF.
    if (IsType(type, "NONE") || IsType(type, "twos"))
        return IntegerSource<LSFS8, LSFBE16, LSFBE24, LSFBE32>(file, bits, rate, channels, data);
    // "sowt" selects little-endian readers for 16, 24 and 32 bits; 8-bit data stays signed bytes.
    if (IsType(type, "sowt")) return IntegerSource<LSFS8, LSF16, LSFLE24, LSF32>(file, bits, rate, channels, data);
    // Float and G.711 types ignore the sample size.
    if (IsType(type, "fl32") || IsType(type, "FL32")) return RawSource<LSFFRE32>(file, rate, channels, data);
    if (IsType(type, "fl64") || IsType(type, "FL64")) return RawSource<LSFFRE64>(file, rate, channels, data);
    if (IsType(type, "alaw") || IsType(type, "ALAW")) return RawSource<LSFALAW>(file, rate, channels, data);
    if (IsType(type, "ulaw") || IsType(type, "ULAW")) return RawSource<LSFULAW>(file, rate, channels, data);
    // The platform reader opens the path again, so the file opened here goes unused for IMA4.
    if (IsType(type, "ima4")) return LAudioToolBoxFile::OpenSource(path);
    // Any other compression type gives error 7.
    return LSoundSource(kLSoundErrorNotDecoded);
}
