#pragma once
// Plays a cache item's n.aud file at the rate and channel count of the info
// file beside it (the path followed by "info"). Positions before the start
// and past the end read as silence; the position keeps counting there.

#include "library/sound/sound_source.h"
#include "library/system/files/file_ref.h"

class LSoundCacheSource : public LSoundSourceBase {
public:
    // Error 4 when the file is missing or cannot be opened.
    LSoundCacheSource(int rate, unsigned char channels, const char* audPath);

    // Error 19 when the info file is missing, damaged or incomplete.
    static LSoundSource OpenSource(const char* audPath);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override;

private:
    LSharedReadFile m_file;
    long long m_offset = 0;  // < 0 before the start, > 0 past the end
    long long m_position = 0;
    long long m_end = 0;
    long long m_frameBytes;
};
