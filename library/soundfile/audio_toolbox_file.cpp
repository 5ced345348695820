/*
 * Wraps the platform's extended audio file reader as a sound source. The constructor opens the
 * URL, reads the file's format, sets a client format of non-interleaved 32-bit floats, builds one
 * buffer per channel and reads the length. Read splits a request into pieces that fit those
 * buffers. Each piece is decoded into the channel buffers and then interleaved into the caller's
 * buffer. When construction stops at an error, the error stays set; without a buffer list, reads
 * return silence.
 */
#include "library/soundfile/audio_toolbox_file.h"

#include <algorithm>
#include <cstring>

#include "library/system/cf/cf_url.h"

using namespace platform::audiofile;

LSoundSourceAudioToolBoxFile::LSoundSourceAudioToolBoxFile(LCFURL& url)
    : LSoundSourceBase(44100, 2, kLSoundPeakUnbounded) {
    if (ExtAudioFileOpenURL(url.Get(), &m_file) != noErr) {
        // Cleared so that the destructor never disposes a handle that failed to open.
        m_file = nullptr;
        SetError(kLSoundErrorNoSource);
        return;
    }
    AudioStreamBasicDescription fileFormat;
    uint32_t size = sizeof fileFormat;
    if (ExtAudioFileGetProperty(m_file, kExtAudioFileProperty_FileDataFormat, &size, &fileFormat) != noErr) {
        SetError(kLSoundErrorProperties);
        return;
    }
    AudioStreamBasicDescription client;
    client.mSampleRate = fileFormat.mSampleRate;
    client.mFormatID = kAudioFormatLinearPCM;
    // Non-interleaved packed floats give each channel its own buffer, so one frame in a buffer is
    // a single 4-byte float.
    client.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsPacked | kAudioFormatFlagIsNonInterleaved;
    client.mBytesPerPacket = 4;
    client.mFramesPerPacket = 1;
    client.mBytesPerFrame = 4;
    client.mChannelsPerFrame = fileFormat.mChannelsPerFrame;
    client.mBitsPerChannel = 32;
    if (ExtAudioFileSetProperty(m_file, kExtAudioFileProperty_ClientDataFormat, sizeof client, &client) != noErr) {
        SetError(kLSoundErrorNotDecoded);
        return;
    }
    SetSampleRate(static_cast<int>(fileFormat.mSampleRate));
    SetChannels(static_cast<unsigned char>(fileFormat.mChannelsPerFrame));
    const unsigned channels = GetChannels();
    // The zeroed storage has room for the list header plus one AudioBuffer per channel.
    // m_listStorage owns the memory that m_bufferList points into.
    m_listStorage.reset(new unsigned char[sizeof(AudioBufferList) + channels * sizeof(AudioBuffer)]());
    m_bufferList = reinterpret_cast<AudioBufferList*>(m_listStorage.get());
    m_bufferList->mNumberBuffers = channels;
    // One block holds 8192 floats per channel; channel c's buffer starts at c × 8192.
    m_samples.reset(new float[size_t(channels) * (kBufferBytes / sizeof(float))]());
    for (unsigned c = 0; c < channels; ++c) {
        m_bufferList->mBuffers[c].mNumberChannels = 1;
        m_bufferList->mBuffers[c].mData = m_samples.get() + size_t(c) * (kBufferBytes / sizeof(float));
    }
    ResetBufferSize();
    int64_t length = 0;
    size = sizeof length;
    if (ExtAudioFileGetProperty(m_file, kExtAudioFileProperty_FileLengthFrames, &size, &length) != noErr) {
        SetError(kLSoundErrorProperties);
        return;
    }
    m_end = length;
}

LSoundSourceAudioToolBoxFile::~LSoundSourceAudioToolBoxFile() {
    if (m_file != nullptr) ExtAudioFileDispose(m_file);
}

void LSoundSourceAudioToolBoxFile::ResetBufferSize() {
    if (m_bufferList == nullptr) return;
    // The platform read lowers each mDataByteSize to the bytes it delivered, so the sizes are
    // restored before every read.
    for (uint32_t c = 0; c < m_bufferList->mNumberBuffers; ++c) m_bufferList->mBuffers[c].mDataByteSize = kBufferBytes;
}

void LSoundSourceAudioToolBoxFile::Read(float* buffer, long long frames) {
    // Example: 20000 frames go as 8192, 8192 and 3616, and no piece exceeds one channel buffer.
    const long long most = kBufferBytes / sizeof(float);
    while (frames > 0) {
        const long long n = std::min(frames, most);
        ReadPiece(buffer, n);
        buffer += n * GetChannels();
        frames -= n;
    }
}

void LSoundSourceAudioToolBoxFile::ReadPiece(float* buffer, long long frames) {
    const unsigned channels = GetChannels();
    const size_t samples = size_t(frames) * channels;
    // Without a file or a buffer list the piece is silence, and the position still advances.
    if (m_file == nullptr || m_bufferList == nullptr) {
        memset(buffer, 0, samples * sizeof(float));
        m_position += frames;
        return;
    }
    ResetBufferSize();
    uint32_t delivered = static_cast<uint32_t>(frames);
    if (ExtAudioFileRead(m_file, &delivered, m_bufferList) != noErr) {
        // Silence, and the position stays.
        memset(buffer, 0, samples * sizeof(float));
        return;
    }
    // Delivered frames are capped at the frames asked. Fewer frames, as at the end of the file,
    // leave the remainder zeroed below.
    delivered = std::min<uint32_t>(delivered, uint32_t(frames));
    for (unsigned c = 0; c < channels; ++c) {
        const float* in = static_cast<const float*>(m_bufferList->mBuffers[c].mData);
        // Sample j of channel c lands at j × channels + c; in stereo, the right sample of frame 3
        // goes to index 7.
        for (uint32_t j = 0; j < delivered; ++j) buffer[size_t(j) * channels + c] = in[j];
    }
    memset(buffer + size_t(delivered) * channels, 0, (samples - size_t(delivered) * channels) * sizeof(float));
    // The position advances by the frames asked, not by the frames delivered.
    m_position += frames;
}

void LSoundSourceAudioToolBoxFile::Seek(long long frame) {
    if (m_file != nullptr) ExtAudioFileSeek(m_file, std::clamp(frame, 0LL, std::max(m_end, 0LL)));
    m_position = frame;
}

LSoundSource LAudioToolBoxFile::OpenSource(const char* path) {
    LCFURL url;
    url.CreateFromFilePath(path);
    if (!url.IsValid()) return LSoundSource(kLSoundErrorNoSource);
    return LSoundSource(new LSoundSourceAudioToolBoxFile(url));
}
