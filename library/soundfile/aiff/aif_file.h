#pragma once
// AIFF and AIFF-C files (".aif", ".aiff", ".aifc") as sources. Uncompressed,
// floating-point and G.711 data play straight from the file at the "SSND"
// data; IMA4 goes to the platform's reader. All numbers are big-endian.

#include <cstdint>

#include "library/sound/sound_source.h"
#include "library/system/files/file_ref.h"

struct AiffFormHeader {
    char id[4];  // "FORM"
    uint32_t size;
    char type[4];  // "AIFF" or "AIFC"
};

struct AiffCHUNKHeader {
    unsigned int id;  // the four characters as read, in memory order
    uint32_t size;    // converted from big-endian
};

struct AiffCOMMHeader {
    static constexpr uint32_t kMaxContent = 282;
    // The fields of a plain AIFF "COMM" chunk.
    static constexpr uint32_t kPlainContent = 18;

    AiffCHUNKHeader header;
    // Converted from big-endian by AIFFOpenHeader.
    uint16_t channels;
    uint32_t sampleFrames;
    uint16_t sampleSize;
    unsigned char sampleRate[10];  // 80-bit IEEE extended
    char compressionType[4];       // AIFF-C only
    unsigned char compressionName[kMaxContent - 22];
};

struct AiffSSNDHeader {
    AiffCHUNKHeader header;
    uint32_t offset;
    uint32_t blockSize;
    // "SSND" size − 8, or 0 when the size is below 8.
    uint32_t dataSize;
};

// The four characters of a chunk id as AiffCHUNKHeader::id holds them.
constexpr unsigned int AiffId(const char (&text)[5]) {
    return (unsigned int)(unsigned char)text[0] | ((unsigned int)(unsigned char)text[1] << 8) |
           ((unsigned int)(unsigned char)text[2] << 16) | ((unsigned int)(unsigned char)text[3] << 24);
}

// From the current offset, the header of the first chunk with that id; the
// file is left at its content. False at a short read or a size that is
// negative as a signed 32-bit value.
bool AIFFFindChunk(LReadFileRef& file, AiffCHUNKHeader* header, unsigned int id);

// 0 with the file at the first sample; 4 when nothing could be read from a
// file that is not open, 3 for a missing or malformed "FORM", "COMM" or "SSND".
int AIFFOpenHeader(LReadFile& file, AiffFormHeader& form, AiffCOMMHeader& comm, AiffSSNDHeader& ssnd);

// The integer sample rate of an 80-bit extended value, rounded on the last
// bit shifted out. Only the low byte of the exponent is read.
unsigned int LConvert80to32(const unsigned char* extended);

class LAifFile {
public:
    // Never fails to return a source: an error source carries the reason (4
    // unreadable, 3 malformed, 7 a compression or sample size not decoded here).
    static LSoundSource OpenSource(const char* path);
};
