#pragma once
// The base of every effect's processing source: it pulls from exactly one
// upstream source and forwards position, end, seeking, control messages and
// streaming to it. A derived source supplies Read, and overrides whichever of
// the others its processing changes (a rate converter changes positions, a
// delay changes the end). It copies the upstream's rate, channels and peak;
// a source whose output differs sets its own after construction.
//
// Real-time rule: a processing source allocates what it needs in its
// constructor; Read and everything it calls allocate nothing, do no I/O and
// take no lock.

#include "library/sound/sound_source.h"

class LSoundProcessBase : public LSoundSourceBase {
public:
    // Error code 2 when the upstream is in error (it is still read).
    explicit LSoundProcessBase(const LSoundSource& input);

    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool ControlMessage(int id, long* value) override;
    bool IsStreaming() const override;
    void WaitForStreamingData(int milliseconds) override;

    const LSoundSource& GetInput() const { return m_input; }

protected:
    LSoundSource m_input;
};
