#pragma once
// Tag data of sound files. The MP3 and FLAC readers skip ID3v2 tags in front
// of their data with the tag's size.

#include <cstdint>

class LFileTagDataAudio {
public:
    // The 28-bit synchsafe size of an ID3v2 tag from its four size bytes
    // (7 bits each, most significant first): the bytes after the 10-byte
    // header. The top bit of each byte is ignored.
    static uint32_t ID3v2DecodeTagSize(const unsigned char size[4]);
};
