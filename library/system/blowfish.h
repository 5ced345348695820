#pragma once
// The Blowfish block cipher: 64-bit blocks, 16 rounds, a P-array of 18 words
// and four S-boxes of 256 words, keyed by the published key schedule. The
// key comes from the caller; the cipher holds no key of its own.
//
// Buffers are enciphered and deciphered in 8-byte blocks, each read as two
// little-endian 32-bit halves (the first four bytes are the left half), with
// no chaining between blocks.
//
// Texts are enciphered with their terminating zero, padded with zeros to
// (length + 8) rounded down to a multiple of 8 bytes, and carried as Base64
// without line breaks.

#include <cstddef>
#include <cstdint>

#include "library/foundation/string_long.h"

class LBlowFish {
public:
    // The state is usable only after SetKey with a non-empty key.
    LBlowFish() = default;

    // The key is the text's bytes without its terminating zero, used
    // cyclically; only the first 72 bytes count. An empty text changes
    // nothing.
    void SetKey(const char* key);

    // Deciphers every 8-byte block that starts below `size`, in place. A size
    // that is not a multiple of 8 deciphers a whole last block reaching past
    // it: the buffer must hold GetRequiredBufferLengthBytes(size) bytes.
    void Decode(void* data, unsigned long size) const;

    // Enciphers every 8-byte block that starts below `size`, in place; the
    // buffer holds GetRequiredBufferLengthBytes(size) bytes.
    void Encode(void* data, unsigned long size);

    // The Base64 text of the padded, enciphered text. The buffer form takes
    // at most 263 characters of the text and needs room for 353 characters.
    void StringEncodeBase64(LStringLongTemplate<char>& result, const char* text);
    void StringEncodeBase64(char* result, const char* text);
    // Decodes the Base64 text, deciphers every whole block and keeps the text
    // up to the first zero byte; a last partial block stays as decoded. The
    // buffer form writes at most 259 characters and a zero.
    void StringDecodeBase64(LStringLongTemplate<char>& result, const char* text) const;
    void StringDecodeBase64(char* result, const char* text) const;

    // `size` rounded up to a multiple of 8.
    static unsigned long GetRequiredBufferLengthBytes(unsigned long size);

    void Blowfish_encipher(unsigned int& left, unsigned int& right);
    void Blowfish_decipher(unsigned int& left, unsigned int& right) const;

protected:
    // The key schedule over raw key bytes, which may include zeros; a length
    // of 0 changes nothing.
    void SetKeyBytes(const unsigned char* key, size_t length);

private:
    uint32_t Round(uint32_t half) const;
    // The padded, enciphered blocks of the text's first `length` bytes.
    void EncipherText(const char* text, size_t length, unsigned char* blocks);

    // Zero until keyed, so an unkeyed cipher never reads stray memory.
    uint32_t m_p[18] = {};
    uint32_t m_s[4][256] = {};
};
