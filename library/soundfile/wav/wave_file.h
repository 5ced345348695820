#pragma once
// Opening WAV files as sources and creating them as sinks.
//
// OpenSource walks the RIFF structure to the "fmt " and "data" chunks and
// returns a source for the data: 8- and 16-bit PCM, A-law and µ-law here,
// MP3 through the MP3 source; every other format gives an error source (code
// 5: no decoder here, code 7: recognised but never decoded). Codecs decoded
// elsewhere (IMA ADPCM, GSM 06.10) answer code 5 until their decoders are
// part of the library.

#include <cstdint>

#include "library/sound/sound_sink.h"
#include "library/sound/sound_source.h"
#include "library/system/files/file.h"

class LSharedReadFile;

// The "fmt " chunk's fields, read from a file (all in the machine's order).
struct LWavFormatChunk {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t bytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

class LWaveFile {
public:
    static constexpr uint32_t kMaxSampleRate = 196000;
    static constexpr uint32_t kMinFormatSize = 16;
    static constexpr uint32_t kMaxFormatSize = 8192;

    // Never fails to return a source: an error source carries the reason.
    static LSoundSource OpenSource(const char* path);
    // The source of OpenSource inside a wrapper that deletes the file when
    // the last handle goes (also when the open failed).
    static LSoundSource OpenSourceDeletingFileWhenClosed(const char* path);
    // 8-bit writer up to 8 bits, 16-bit writer for 9..16; above 16 an error
    // sink. The caller checks IsOpen().
    static LSoundSink OpenSinkPCM(const char* path, int sampleRate, unsigned char channels, unsigned short bits,
                                  long long startFrame);
};

// Walks the top-level records of an open file to the RIFF/WAVE form and
// inside it to the "fmt " chunk, which it reads (16..8192 bytes, the
// extensible mapping applied when mapExtensible). The file is left after the
// "fmt " chunk. False when the walk finds no valid "fmt " chunk.
bool LWavReadFormat(LSharedReadFile& file, LWavFormatChunk& format, bool mapExtensible);
// From after the "fmt " chunk, the next "data" chunk: the file is left at its
// first byte. False when there is none.
bool LWavFindData(LSharedReadFile& file, uint32_t& dataSize);

// Plays the wrapped source and deletes its file when the last handle goes.
class LWavSourceDeleteWhenClosed : public LSoundSourceBase {
public:
    LWavSourceDeleteWhenClosed(const LSoundSource& source, const char* path);
    ~LWavSourceDeleteWhenClosed() override;

    void Read(float* buffer, long long frames) override { m_source.Read(buffer, frames); }
    long long GetPositionSample() const override { return m_source.GetPositionSample(); }
    long long GetEndSample() const override { return m_source.GetEndSample(); }
    void Seek(long long frame) override { m_source.Seek(frame); }
    bool IsStreaming() const override { return m_source.IsStreaming(); }
    void WaitForStreamingData(int milliseconds) override { m_source.WaitForStreamingData(milliseconds); }

private:
    LSoundSource m_source;
    char m_path[kLPathSize];
};
