#pragma once
// Plays the input backwards, block by block: each read takes the frames just
// before the input's position and delivers them in reverse order, leaving the
// input at the start of what it read. Positions count from the input's end.

#include "library/sound/sample_array.h"
#include "library/sound/sound_process_base.h"

class LSRCReverse : public LSoundProcessBase {
public:
    explicit LSRCReverse(LSoundSource& input);
    ~LSRCReverse() override;

    // Zeros once the input's start is reached.
    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    void Seek(long long frame) override;

private:
    void ReadBlock(float* buffer, long long frames);

    LSampleArray m_work;
};

class LSPReverse {
public:
    LSoundSource OpenSource(LSoundSource& input);
};
