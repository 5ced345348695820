#pragma once
// A loop repeats the region [start, end) of a source without end. The first
// pass plays from wherever the source stands; every time the source reaches
// the loop end it is sought back to the start. The loop reports an end 8192
// frames beyond the loop end, so its consumer never sees it finish.

#include "library/sound/sound_source.h"

class LLoopSource {
public:
    // Error 8 when end < 0 or start lies at or past the source's end; error
    // 10 when start == end.
    static LSoundSource OpenSource(LSoundSource& source, long long start, long long end);
};

class LLoopSourceBase : public LSoundSourceBase {
public:
    LLoopSourceBase(const LSoundSource& source, long long start, long long end);

    // Silence for an empty region, and for the rest of a read once the
    // source does not move back to the loop start when sought.
    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_source.GetPositionSample(); }
    long long GetEndSample() const override { return m_loopEnd + kLMaxAudioBufferFrames; }
    void Seek(long long frame) override;
    // 6 (an offset from the read position) and 5 (an absolute position) are
    // mapped into the loop; others go to the source.
    bool ControlMessage(int id, long* value) override;

    long long GetLoopStart() const { return m_loopStart; }
    long long GetLoopEnd() const { return m_loopEnd; }

private:
    // A frame outside the loop mapped into it.
    long long WrapBelow(long long frame) const;
    long long WrapAbove(long long frame) const;

    LSoundSource m_source;
    long long m_loopStart;
    long long m_loopEnd;
    long long m_loopLength;
};
