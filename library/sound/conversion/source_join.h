#pragma once
// A join makes one stereo source of two: the left source's first channel on
// the left, the right source's first channel (at the left one's rate) on the
// right.

#include <memory>

#include "library/sound/sound_source.h"

class LSourceJoin {
public:
    static LSoundSource OpenSource(LSoundSource& left, LSoundSource& right);
};

class LSRCJoin : public LSoundSourceBase {
public:
    // The left source's rate and peak; error 2 when neither source is open.
    LSRCJoin(const LSoundSource& left, const LSoundSource& right);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_left.GetPositionSample(); }
    long long GetEndSample() const override { return m_left.GetEndSample(); }
    void Seek(long long frame) override;

private:
    // Reads frames from the side and puts its first channel on output channel `channel`.
    void ReadSide(LSoundSource& side, float* buffer, long long frames, int channel);

    LSoundSource m_left;
    LSoundSource m_right;
    std::unique_ptr<float[]> m_work;
};
