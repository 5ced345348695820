#pragma once
// Extended audio file reading: a file opened by URL, its data format and
// length, a client format that it converts to, and reads and seeks in
// frames. Backed by libsndfile, which decodes WAV, AIFF, AU, CAF, FLAC,
// Ogg Vorbis, Opus, MP3 and more. The client format offered is 32-bit float
// linear PCM, packed, interleaved or not, at the file's rate and channel
// count; other conversions are refused.

#include <cstdint>

#include "platform/cf/cf_url.h"

namespace platform::audiofile {

using OSStatus = int32_t;

// Four characters as one big-endian code, as the platform names its constants.
constexpr uint32_t FourCharCode(const char (&text)[5]) {
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

inline constexpr OSStatus noErr = 0;
// The file cannot be opened or is of no known format.
inline constexpr OSStatus kExtAudioFileError_InvalidFile = -66563;
inline constexpr OSStatus kExtAudioFileError_InvalidProperty = -66561;
inline constexpr OSStatus kExtAudioFileError_InvalidPropertySize = -66562;
// The requested client format cannot be produced.
inline constexpr OSStatus kExtAudioFileError_NonPCMClientFormat = -66559;
inline constexpr OSStatus kExtAudioFileError_InvalidSeek = -66566;
inline constexpr OSStatus kExtAudioFileError_InvalidDataFormat = -66565;
inline constexpr OSStatus kAudioFileUnspecifiedError = OSStatus(FourCharCode("wht?"));
inline constexpr OSStatus kAudioFileInvalidPacketOffsetError = -66678;

inline constexpr uint32_t kAudioFormatLinearPCM = FourCharCode("lpcm");
inline constexpr uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr uint32_t kAudioFormatFlagIsBigEndian = 1u << 1;
inline constexpr uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr uint32_t kAudioFormatFlagIsPacked = 1u << 3;
inline constexpr uint32_t kAudioFormatFlagIsNonInterleaved = 1u << 5;

struct AudioStreamBasicDescription {
    double mSampleRate = 0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
    uint32_t mReserved = 0;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

struct AudioBuffer {
    uint32_t mNumberChannels = 0;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

// The buffers follow the count (one declared, more allocated behind it).
struct AudioBufferList {
    uint32_t mNumberBuffers = 0;
    AudioBuffer mBuffers[1];
};

using ExtAudioFilePropertyID = uint32_t;
inline constexpr ExtAudioFilePropertyID kExtAudioFileProperty_FileDataFormat = FourCharCode("ffmt");
inline constexpr ExtAudioFilePropertyID kExtAudioFileProperty_ClientDataFormat = FourCharCode("cfmt");
inline constexpr ExtAudioFilePropertyID kExtAudioFileProperty_FileLengthFrames = FourCharCode("#frm");

struct OpaqueExtAudioFile;
using ExtAudioFileRef = OpaqueExtAudioFile*;

OSStatus ExtAudioFileOpenURL(const cf::URL* url, ExtAudioFileRef* file);
OSStatus ExtAudioFileDispose(ExtAudioFileRef file);
// size in: the room at data; out: the bytes written.
OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID id, uint32_t* size, void* data);
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID id, uint32_t size, const void* data);
// frames in: wanted; out: delivered (0 at the end). Each buffer's byte size
// is its room on the way in and what was written on the way out.
OSStatus ExtAudioFileRead(ExtAudioFileRef file, uint32_t* frames, AudioBufferList* buffers);
OSStatus ExtAudioFileSeek(ExtAudioFileRef file, int64_t frame);

}  // namespace platform::audiofile
