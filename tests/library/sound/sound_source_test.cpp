// Source and sink handles: the shared error source, counting and release,
// and the forwarding base of effect sources.
#include <gtest/gtest.h>

#include "library/sound/sound_process_base.h"
#include "library/sound/sound_sink.h"
#include "library/sound/sound_source.h"
#include "library/sound/sound_time.h"
#include "test_sources.h"

namespace {

using sound_test::VectorSource;

// Counts its own destruction.
class CountedSource : public VectorSource {
public:
    // The deleted counter lets the tests see exactly when the last handle destroys the source.
    explicit CountedSource(int& deleted) : VectorSource({0.5f, 0.25f}, 1), m_deleted(deleted) {}
    ~CountedSource() override { ++m_deleted; }

private:
    int& m_deleted;
};

class CountedSink : public LSoundSinkBase {
public:
    // Records frames written and its own deletion through the referenced counters, which must
    // outlive the sink.
    CountedSink(int& deleted, long long& written) : LSoundSinkBase(48000, 2), m_deleted(deleted), m_written(written) {}
    ~CountedSink() override { ++m_deleted; }
    void Write(const float*, long long frames) override { m_written += frames; }

private:
    int& m_deleted;
    long long& m_written;
};

// Passes its upstream through unchanged.
class PassThrough : public LSoundProcessBase {
public:
    explicit PassThrough(const LSoundSource& input) : LSoundProcessBase(input) {}
    // m_input is the upstream handle held by LSoundProcessBase, so reads simply forward to it.
    void Read(float* buffer, long long frames) override { m_input.Read(buffer, frames); }
};

TEST(SoundSourceHandle, DefaultHandleIsTheSharedErrorSource) {
    LSoundSource source;
    // The default handle points to one shared error source: 11025 Hz, mono, peak 16 and
    // kLSoundErrorNoSource. Reading from it fills the buffer with zeros.
    EXPECT_EQ(source.GetSampleRate(), 11025);
    EXPECT_EQ(source.GetChannels(), 1);
    EXPECT_FLOAT_EQ(source.GetPeak(), 16.0f);
    EXPECT_EQ(source.GetErrorCode(), kLSoundErrorNoSource);
    EXPECT_EQ(source.GetEndSample(), 0);
    EXPECT_EQ(source.GetPositionSample(), 0);
    EXPECT_FALSE(source.IsOpen());
    EXPECT_TRUE(source.IsClosed());
    float samples[4] = {1, 2, 3, 4};
    source.Read(samples, 4);
    for (float sample : samples) EXPECT_EQ(sample, 0.0f);

    LSoundSource other;
    EXPECT_EQ(other.get(), source.get());
    EXPECT_EQ(source.get(), LSoundSource::GetErrorSource());
}

TEST(SoundSourceHandle, ErrorCodeHandlesHoldSourcesOfTheirOwn) {
    // Each error-code constructor makes a new source of its own, distinct from the shared one and
    // from each other.
    LSoundSource first(static_cast<unsigned char>(5));
    LSoundSource second(static_cast<unsigned char>(5));
    EXPECT_EQ(first.GetErrorCode(), 5);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), LSoundSource::GetErrorSource());
}

TEST(SoundSourceHandle, SharedErrorSourceOutlivesEveryHandle) {
    LSoundSourceBase* shared = nullptr;
    {
        LSoundSource a;
        LSoundSource b(a);
        // A null pointer also yields the shared error source, which survives the end of every
        // handle pointing to it.
        LSoundSource c(static_cast<LSoundSourceBase*>(nullptr));
        shared = a.get();
        EXPECT_EQ(c.get(), shared);
    }
    LSoundSource later;
    EXPECT_EQ(later.get(), shared);
    EXPECT_EQ(later.GetErrorCode(), kLSoundErrorNoSource);
}

TEST(SoundSourceHandle, LastHandleDeletesTheSource) {
    int deleted = 0;
    {
        LSoundSource first(new CountedSource(deleted));
        {
            LSoundSource second(first);
            LSoundSource third;
            // Copying and assignment add holders. The source is destroyed only when the last of
            // the three handles goes away.
            third = second;
            EXPECT_EQ(third.get(), first.get());
        }
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1);
}

TEST(SoundSourceHandle, AssigningTheSameSourceChangesNothing) {
    int deleted = 0;
    LSoundSource first(new CountedSource(deleted));
    LSoundSource second(first);
    // Self-assignment and assigning a handle that already holds the same source must not drop its
    // count to zero.
    first = first;
    first = second;
    second = first;
    EXPECT_EQ(deleted, 0);
    // Close releases only this handle and points it at the shared error source. The second Close
    // releases the last holder and deletes the source.
    first.Close();
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(first.get(), LSoundSource::GetErrorSource());
    second.Close();
    EXPECT_EQ(deleted, 1);
}

