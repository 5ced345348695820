/*
 * Decodes a synchsafe ID3v2 size by dropping each byte's top bit and joining four 7-bit groups.
 */
#include "library/soundfile/file_tag_data_audio.h"

uint32_t LFileTagDataAudio::ID3v2DecodeTagSize(const unsigned char size[4]) {
    return (uint32_t(size[0] & 0x7F) << 21) | (uint32_t(size[1] & 0x7F) << 14) | (uint32_t(size[2] & 0x7F) << 7) |
           uint32_t(size[3] & 0x7F);
}
