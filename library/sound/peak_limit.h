#pragma once
// A look-ahead limiter that keeps every sample of a source within a limit by
// a smoothly varying gain. It reads three blocks of N frames ahead; each
// block's level is the factor that brings its peak down to the limit, and
// the gain ramps linearly across each block towards the smaller of the
// current and next levels (and never above the average of the four levels
// around it), so it starts to fall two blocks before a loud block arrives.
// While the gain is flat at 1.0 the frames are copied unchanged.
//
// The player puts it in front of every source whose declared peak exceeds
// full scale. It allocates only in its constructor.

#include <memory>

#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSPPeakLimit : public LSoundProcess {
public:
    explicit LSPPeakLimit(float limit) : m_limit(limit) {}

    // The input itself when its declared peak is within the limit.
    LSoundSource OpenSource(LSoundSource& input) override;
    float GetLimit() const { return m_limit; }

private:
    float m_limit;
};

class LSRCPeakLimit : public LSoundProcessBase {
public:
    static constexpr long long kMinBlock = 16;
    static constexpr long long kMaxBlock = 8192;
    // The smallest fall per frame of a falling ramp.
    static constexpr float kMinFall = -1e-7f;

    // N is the rate / 70 for a streaming input and rate / 35 otherwise,
    // within 16..8192. Error 9 when the blocks cannot be allocated.
    LSRCPeakLimit(const LSoundSource& input, float limit);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool ControlMessage(int id, long* value) override;

    long long GetBlockLength() const { return m_block; }
    float GetCurrentGain() const { return m_gain; }
    float GetSlope() const { return m_slope; }

    // 1.0 when the peak is within the limit, else limit / peak.
    float ConvMaxtoLev(float peak) const;
    void Restart();

private:
    void CalcCLev();
    void ReadBlock(float* block, float& level);
    void AdvanceBlock();

    float m_limit;
    long long m_block;
    long long m_lookAhead;
    long long m_cursor;
    // Current, next and after-next blocks, each N frames.
    float* m_blocks[3] = {};
    std::unique_ptr<float[]> m_storage;
    float m_previousLevel = 0.0f;
    float m_currentLevel = 0.0f;
    float m_nextLevel = 0.0f;
    float m_afterNextLevel = 0.0f;
    float m_gain = 0.0f;
    float m_slope = 0.0f;
};
