#pragma once
// The Blowfish block cipher: 64-bit blocks, 16 rounds, a P-array of 18 words
// and four S-boxes of 256 words, keyed by the published key schedule. The
// key comes from the caller; the cipher holds no key of its own.
//
// Buffers are deciphered in 8-byte blocks, each read as two little-endian
// 32-bit halves (the first four bytes are the left half), with no chaining
// between blocks.

#include <cstddef>
#include <cstdint>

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

    // Zero until keyed, so an unkeyed cipher never reads stray memory.
    uint32_t m_p[18] = {};
    uint32_t m_s[4][256] = {};
};