TEST(SoundSourceHandle, InvalidFormatFallsBackAndSetsError3) {
    // Zero channels and a zero rate fall back to 44100 Hz mono and record kLSoundErrorFormat. A
    // negative rate set later does the same.
    VectorSource source({}, 0, 0);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(source.GetChannels(), 1);
    EXPECT_EQ(source.GetErrorCode(), kLSoundErrorFormat);

    VectorSource later({}, 2, 48000);
    EXPECT_FALSE(later.Error());
    later.SetSampleRate(-5);
    EXPECT_EQ(later.GetSampleRate(), 44100);
    EXPECT_EQ(later.GetErrorCode(), kLSoundErrorFormat);
}

TEST(SoundSourceHandle, SeeksAndEndsInTime) {
    // 88200 × 2 floats in two channels is 88200 frames, which at 88200 Hz is 1000 ms. A seek to
    // 250 ms lands on frame 88200 × 0.25 = 22050.
    LSoundSource source(new VectorSource(std::vector<float>(88200 * 2), 2, 88200));
    EXPECT_EQ(source.GetEnd().GetMilliSecondsInt(), 1000);
    source.Seek(LSoundTime(250));
    EXPECT_EQ(source.GetPositionSample(), 22050);
}

TEST(SoundProcessBase, ForwardsToItsUpstream) {
    // Four floats in two channels give an end of 2 frames. Format, peak, streaming and seeking all
    // come from the upstream.
    LSoundSource upstream(new VectorSource({0.1f, 0.2f, 0.3f, 0.4f}, 2, 48000, 0.75f, true));
    LSoundSource effect(new PassThrough(upstream));
    EXPECT_EQ(effect.GetSampleRate(), 48000);
    EXPECT_EQ(effect.GetChannels(), 2);
    EXPECT_FLOAT_EQ(effect.GetPeak(), 0.75f);
    EXPECT_FALSE(effect.Error());
    EXPECT_TRUE(effect.IsStreaming());
    EXPECT_EQ(effect.GetEndSample(), 2);
    effect.Seek(1);
    EXPECT_EQ(upstream.GetPositionSample(), 1);
    EXPECT_EQ(effect.GetPositionSample(), 1);
    long value = 0;
    // A control message the base does not handle returns false.
    EXPECT_FALSE(effect.ControlMessage(kLSoundControlMapOffset, &value));
}

TEST(SoundProcessBase, FailedUpstreamGivesError2WithItsFormat) {
    // A default upstream is the error source. The effect reports kLSoundErrorUpstream but keeps
    // that source's format (11025 Hz, mono, peak 16), and its reads come back as zeros.
    LSoundSource effect(new PassThrough(LSoundSource()));
    EXPECT_EQ(effect.GetErrorCode(), kLSoundErrorUpstream);
    EXPECT_EQ(effect.GetSampleRate(), 11025);
    EXPECT_EQ(effect.GetChannels(), 1);
    EXPECT_FLOAT_EQ(effect.GetPeak(), 16.0f);
    float samples[3] = {1, 1, 1};
    effect.Read(samples, 3);
    EXPECT_EQ(samples[2], 0.0f);
}

TEST(SoundSinkHandle, ErrorSinkIgnoresWrites) {
    LSoundSink sink;
    EXPECT_TRUE(sink.Error());
    EXPECT_FALSE(sink.IsOpen());
    const float samples[2] = {1, 2};
    sink.Write(samples, 2);
    // The error sink reports 44100 Hz mono, not the 11025 Hz of the error source.
    EXPECT_EQ(sink.GetSampleRate(), 44100);
    EXPECT_EQ(sink.GetChannels(), 1);
}

TEST(SoundSinkHandle, CloseDeletesTheSinkWithItsLastHandle) {
    int deleted = 0;
    long long written = 0;
    LSoundSink first(new CountedSink(deleted, written));
    LSoundSink second(first);
    // Self-assignment must keep the shared sink alive, so the later writes still reach it.
    second = second;
    const float samples[4] = {};
    second.Write(samples, 2);
    EXPECT_EQ(written, 2);
    EXPECT_TRUE(first.IsOpen());
    // After Close the handle reports an error, while the sink lives on in the second handle until
    // its own Close.
    first.Close();
    EXPECT_EQ(deleted, 0);
    EXPECT_TRUE(first.Error());
    second.Close();
    EXPECT_EQ(deleted, 1);
}

TEST(SoundSinkHandle, ZeroChannelsBecomeOneAndFail) {
    class Mono : public LSoundSinkBase {
    public:
        // Zero channels are raised to one, and the sink is marked as failed with no speaker
        // layout.
        Mono() : LSoundSinkBase(8000, 0) {}
        void Write(const float*, long long) override {}
    } sink;
    EXPECT_EQ(sink.GetChannels(), 1);
    EXPECT_TRUE(sink.Error());
    EXPECT_EQ(sink.GetSpeakerLayout(), kLNoSpeakerLayout);
}

}  // namespace
