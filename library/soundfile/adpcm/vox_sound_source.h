#pragma once
// Headerless Dialogic ADPCM (".vox") files as a mono sound source: two codes
// a byte, the high nibble first, at the rate the settings give.

#include <cstdint>

#include "library/sound/sound_source.h"
#include "library/soundfile/adpcm/vox.h"
#include "library/system/files/file_ref.h"

class LSRCVOX : public LSoundSourceBase {
public:
    static constexpr float kPeak = 2097152.0f;

    // Error 4 when the path cannot be opened.
    LSRCVOX(const char* path, int sampleRate);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    // Two samples a byte.
    long long GetEndSample() const override;
    // The file goes to byte frame / 2; the decoder's state and a pending
    // nibble stay as they are.
    void Seek(long long frame) override;

private:
    void ReadPiece(float* buffer, long long frames);

    LVox m_decoder;
    LSharedReadFile m_file;
    long long m_position = 0;
    bool m_nibblePending = false;
    unsigned char m_savedByte = 0;
    unsigned char m_bytes[8192] = {};
};
