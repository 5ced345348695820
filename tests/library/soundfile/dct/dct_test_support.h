/*
 * Builds DCT files in memory for the reader tests. DctFile holds the fields, and Build lays them
 * out: a 2-byte version, a 4-byte length patched last, the flags, the constants 7 and 9, then,
 * unless the header-only flag is set, an optional checksum byte, the date, strings, text,
 * attachments and audio blocks. Stored pads data to 8 bytes and enciphers it when a password and
 * the enciphered flag are both set. lengthDelta and channelCount let tests write lengths and
 * counts that disagree with the content. Wav16 makes the WAV blocks.
 */
#pragma once
// DCT dictation files and the WAV blocks they carry, built byte by byte.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/soundfile/dct/dct_read.h"
#include "library/system/blowfish.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace dct_test {

using namespace soundfile_test;

struct DctFile {
    uint16_t version = 1;
    uint32_t flags = 0;
    std::string password;  // enciphers the file (with flag bit 1) when set
    uint32_t date = 1600000000;
    std::string further = "further";
    std::vector<std::string> creators = std::vector<std::string>(10);
    uint8_t byteValue = 50;
    std::string text;
    std::vector<std::pair<std::string, Bytes>> attachments;
    std::vector<Bytes> blocks;
    int lengthDelta = 0;  // added to the stored file length
    int channelCount = -1;  // stored block count when not negative

    // Both are needed. With the flag but no password, data is stored plain, though version 2 and
    // later still get the checksum byte.
    bool Enciphered() const { return !password.empty() && (flags & kLDCTFlagEnciphered) != 0; }

    // The length is one byte, so strings must stay under 256 bytes.
    void PutShort(Bytes& out, const std::string& s) const {
        out.push_back(uint8_t(s.size()));
        out.insert(out.end(), s.begin(), s.end());
    }
    // The data is zero-padded to a multiple of 8, so 5 bytes become 8 and 9 become 16. Empty data
    // stays empty and is not encoded.
    Bytes Stored(const Bytes& data) const {
        if (!Enciphered()) return data;
        Bytes padded(data);
        padded.resize((data.size() + 7) / 8 * 8, 0);
        LBlowFish cipher;
        cipher.SetKey(password.c_str());
        if (!padded.empty()) cipher.Encode(padded.data(), padded.size());
        return padded;
    }

    Bytes Build() const {
        Bytes out;
        Put16(out, version);
        Put32(out, 0);  // patched below
        Put32(out, flags);
        Put32(out, 7);
        Put32(out, 9);
        if ((flags & kLDCTFlagHeaderOnly) == 0) {
            if (version >= 2 && (flags & kLDCTFlagEnciphered) != 0) {
                out.push_back(LDCTEncryptionChecksumCalculate(password.c_str()));
            }
            Put32(out, date);
            PutShort(out, further);
            for (const std::string& c : creators) PutShort(out, c);
            out.push_back(byteValue);
            // The stored length is the unpadded size, while the bytes that follow may be padded.
            // Attachments and blocks follow the same rule.
            Put32(out, uint32_t(text.size()));
            const Bytes t = Stored(Bytes(text.begin(), text.end()));
            out.insert(out.end(), t.begin(), t.end());
            if ((flags & kLDCTFlagAttachments) != 0) {
                out.push_back(uint8_t(attachments.size()));
                for (const auto& a : attachments) {
                    PutShort(out, a.first);
                    Put32(out, uint32_t(a.second.size()));
                    const Bytes d = Stored(a.second);
                    out.insert(out.end(), d.begin(), d.end());
                }
            }
            // Version 0 writes the first block raw, with no count or length, so `blocks` must not
            // be empty.
            if (version == 0) {
                out.insert(out.end(), blocks[0].begin(), blocks[0].end());
            } else {
                out.push_back(uint8_t(channelCount >= 0 ? channelCount : int(blocks.size())));
                for (const Bytes& b : blocks) {
                    Put32(out, uint32_t(b.size()));
                    const Bytes d = Stored(b);
                    out.insert(out.end(), d.begin(), d.end());
                }
            }
        }
        // The total size plus lengthDelta, written at offset 2 low byte first. For example, a
        // 200-byte file with delta -1 stores 199.
        const uint32_t length = uint32_t(int64_t(out.size()) + lengthDelta);
        for (int i = 0; i < 4; ++i) out[2 + i] = uint8_t(length >> (8 * i));
        return out;
    }
};

// A 16-bit WAV file whose sample i of channel c is base + 100 * c + i.
inline Bytes Wav16(uint16_t channels, uint32_t rate, int frames, int base) {
    Bytes data;
    for (int i = 0; i < frames; ++i) {
        // Samples are interleaved frame by frame. Casting through int16_t stores negative values
        // as two's complement.
        for (int c = 0; c < channels; ++c) Put16(data, uint16_t(int16_t(base + 100 * c + i)));
    }
    // Format tag 1 is PCM.
    return Wav(FormatContent(1, channels, rate, 16), data);
}

}  // namespace dct_test
