/*
 * Reads audio files through libsndfile behind ExtAudioFile-style calls. Open wraps the SNDFILE
 * handle and its SF_INFO in an OpaqueExtAudioFile, and counts the frames by reading them when
 * libsndfile reports no length. Callers get the file's format and length through GetProperty.
 * Before any Read, they must set a 32-bit float client format with the file's own rate and
 * channels. Read fills an interleaved buffer directly, or goes through the scratch vector to fill
 * one buffer per channel. Seek moves by frame.
 */
#include "platform/audiofile/ext_audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <string>
#include <vector>

struct platform::audiofile::OpaqueExtAudioFile {
    SNDFILE* file = nullptr;
    SF_INFO info = {};
    // clientSet gates ExtAudioFileRead; clientInterleaved chooses the single-buffer path or the
    // one-buffer-per-channel path.
    bool clientSet = false;
    bool clientInterleaved = false;
    // This vector is reused across non-interleaved reads and holds the interleaved samples before
    // they are split by channel.
    std::vector<float> scratch;
};

namespace platform::audiofile {

namespace {

// Describes the file's own samples as packed linear PCM, and unlisted subtypes count as 16-bit
// signed. Example: stereo PCM_24 gives 24 bits and 24 / 8 * 2 = 6 bytes per frame.
AudioStreamBasicDescription FileFormat(const SF_INFO& info) {
    AudioStreamBasicDescription d;
    d.mSampleRate = info.samplerate;
    d.mFormatID = kAudioFormatLinearPCM;
    d.mChannelsPerFrame = uint32_t(info.channels);
    d.mFramesPerPacket = 1;
    uint32_t bits = 16;
    bool isFloat = false;
    switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: bits = 8; break;
        case SF_FORMAT_PCM_24: bits = 24; break;
        case SF_FORMAT_PCM_32: bits = 32; break;
        case SF_FORMAT_FLOAT: bits = 32; isFloat = true; break;
        case SF_FORMAT_DOUBLE: bits = 64; isFloat = true; break;
        default: break;
    }
    d.mBitsPerChannel = bits;
    d.mFormatFlags = (isFloat ? kAudioFormatFlagIsFloat : kAudioFormatFlagIsSignedInteger) | kAudioFormatFlagIsPacked;
    d.mBytesPerFrame = d.mBytesPerPacket = bits / 8 * d.mChannelsPerFrame;
    return d;
}

// libsndfile gives SF_COUNT_MAX as the length of a stream it cannot measure
// (an Ogg cut short, a file written to a pipe): the frames are counted by
// reading them, and the file is opened again at its start.
bool CountFrames(const std::string& path, OpaqueExtAudioFile& file) {
    std::vector<float> scratch(size_t(4096) * size_t(file.info.channels));
    sf_count_t total = 0;
    // Reads 4096 frames at a time and sums them until the read returns 0. This leaves the handle
    // at the end, so the file is opened again.
    for (sf_count_t got; (got = sf_readf_float(file.file, scratch.data(), 4096)) > 0;) total += got;
    sf_close(file.file);
    SF_INFO info = {};
    file.file = sf_open(path.c_str(), SFM_READ, &info);
    // The old handle is already closed, so on failure the caller only deletes the wrapper.
    if (file.file == nullptr) return false;
    file.info.frames = total;
    return true;
}

}  // namespace

OSStatus ExtAudioFileOpenURL(const cf::URL* url, ExtAudioFileRef* result) {
    if (result == nullptr) return kExtAudioFileError_InvalidFile;
    *result = nullptr;
    if (url == nullptr) return kExtAudioFileError_InvalidFile;
    const std::string path = url->CopyFileSystemPath();
    auto* file = new OpaqueExtAudioFile;
    file->file = sf_open(path.c_str(), SFM_READ, &file->info);
    // A file with no channels is rejected because reads divide by the channel count.
    if (file->file == nullptr || file->info.channels < 1) {
        if (file->file != nullptr) sf_close(file->file);
        delete file;
        return kExtAudioFileError_InvalidFile;
    }
    // A negative length is handled like SF_COUNT_MAX.
    if ((file->info.frames == SF_COUNT_MAX || file->info.frames < 0) && !CountFrames(path, *file)) {
        delete file;
        return kExtAudioFileError_InvalidFile;
    }
    *result = file;
    return noErr;
}

OSStatus ExtAudioFileDispose(ExtAudioFileRef file) {
    if (file == nullptr) return kExtAudioFileError_InvalidFile;
    sf_close(file->file);
    delete file;
    return noErr;
}

OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID id, uint32_t* size, void* data) {
    if (file == nullptr || size == nullptr || data == nullptr) return kExtAudioFileError_InvalidProperty;
    if (id == kExtAudioFileProperty_FileDataFormat) {
        if (*size < sizeof(AudioStreamBasicDescription)) return kExtAudioFileError_InvalidPropertySize;
        *static_cast<AudioStreamBasicDescription*>(data) = FileFormat(file->info);
        *size = sizeof(AudioStreamBasicDescription);
        return noErr;
    }
    if (id == kExtAudioFileProperty_FileLengthFrames) {
        if (*size < sizeof(int64_t)) return kExtAudioFileError_InvalidPropertySize;
        *static_cast<int64_t*>(data) = file->info.frames;
        *size = sizeof(int64_t);
        return noErr;
    }
    return kExtAudioFileError_InvalidProperty;
}

OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID id, uint32_t size, const void* data) {
    if (file == nullptr || data == nullptr) return kExtAudioFileError_InvalidProperty;
    if (id != kExtAudioFileProperty_ClientDataFormat) return kExtAudioFileError_InvalidProperty;
    if (size < sizeof(AudioStreamBasicDescription)) return kExtAudioFileError_InvalidPropertySize;
    const auto& d = *static_cast<const AudioStreamBasicDescription*>(data);
    const bool interleaved = (d.mFormatFlags & kAudioFormatFlagIsNonInterleaved) == 0;
    // In interleaved data one buffer carries every channel, 4 bytes each. Each non-interleaved
    // buffer holds one channel at 4 bytes per frame. Example: stereo needs 8 interleaved, or 4
    // non-interleaved.
    const uint32_t expectedBytes = interleaved ? 4 * d.mChannelsPerFrame : 4;
    // No conversion happens, so only the file's rate and channel count as 32-bit float pass;
    // libsndfile's float reads then fill the buffers as they are.
    if (d.mFormatID != kAudioFormatLinearPCM || (d.mFormatFlags & kAudioFormatFlagIsFloat) == 0 ||
        (d.mFormatFlags & kAudioFormatFlagIsBigEndian) != 0 || d.mBitsPerChannel != 32 ||
        d.mFramesPerPacket != 1 || d.mBytesPerFrame != expectedBytes || d.mBytesPerPacket != expectedBytes ||
        d.mChannelsPerFrame != uint32_t(file->info.channels) || d.mSampleRate != double(file->info.samplerate))
        return kExtAudioFileError_NonPCMClientFormat;
    file->clientSet = true;
    file->clientInterleaved = interleaved;
    return noErr;
}

OSStatus ExtAudioFileRead(ExtAudioFileRef file, uint32_t* frames, AudioBufferList* buffers) {
    if (file == nullptr || frames == nullptr || buffers == nullptr) return kAudioFileUnspecifiedError;
    if (!file->clientSet) return kExtAudioFileError_InvalidDataFormat;
    const uint32_t channels = uint32_t(file->info.channels);
    // *frames goes both ways: it holds the frames asked for on entry and the frames delivered on
    // return, and stays 0 on any error.
    uint32_t wanted = *frames;
    *frames = 0;
    if (file->clientInterleaved) {
        if (buffers->mNumberBuffers < 1 || buffers->mBuffers[0].mData == nullptr) return kAudioFileUnspecifiedError;
        // Capped by the buffer's capacity. Example: 4096 bytes of stereo float hold 4096 / 8 = 512
        // frames.
        wanted = std::min(wanted, buffers->mBuffers[0].mDataByteSize / (4 * channels));
        const sf_count_t got = sf_readf_float(file->file, static_cast<float*>(buffers->mBuffers[0].mData), wanted);
        if (got < 0) return kAudioFileUnspecifiedError;
        // The byte size is rewritten to what was filled; near the end of the file fewer frames
        // come back, and at the end none.
        buffers->mBuffers[0].mDataByteSize = uint32_t(got) * 4 * channels;
        *frames = uint32_t(got);
        return noErr;
    }
    if (buffers->mNumberBuffers < channels) return kAudioFileUnspecifiedError;
    for (uint32_t c = 0; c < channels; ++c) {
        if (buffers->mBuffers[c].mData == nullptr) return kAudioFileUnspecifiedError;
        // The smallest channel buffer bounds the read, so no channel is overrun.
        wanted = std::min(wanted, buffers->mBuffers[c].mDataByteSize / 4);
    }
    file->scratch.resize(size_t(wanted) * channels);
    const sf_count_t got = sf_readf_float(file->file, file->scratch.data(), wanted);
    if (got < 0) return kAudioFileUnspecifiedError;
    for (uint32_t c = 0; c < channels; ++c) {
        float* out = static_cast<float*>(buffers->mBuffers[c].mData);
        // Sample c of frame i sits at i * channels + c in the scratch vector.
        for (sf_count_t i = 0; i < got; ++i) out[i] = file->scratch[size_t(i) * channels + c];
        buffers->mBuffers[c].mDataByteSize = uint32_t(got) * 4;
    }
    *frames = uint32_t(got);
    return noErr;
}

OSStatus ExtAudioFileSeek(ExtAudioFileRef file, int64_t frame) {
    if (file == nullptr) return kExtAudioFileError_InvalidSeek;
    // A seek to exactly the length is accepted, so the next read returns no frames.
    if (frame < 0 || frame > file->info.frames) return kAudioFileInvalidPacketOffsetError;
    return sf_seek(file->file, frame, SEEK_SET) < 0 ? kExtAudioFileError_InvalidSeek : noErr;
}

}  // namespace platform::audiofile
