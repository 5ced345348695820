/*
 * Decodes the four header bytes of a layer III frame into fields, derives the sample rate and the
 * frame's byte sizes from those fields, and searches a file for the next header. ReadHeader first
 * passes over ID3v2 tags. It then slides a four-byte window forward one byte at a time until
 * Decode accepts it. The size getters read only the decoded fields, so they describe the last
 * header that Decode accepted.
 */
#include "library/soundfile/mp3/mp3_header.h"

#include <cstring>

#include "library/soundfile/file_tag_data_audio.h"
#include "library/soundfile/mp3/mp3_read_file.h"

int LMP3Header::GetSampleRate() const {
    if (sampleRateIndex < 0 || sampleRateIndex > 3 || version < 0 || version > 3) return 0;
    // The shift halves the rate for MPEG-2 and quarters it for MPEG-2.5: rate index 1 at version 1
    // gives 48000 >> 1 = 24000.
    return SampleRateTable[sampleRateIndex] >> version;
}

int LMP3Header::GetFrameLength() const {
    const int rate = GetSampleRate();
    if (rate == 0) return 0;
    const long long perFrame = IsMPEGVersion1() ? 144 : 72;
    // Integer division truncates before padding is added: 128000 bps at 44100 Hz in MPEG-1 gives
    // 144 × 128000 / 44100 = 417 bytes, or 418 with padding.
    return int(perFrame * bitRate / rate) + paddingBit;
}

int LMP3Header::GetSideInfoLength() const {
    if (IsMPEGVersion1()) return IsStereo() ? 32 : 17;
    return IsStereo() ? 17 : 9;
}

int LMP3Header::GetMainDataLength() const {
    // Subtracts the four header bytes, two more for the CRC when the protection bit is 0, and the
    // side information.
    return GetFrameLength() - 4 - (protectionBit == 0 ? 2 : 0) - GetSideInfoLength();
}

bool LMP3Header::Decode(const unsigned char window[4]) {
    const int versionCode = VersionTable[(window[1] >> 3) & 3];
    if ((window[1] & 6) != 2) return false;  // layer III only
    const int rate = BitRateTable[versionCode == 0 ? 0 : 1][window[2] >> 4];
    if (rate == 0) return false;
    const int rateIndex = (window[2] >> 2) & 3;
    if (rateIndex == 3) return false;
    // Fields change only after every test has passed, so a rejected window leaves the previous
    // header's values in place.
    version = versionCode;
    protectionBit = window[1] & 1;
    bitRate = rate;
    sampleRateIndex = rateIndex;
    paddingBit = (window[2] >> 1) & 1;
    mode = window[3] >> 6;
    modeExtension = (window[3] >> 4) & 3;
    return true;
}

bool LMP3Header::ReadHeader(LMP3ReadFile& file) {
    unsigned char window[4];
    if (file.Read(window, 4) != 4) return false;
    skipCount = 0;
    const uint64_t after = file.Tell();
    const long long limit = file.GetFileSize() > after ? (long long)(file.GetFileSize() - after) : 0;
    int junk = 0;
    // With "ID3" in the first three bytes, the window's fourth byte and the six read next complete
    // the tag header; the last four of those six are the size.
    while (memcmp(window, "ID3", 3) == 0) {
        unsigned char rest[6];
        if (file.Read(rest, 6) != 6) return false;
        skipCount += 6;
        const unsigned char* size = rest + 2;
        const bool sizeValid = (size[0] | size[1] | size[2] | size[3]) < 0x80;
        // A 0xFF in either byte before the size, or a size byte with its top bit set, is not taken
        // as a tag; the frame search then starts from the current window.
        if (rest[0] == 0xFF || rest[1] == 0xFF || !sizeValid) break;
        const uint32_t tagSize = LFileTagDataAudio::ID3v2DecodeTagSize(size);
        file.SeekOffset(tagSize);
        if (file.Read(window, 4) != 4) return false;
        skipCount += (long long)tagSize + 4;
    }
    for (;;) {
        // The sync test is 0xFF followed by a byte with its top three bits set. Only bytes that
        // fail it count toward kMaxJunkBytes.
        if (window[0] == 0xFF && window[1] >= 0xE0) {
            if (Decode(window)) {
                if (protectionBit == 0) {
                    unsigned char crc[2];
                    file.Read(crc, 2);
                }
                return true;
            }
        } else if (++junk > kMaxJunkBytes) {
            return false;
        }
        memmove(window, window + 1, 3);
        if (file.Read(window + 3, 1) != 1) return false;
        ++skipCount;
        // limit is the number of bytes left after the first four, so the search ends once it has
        // passed over all of them.
        if (skipCount >= limit) return false;
    }
}
