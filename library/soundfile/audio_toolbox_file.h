#pragma once
// The platform's audio file reader as a sound source: every format the
// platform decodes, delivered as 32-bit float frames. The opener falls back
// on it for files that no reader of this library opens.

#include <memory>

#include "library/sound/sound_source.h"
#include "platform/audiofile/ext_audio_file.h"

class LCFURL;

class LSoundSourceAudioToolBoxFile : public LSoundSourceBase {
public:
    // Each channel buffer holds this many bytes (8192 floats).
    static constexpr uint32_t kBufferBytes = 32768;

    // Error 1 when the platform cannot open the file, 18 when its format or
    // length cannot be read, 7 when it cannot be converted to float samples.
    explicit LSoundSourceAudioToolBoxFile(LCFURL& url);
    ~LSoundSourceAudioToolBoxFile() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    // The platform seeks to the frame held within 0..end; the position is
    // the frame asked for.
    void Seek(long long frame) override;

    // Every channel buffer offers its full size again.
    void ResetBufferSize();

private:
    void ReadPiece(float* buffer, long long frames);

    platform::audiofile::ExtAudioFileRef m_file = nullptr;
    std::unique_ptr<unsigned char[]> m_listStorage;
    platform::audiofile::AudioBufferList* m_bufferList = nullptr;
    std::unique_ptr<float[]> m_samples;
    long long m_end = 0;
    long long m_position = 0;
};

class LAudioToolBoxFile {
public:
    // Error source 1 when no file URL can be made of the path; otherwise the
    // platform's source, whose error code tells whether it opened.
    static LSoundSource OpenSource(const char* path);
};
