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
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/chain_data.h"
#include "library/sound/gain.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/paired_recorder.h"
#include "tests/e2e/tone_analysis.h"
#include "tests/library/system/settings_home.h"
#include "tests/platform/audio/pulse/pulse_test_server.h"

namespace fs = std::filesystem;

namespace {

constexpr char kVirtualSink[] = "ZephonVirtualAudioDevice_UID";
constexpr char kSpeakers[] = "ci_speakers";
constexpr char kHelperName[] = "com.trelmsoftware.Zephon.VadHelper";
constexpr double kToneAmplitude = 0.25;
constexpr float kLoud = 0.04f;
// The output queues about 0.8 s of audio when it starts and keeps it; the
// bound catches a path that stalls or falls further behind.
constexpr double kMaxLatencyMs = 2000.0;

std::string App(const std::string& path) { return std::string(ZEPHON_BINARY_DIR) + "/Zephon.app/Contents/" + path; }

bool WaitFor(const std::function<bool()>& condition, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string DefaultSink() { return Trimmed(pulse_test::Pactl({"get-default-sink"})); }

bool SinkExists(const std::string& name) {
    return pulse_test::Pactl({"list", "short", "sinks"}).find("\t" + name + "\t") != std::string::npos;
}

// The raw volume of the sink's first channel ("front-left: 45875 / 70% ...").
std::string RawVolume(const std::string& sink) {
    const std::string text = pulse_test::Pactl({"get-sink-volume", sink});
    const size_t colon = text.find(':', text.find("front-left"));
    if (colon == std::string::npos) return {};
    const size_t start = text.find_first_of("0123456789", colon);
    const size_t end = text.find_first_not_of("0123456789", start);
    return start == std::string::npos ? std::string() : text.substr(start, end - start);
}

std::vector<float> ReadFloats(const std::string& path) {
    const std::string bytes = e2e::ReadText(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

// How far ahead of its clock the sink has taken audio from its streams, in
// ms ("Latency: 12345 usec" of `pactl list sinks`); -1 when not listed. A
// null sink shows audio on its monitor when it takes it, which is this long
// before a device would sound it.
double SinkLatencyMs(const std::string& listing, const std::string& sink) {
    const size_t name = listing.find("Name: " + sink + "\n");
    if (name == std::string::npos) return -1;
    const size_t latency = listing.find("Latency: ", name);
    if (latency == std::string::npos) return -1;
    return std::atof(listing.c_str() + latency + 9) / 1000.0;
}

double ToDB(double amplitude) { return 20.0 * std::log10(amplitude / kToneAmplitude); }

class AudioPathTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder = home.Folder() + "/e2e";
        root = folder + "/root";
        for (const char* sub : {"/root/Library/Audio/Plug-Ins/HAL", "/root/Library/PrivilegedHelperTools",
                                "/root/Library/LaunchDaemons", "/root/run", "/home/config", "/home/data", "/run"}) {
            fs::create_directories(folder + sub);
        }
        chmod((folder + "/run").c_str(), 0700);
        // Installed as the installation leaves it: driver, helper, job list.
        fs::copy(App("PlugIns/ZephonVirtualAudioDevice.driver"),
                 root + "/Library/Audio/Plug-Ins/HAL/ZephonVirtualAudioDevice.driver", fs::copy_options::recursive);
        helperPath = root + "/Library/PrivilegedHelperTools/" + kHelperName;
        fs::copy_file(App(std::string("Library/LaunchServices/") + kHelperName), helperPath);
        std::ofstream(root + "/Library/LaunchDaemons/" + kHelperName + ".plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>Label</key><string>" << kHelperName << "</string>"
            << "<key>ProgramArguments</key><array><string>" << helperPath << "</string></array>"
            << "</dict></plist>\n";
        environment = e2e::EnvironmentWith({
            "PULSE_SERVER=" + address,
            "HOME=" + folder + "/home",
            "XDG_CONFIG_HOME=" + folder + "/home/config",
            "XDG_DATA_HOME=" + folder + "/home/data",
            "XDG_RUNTIME_DIR=" + folder + "/run",
            "ZEPHON_INSTALL_ROOT=" + root,
        });
        defaultBefore = DefaultSink();
        ASSERT_FALSE(defaultBefore.empty());
        speakersVolume = RawVolume(kSpeakers);
        pulse_test::Pactl({"set-sink-volume", kSpeakers, "100%"});
        // Six bursts of 300 ms with 300 ms between them.
        tone = folder + "/tone.wav";
        e2e::ChildProcess sox;
        ASSERT_TRUE(sox.Start({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "0.3",
                               "sine", "1000", "vol", std::to_string(kToneAmplitude), "pad", "0", "0.3", "repeat",
                               "5"},
                              environment));
        ASSERT_EQ(sox.Wait(20000), 0);
    }

    void TearDown() override {
        const auto start = std::chrono::steady_clock::now();
        engine.Stop();
        host.Stop();
        helper.Stop();
        std::printf("the processes ended in %lld ms\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        if (HasFailure()) {
            for (const char* log : {"/helper.log", "/host.log", "/engine.log"}) {
                std::printf("--- %s\n%s", log, e2e::ReadText(folder + log).c_str());
            }
        }
        if (!defaultBefore.empty() && DefaultSink() != defaultBefore) {
            pulse_test::Pactl({"set-default-sink", defaultBefore});
        }
        if (!speakersVolume.empty()) pulse_test::Pactl({"set-sink-volume", kSpeakers, speakersVolume});
    }

    // The helper, the host and the engine with the chain of the preset; true
    // once the virtual device is the default output and the engine is ready.
    void StartSystem(const ZPNChainData& chain, bool record) {
        const std::string preset = folder + "/chain.zpn";
        ASSERT_TRUE(chain.SaveToSdf(preset.c_str())) << chain.GetLastError();
        ASSERT_TRUE(helper.Start({helperPath}, environment, folder + "/helper.log"));
        ASSERT_TRUE(WaitFor([&] { return fs::exists(root + "/run/zephon/" + kHelperName); }, 10000));
        ASSERT_TRUE(host.Start({App("MacOS/zephon-audioserver"), "--plugins", root + "/Library/Audio/Plug-Ins/HAL",
                                "--server", address},
                               environment, folder + "/host.log"));
        ASSERT_TRUE(WaitFor([] { return SinkExists(kVirtualSink); }, 10000));
        pulse_test::Pactl({"set-sink-volume", kVirtualSink, "100%"});
        std::vector<std::string> args{App("MacOS/zephon-engine"), "--preset", preset};
        if (record) args.push_back("--record");
        ASSERT_TRUE(engine.Start(args, environment, folder + "/engine.log"));
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitFor([&] { return e2e::ReadText(folder + "/engine.log").find("ready") != std::string::npos; },
                            60000));
        std::printf("the engine was ready in %lld ms\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        EXPECT_EQ(DefaultSink(), kVirtualSink) << "the engine makes the virtual device the default output";
        // Both at full volume: the virtual device's volume comes back to the
        // speakers through the engine, so it is set first.
        ASSERT_TRUE(WaitFor(
            [] {
                pulse_test::Pactl({"set-sink-volume", kVirtualSink, "100%"});
                pulse_test::Pactl({"set-sink-volume", kSpeakers, "100%"});
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return RawVolume(kSpeakers) == "65536" && RawVolume(kVirtualSink) == "65536";
            },
            5000))
            << RawVolume(kSpeakers);
    }

    struct Heard {
        std::vector<e2e::Burst> speakers;  // parecord of the speakers' monitor
        std::vector<e2e::Burst> device;    // the virtual device's monitor, recorded together with ...
        std::vector<e2e::Burst> paired;    // ... the speakers' monitor
        double pairedLaterMs = 0;          // how much later the second of the two began
        double deviceAheadMs = 0;          // how early each sink shows audio on its monitor
        double speakersAheadMs = 0;
    };

    // Plays the tone into the virtual device while recording the speakers.
    Heard PlayTone() {
        Heard heard;
        const std::string speakersRaw = folder + "/speakers.raw";
        pulse_test::Tool parecord;
        EXPECT_TRUE(parecord.Start({"parecord", std::string("--device=") + kSpeakers + ".monitor", "--raw",
                                    "--format=float32le", "--rate=44100", "--channels=2", "--latency-msec=10"},
                                   speakersRaw));
        e2e::PairedRecorder recorder;
        std::string error;
        EXPECT_TRUE(recorder.Start(address, std::string(kVirtualSink) + ".monitor",
                                   std::string(kSpeakers) + ".monitor", error))
            << error;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pulse_test::Tool paplay;
        EXPECT_TRUE(paplay.Start({"paplay", std::string("--device=") + kVirtualSink, tone}));
        std::vector<double> device, speakers;
        for (int i = 0; i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::string listing = pulse_test::Pactl({"list", "sinks"});
            device.push_back(SinkLatencyMs(listing, kVirtualSink));
            speakers.push_back(SinkLatencyMs(listing, kSpeakers));
        }
        heard.deviceAheadMs = e2e::Median(device);
        heard.speakersAheadMs = e2e::Median(speakers);
        EXPECT_EQ(paplay.Wait(20000), 0);
        // Long enough for the last burst to come out of the speakers whole.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        recorder.Stop();
        parecord.Stop();
        heard.speakers = e2e::FindBursts(ReadFloats(speakersRaw), kLoud);
        heard.device = e2e::FindBursts(recorder.First(), kLoud);
        heard.paired = e2e::FindBursts(recorder.Second(), kLoud);
        heard.pairedLaterMs = recorder.SecondStartsLaterMs();

        return heard;
    }

    // Ends the engine as the session would; it gives the default output back.
    void StopEngine() {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(engine.Stop(15000), 0);
        std::printf("the engine ended in %lld ms\n",
                    (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
        EXPECT_NE(e2e::ReadText(folder + "/engine.log").find("stopped"), std::string::npos);
        EXPECT_EQ(DefaultSink(), defaultBefore) << "the default output is given back";
    }

    TemporarySettingsHome home;
    std::string folder;
    std::string root;
    std::string helperPath;
    std::string tone;
    std::vector<std::string> environment;
    std::string defaultBefore;
    std::string speakersVolume;
    e2e::ChildProcess helper;
    e2e::ChildProcess host;
    e2e::ChildProcess engine;
};

TEST_F(AudioPathTest, AGainChainOfSixDBPlaysTheToneSixDBUpSoonAndTheRecordingHoldsTheTone) {
    ZPNChainData chain;
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(2.0f);
    chain.GetEffects().AddBottom(gain);
    StartSystem(chain, true);
    if (HasFatalFailure()) return;
    const Heard heard = PlayTone();

    ASSERT_GE(heard.speakers.size(), 4u) << "the tone reaches the speakers";
    EXPECT_NEAR(e2e::MedianFrequency(heard.speakers), 1000.0, 10.0);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(heard.speakers)), 6.0, 1.0);

    ASSERT_GE(heard.device.size(), 4u);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(heard.device)), 0.0, 1.0) << "the device gets the tone as played";
    const double between = e2e::MedianDelayMs(heard.device, heard.paired, heard.pairedLaterMs);
    ASSERT_GE(heard.paired.size(), 4u) << "the bursts reach the speakers";
    const double latency = between + heard.speakersAheadMs - heard.deviceAheadMs;
    std::printf("latency from the virtual device to the speakers: %.1f ms (monitors %.1f ms apart, sinks ahead by "
                "%.1f and %.1f ms; medians of %zu bursts)\n",
                latency, between, heard.deviceAheadMs, heard.speakersAheadMs, heard.device.size());
    EXPECT_GT(latency, 0.0);
    EXPECT_LT(latency, kMaxLatencyMs);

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
    const std::vector<e2e::Burst> recorded = e2e::FindBursts(samples, kLoud);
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
    const Heard heard = PlayTone();
    ASSERT_GE(heard.speakers.size(), 4u);
    EXPECT_NEAR(e2e::MedianFrequency(heard.speakers), 1000.0, 10.0);
    EXPECT_NEAR(ToDB(e2e::MedianAmplitude(heard.speakers)), -12.0, 1.5);
    StopEngine();
}

}  // namespace
