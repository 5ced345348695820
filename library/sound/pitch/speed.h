#pragma once
// Speed change without a change of pitch, by splicing short overlapping
// grains of the input (time-domain segment splicing with a fixed
// cross-fade). Speed s consumes s input frames per output frame on average;
// s < 0 plays backwards (grains advance backwards, each plays forwards). A
// ramp moves the speed towards a target over a time.
//
// The source records how many input frames each stretch of output consumed,
// so that a player can map its output lag back to input frames (control
// message 6). The records live in a fixed ring of the newest kMaxReads, so
// reading allocates nothing; a lag older than that is mapped with the speed.
//
// All indices and lengths of the splicer count interleaved samples.

#include "library/foundation/array.h"
#include "library/foundation/list.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"
#include "library/sound/sound_time.h"

// One stretch of output and the input frames it consumed.
class LSRCSpeedOffsetPosition : public LListable {
public:
    LSRCSpeedOffsetPosition() = default;
    LSRCSpeedOffsetPosition(long long outputFrames, long long inputFrames)
        : m_outputFrames(outputFrames), m_inputFrames(inputFrames) {}

    long long m_outputFrames = 0;
    long long m_inputFrames = 0;
};

class LSRCSpeed : public LSoundProcessBase {
public:
    static constexpr long long kMaxReads = 4096;
    // Speeds beyond this (and NaN, taken as 1) are kept to it.
    static constexpr double kMaxSpeed = 256.0;

    LSRCSpeed(LSoundSource& input, double speed, double target, LSoundTime ramp, bool scaledPositions);
    ~LSRCSpeed() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool ControlMessage(int id, long* value) override;

    // Input frames read ahead of what the output has used.
    long long GetBufferedSamples() const;
    long long AdjustPositionOffset(long long offset) const;
    // An offset in output frames (negative: into the past) mapped to input frames.
    long long AdjustOffsetFromPosition(long long offset, long long position) const;

    long long GetSegmentLength() const { return m_segment; }
    long long GetStep() const { return m_step; }
    long long GetReadsCount() const { return m_readsCount; }

private:
    void Restart();
    void NextSegment();
    // Reads `samples` samples into the buffer at index, in pulls of at most 8192 frames.
    void ReadInto(long long index, long long samples);
    void SeekRelative(long long samples);
    long long WholeFrames(long long samples) const;
    void AddRead(long long outputFrames, long long inputFrames);
    // The i-th newest record (0 the newest); i < m_readsCount.
    const LSRCSpeedOffsetPosition& ReadAt(long long i) const;

    int m_channels;
    long long m_segment;  // S
    long long m_grain;    // G = 2 S
    long long m_k = 0;    // output sample within the segment
    long long m_a = 0;    // outgoing grain
    long long m_b = 0;    // incoming grain
    long long m_p = 0;    // nominal start of the next grain
    long long m_step = 0;
    long long m_targetStep = 0;
    long long m_rampLeft = 0;
    long long m_fill = 0;  // F: the index that matches the input's position
    bool m_contiguous = false;
    long long m_length;  // N = 4 G
    LArray<float> m_buffer;
    LArray<float> m_window;
    bool m_scaledPositions;
    double m_speed;
    LArray<LSRCSpeedOffsetPosition> m_reads;
    long long m_readsNewest = 0;
    long long m_readsCount = 0;
};

class LSPSpeed : public LSoundProcess {
public:
    LSPSpeed(double speed, double target, LSoundTime ramp, bool scaledPositions)
        : m_speed(speed), m_target(target), m_ramp(ramp), m_scaledPositions(scaledPositions) {}
    ~LSPSpeed() override;

    LSoundSource OpenSource(LSoundSource& input) override;

private:
    double m_speed;
    double m_target;
    LSoundTime m_ramp;
    bool m_scaledPositions;
};
