// The whole audio path, each part a process of its own, on the private
// PulseAudio server whose null sink "ci_speakers" stands in for the speakers:
// the helper (installed under a temporary install root), the audio-server
// host with the driver, and the engine. A tone played into "Zephon Virtual
// Device" must come out of the speakers at 1 kHz, at the level the chain
// sets and soon enough; the recording made meanwhile must read back with the
// tone; and at the end the default output is what it was before.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/chain_data.h"
#include "library/sound/gain.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/e2e/audio_path_system.h"
#include "tests/e2e/tone_analysis.h"
#include "tests/library/system/settings_home.h"
#include "tests/platform/audio/pulse/pulse_test_server.h"
#include "tests/test_folders.h"

namespace fs = std::filesystem;

namespace {

using e2e::kSpeakers;
using e2e::kVirtualSink;

constexpr double kToneAmplitude = 0.25;
// The path takes by its make-up the engine's 50 ms passes and, in chains that
// can go past full scale, the limiter's look-ahead (3 x rate/70 frames, about
// 43 ms); everything else (capture fragments, the output's queue, the
// server) is held to about 25 ms. The bounds add 15 ms for a loaded machine.
constexpr double kMarginMs = 15.0;
constexpr double kMaxLatencyMs = 75.0 + kMarginMs;
constexpr double kMaxLimitedLatencyMs = 120.0 + kMarginMs;

std::vector<float> ReadFloats(const std::string& path) {
    const std::string bytes = e2e::ReadText(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

double ToDB(double amplitude) { return 20.0 * std::log10(amplitude / kToneAmplitude); }

class AudioPathTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = home.Folder() + "/e2e";
        system = std::make_unique<e2e::AudioPathSystem>(folder, zephon_test::BinaryDir(), address);
        defaultBefore = system->DefaultSink();
        ASSERT_FALSE(defaultBefore.empty());
        std::string error;
        ASSERT_TRUE(system->Install(error)) << error;
        tone = folder + "/tone.wav";
        ASSERT_TRUE(system->MakeTone(tone, kToneAmplitude, 6, error)) << error;
    }

    void TearDown() override {
        if (!system) return;
        system->Stop();
        if (HasFailure()) std::printf("%s", system->Logs().c_str());
        if (!defaultBefore.empty() && system->DefaultSink() != defaultBefore) {
            pulse_test::Pactl({"set-default-sink", defaultBefore});
        }
        system.reset();
    }

    // The helper, the host and the engine with the chain.
    void StartSystem(const ZPNChainData& chain, bool record) {
        const std::string preset = folder + "/chain.zpn";
        ASSERT_TRUE(chain.SaveToSdf(preset.c_str())) << chain.GetLastError();
        std::string error;
        ASSERT_TRUE(system->Start(preset, record, error)) << error;
        EXPECT_EQ(system->DefaultSink(), kVirtualSink) << "the engine makes the virtual device the default output";
    }

    // Plays the tone; the bursts the speakers' monitor shows to parecord.
    std::vector<e2e::Burst> PlayTone(e2e::AudioPathSystem::Heard& heard) {
        const std::string speakersRaw = folder + "/speakers.raw";
        std::string error;
        heard = system->Play(tone, speakersRaw, error);
        EXPECT_TRUE(error.empty()) << error;
        return e2e::FindBursts(ReadFloats(speakersRaw), e2e::kLoud);
    }

    // The median delay of the bursts from the device to the speakers, within bound.
    void ExpectLatency(const e2e::AudioPathSystem::Heard& heard, double bound, const char* chain) {
        ASSERT_GE(heard.device.size(), 4u);
        ASSERT_GE(heard.speakers.size(), 4u) << "the bursts reach the speakers";
        std::printf("latency from the virtual device to the speakers, %s: %.1f ms (median of %zu bursts)\n", chain,
                    heard.latencyMs, heard.speakers.size());
        EXPECT_GT(heard.latencyMs, 0.0);
        EXPECT_LT(heard.latencyMs, bound) << chain;
    }

    // Ends the engine as the session would; it gives the default output back.
    void StopEngine() {
        EXPECT_EQ(system->StopEngine(), 0);
        EXPECT_NE(e2e::ReadText(folder + "/engine.log").find("stopped"), std::string::npos);
        EXPECT_EQ(system->DefaultSink(), defaultBefore) << "the default output is given back";
    }

    TemporarySettingsHome home;
    std::string folder;
    std::string tone;
    std::string defaultBefore;
    std::unique_ptr<e2e::AudioPathSystem> system;
};

TEST_F(AudioPathTest, AGainChainOfSixDBPlaysTheToneSixDBUpSoonAndTheRecordingHoldsTheTone) {
    ZPNChainData chain;
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(2.0f);
    chain.GetEffects().AddBottom(gain);
    StartSystem(chain, true);
    if (HasFatalFailure()) return;
    e2e::AudioPathSystem::Heard heard;
    const std::vector<e2e::Burst> speakers = PlayTone(heard);

    ASSERT_GE(speakers.size(), 4u) << "the tone reaches the speakers";
    EXPECT_NEAR(e2e::MedianFrequency(speakers), 1000.0, 10.0);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(speakers)), 6.0, 1.0);

    ASSERT_GE(heard.device.size(), 4u);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(heard.device)), 0.0, 1.0) << "the device gets the tone as played";
    // A gain above one can go past full scale: the limiter comes in.
    ExpectLatency(heard, kMaxLimitedLatencyMs, "+6 dB chain");

    StopEngine();
    std::vector<std::string> recordings;
    for (const auto& entry : fs::recursive_directory_iterator(folder + "/home/data")) {
        if (entry.path().extension() == ".wav") recordings.push_back(entry.path().string());
    }
    ASSERT_EQ(recordings.size(), 1u);
    const std::string& recording = recordings[0];
    // A finished WAV: the RIFF size covers the whole file.
    const std::string bytes = e2e::ReadText(recording);
    ASSERT_GT(bytes.size(), 44u);
    uint32_t riffSize = 0;
    std::memcpy(&riffSize, bytes.data() + 4, 4);
    EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    EXPECT_EQ(riffSize, bytes.size() - 8);
    LSoundSource source = LWaveFile::OpenSource(recording.c_str());
    ASSERT_FALSE(source.Error()) << recording;
    EXPECT_EQ(source.GetSampleRate(), 44100);
    ASSERT_EQ(source.GetChannels(), 2);
    std::vector<float> samples(size_t(source.GetEndSample()) * 2);
    source.Read(samples.data(), source.GetEndSample());
    const std::vector<e2e::Burst> recorded = e2e::FindBursts(samples, e2e::kLoud);
    ASSERT_GE(recorded.size(), 4u);
    EXPECT_NEAR(e2e::MedianFrequency(recorded), 1000.0, 10.0);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(recorded)), 0.0, 1.0) << "recorded before the chain";
}

