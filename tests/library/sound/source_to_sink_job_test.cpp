// The source-to-sink copy job: it brings the source to the sink's format,
// keeps it within full scale, cross-mixes when asked, and stops or fails as
// its interface and its ends say.
#include "library/sound/source_to_sink_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A constant value on every channel for `end` frames.
class ConstantSource : public LSoundSourceBase {
public:
    // peak goes to the base unchanged; the loud-source test passes kLSoundPeakUnbounded so that
    // the job cannot rely on a declared bound.
    ConstantSource(int rate, unsigned char channels, long long end, float value, float peak)
        : LSoundSourceBase(rate, channels, peak), m_end(end), m_value(value) {}
    // Read fills frames × channels floats with the value even past m_end, so the end is reported
    // only through GetEndSample and not by the samples.
    void Read(float* buffer, long long frames) override {
        std::fill(buffer, buffer + frames * GetChannels(), m_value);
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override { m_position = frame; }

private:
    long long m_end;
    float m_value;
    long long m_position = 0;
};

// Keeps what is written; fails from a given frame on when asked.
class KeepingSink : public LSoundSinkBase {
public:
    // A failAt of -1 means the sink never fails; otherwise SetError is called on the first write
    // that brings the running frame count to failAt or beyond, after that write's samples have
    // already been kept.
    KeepingSink(int rate, unsigned char channels, std::vector<float>& kept, long long failAt = -1)
        : LSoundSinkBase(rate, channels), m_kept(kept), m_failAt(failAt) {}
    void Write(const float* buffer, long long frames) override {
        m_kept.insert(m_kept.end(), buffer, buffer + frames * GetChannels());
        m_position += frames;
        if (m_failAt >= 0 && m_position >= m_failAt) SetError();
    }

private:
    std::vector<float>& m_kept;
    long long m_failAt;
};

class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int questions) : m_left(questions) {}
    // Post-decrement: StopAfter(0) answers true on the first question, StopAfter(3) answers false
    // three times and true on the fourth.
    bool IsToStop() override { return m_left-- <= 0; }

private:
    int m_left;
};

// One second of mono at 8 kHz into a 16 kHz stereo sink should give about 16000 interleaved
// frames; the tolerance of 2 frames allows for edges of the rate conversion.
TEST(SourceToSinkJob, BringsTheSourceToTheSinksFormat) {
    std::vector<float> kept;
    LPRSourceToSink job;
    job.source = LSoundSource(new ConstantSource(8000, 1, 8000, 0.25f, 0.25f));
    job.sink = LSoundSink(new KeepingSink(16000, 2, kept));
    LProcessInterfaceVoid process;
    EXPECT_EQ(Process(process, job), LProcessResult(0));
    // Stereo output is interleaved, so an odd count would mean a half-written frame.
    ASSERT_EQ(kept.size() % 2, 0u);
    EXPECT_NEAR(double(kept.size() / 2), 16000.0, 2.0);
    // Away from the edges the value comes through on both channels.
    EXPECT_NEAR(kept[2 * 8000], 0.25f, 0.01f);
    // Index 2 × 8000 + 1 is the right channel of frame 8000, halfway through the output.
    EXPECT_NEAR(kept[2 * 8000 + 1], 0.25f, 0.01f);
}

// 20000 frames at the same rate and channel count, so exactly 20000 samples must arrive; a value
// of 3.0 must be brought down to at most 32767/32768, with 1e-6 of slack for float rounding.
TEST(SourceToSinkJob, KeepsALoudSourceWithinFullScale) {
    std::vector<float> kept;
    LPRSourceToSink job;
    job.source = LSoundSource(new ConstantSource(8000, 1, 20000, 3.0f, kLSoundPeakUnbounded));
    job.sink = LSoundSink(new KeepingSink(8000, 1, kept));
    LProcessInterfaceVoid process;
    EXPECT_EQ(Process(process, job), LProcessResult(0));
    ASSERT_EQ(kept.size(), 20000u);
    for (float v : kept) ASSERT_LE(std::fabs(v), 32767.0f / 32768.0f + 1e-6f);
}

// Both sources last 8000 frames at the sink's rate; the first kept sample is negative, so it comes
// from the cross-mix source's -0.5, and by frame 4000 the output is the main source's 0.5 alone.
TEST(SourceToSinkJob, CrossMixStartsFromTheOtherSource) {
    std::vector<float> kept;
    LPRSourceToSink job;
    job.source = LSoundSource(new ConstantSource(8000, 1, 8000, 0.5f, 0.5f));
    job.crossMixSource = LSoundSource(new ConstantSource(8000, 1, 8000, -0.5f, 0.5f));
    job.crossMix = true;
    job.sink = LSoundSink(new KeepingSink(8000, 1, kept));
    LProcessInterfaceVoid process;
    EXPECT_EQ(Process(process, job), LProcessResult(0));
    ASSERT_EQ(kept.size(), 8000u);
    EXPECT_LT(kept[0], 0.0f);
    EXPECT_NEAR(kept[4000], 0.5f, 1e-6f);
}

// Expected results: 1 when the interface asks to stop, 2 when the source or the sink is in error,
// 0 when the copy runs to the end of the 400000-frame source.
TEST(SourceToSinkJob, StopsAndFailsAsItsEndsSay) {
    const struct {
        const char* what;
        int stopAfter;
        bool closedSource;
        long long sinkFailsAt;
        int result;
    } cases[] = {
        {"stopped before starting", 0, false, -1, 1},
        {"stopped while copying", 3, false, -1, 1},
        {"a closed source", 100000, true, -1, 2},
        {"a sink that fails", 100000, false, 10000, 2},
        {"done", 100000, false, -1, 0},
    };
    for (const auto& c : cases) {
        std::vector<float> kept;
        LPRSourceToSink job;
        // A source built from kLSoundErrorFormat carries only that error, so the job must fail
        // with 2 without reading.
        job.source = c.closedSource ? LSoundSource(kLSoundErrorFormat)
                                    : LSoundSource(new ConstantSource(8000, 1, 400000, 0.1f, 0.1f));
        // In the failing case the error appears once 10000 frames have been written, well before
        // the source's end.
        job.sink = LSoundSink(new KeepingSink(8000, 1, kept, c.sinkFailsAt));
        StopAfter process(c.stopAfter);
        EXPECT_EQ(Process(process, job), LProcessResult(c.result)) << c.what;
    }
}

}  // namespace
