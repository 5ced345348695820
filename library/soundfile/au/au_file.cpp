/*
 * Opens Sun/NeXT .au files, whose header is six 32-bit fields in 24 bytes. The fields are read
 * big-endian, or little-endian when the 20 bytes after the header equal the block-file tag. The
 * file then seeks to the data offset and a raw reader is chosen by encoding number. Plain files
 * and block files accept different encoding numbers and map them to different sample types.
 */
#include "library/soundfile/au/au_file.h"

#include <cstring>

#include "library/foundation/byte_order.h"

#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/soundfile/sample_formats.h"
#include "library/system/files/file_ref.h"

namespace {

uint32_t Field(const unsigned char* bytes, bool littleEndian) {
    return littleEndian ? LReadLittleEndian<uint32_t>(bytes) : LReadBigEndian<uint32_t>(bytes);
}

template <class T>
LSoundSource RawSource(LReadFile& file, const LAuHeader& header) {
    return LSoundSource(
        new LRawFileDataSoundSource<T>(file, int(header.sampleRate), (unsigned char)header.channels, header.dataSize));
}

}  // namespace

LSoundSource LAuFile::OpenSource(const char* path) {
    LSharedReadFile file(path);
    unsigned char bytes[LAuHeader::kSize];
    if (file.Read(bytes, sizeof bytes) != sizeof bytes)
        return LSoundSource(file.IsOpen() ? kLSoundErrorFormat : kLSoundErrorOpenFile);
    // The magic is accepted in either byte order, but only the tag decides how the fields are
    // read.
    if (memcmp(bytes, ".snd", 4) != 0 && memcmp(bytes, "dns.", 4) != 0) return LSoundSource(kLSoundErrorFormat);

    char tag[20];
    // A file too short to hold the tag counts as a plain file. The seek to the data offset below
    // undoes this extra read.
    const bool blockFile = file.Read(tag, sizeof tag) == sizeof tag && memcmp(tag, kBlockFileTag, sizeof tag) == 0;
    LAuHeader header;
    uint32_t* fields[] = {&header.magic,    &header.dataOffset, &header.dataSize,
                          &header.encoding, &header.sampleRate, &header.channels};
    // The magic field is also filled, in the chosen byte order.
    for (size_t i = 0; i < 6; ++i) *fields[i] = Field(bytes + 4 * i, blockFile);

    file.Seek64(header.dataOffset);
    if (!blockFile) {
        // Plain files take μ-law, signed 8-bit, big-endian 16-bit and A-law.
        switch (header.encoding) {
            case 1: return RawSource<LSFULAW>(file, header);
            case 2: return RawSource<LSFS8>(file, header);
            case 3: return RawSource<LSFBE16>(file, header);
            case 27: return RawSource<LSFALAW>(file, header);
            default: return LSoundSource(kLSoundErrorCodec);
        }
    }
    // Block files take little-endian 16-bit, little-endian 24-bit and float data.
    switch (header.encoding) {
        case 3: return RawSource<LSF16>(file, header);
        case 4: return RawSource<LSFLE24>(file, header);
        case 6: return RawSource<LSFF32>(file, header);
        default: return LSoundSource(kLSoundErrorCodec);
    }
}