TEST_F(AudioPathTest, AnEqualizerCutAtOneKilohertzPlaysTheToneByTheCut) {
    ZPNChainData chain;
    LPointList& points = chain.GetPointList();
    points.SetParametricMode(true);
    points.SetNumberOfBands(1);
    points.GetBand(0) = {1000, -12, 1.0f};
    StartSystem(chain, false);
    if (HasFatalFailure()) return;
    e2e::AudioPathSystem::Heard heard;
    const std::vector<e2e::Burst> speakers = PlayTone(heard);
    ASSERT_GE(speakers.size(), 4u);
    EXPECT_NEAR(e2e::MedianFrequency(speakers), 1000.0, 10.0);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(speakers)), -12.0, 1.5);
    ExpectLatency(heard, kMaxLatencyMs, "equalizer cut chain");
    StopEngine();
}

TEST_F(AudioPathTest, TheDefaultChainPlaysTheToneAsItCameAndSoon) {
    StartSystem(ZPNChainData(), false);
    if (HasFatalFailure()) return;
    e2e::AudioPathSystem::Heard heard;
    const std::vector<e2e::Burst> speakers = PlayTone(heard);
    ASSERT_GE(speakers.size(), 4u);
    EXPECT_NEAR(e2e::MedianFrequency(speakers), 1000.0, 10.0);
    ExpectLatency(heard, kMaxLatencyMs, "default chain");
    StopEngine();
}

}  // namespace
