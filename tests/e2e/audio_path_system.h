#pragma once
// The audio path as the processes of a user's session, on a PulseAudio
// server whose null sink "ci_speakers" stands in for the speakers: the
// helper installed under an install root of its own (with the driver and the
// job list, as the installation leaves them), the audio-server host with the
// driver, and the engine. Shared by the end-to-end test and the benchmark.

#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/tone_analysis.h"

namespace e2e {

inline constexpr char kVirtualSink[] = "ZephonVirtualAudioDevice_UID";
inline constexpr char kSpeakers[] = "ci_speakers";
inline constexpr char kHelperName[] = "com.trelmsoftware.Zephon.VadHelper";

// Runs pactl against the server; its output, "" on failure.
std::string Pactl(const std::string& server, const std::vector<std::string>& args);

class AudioPathSystem {
public:
    // folder: a fresh folder for the install root, the session's home and
    // the logs; binaryDir: the build folder holding Zephon.app.
    AudioPathSystem(std::string folder, std::string binaryDir, std::string server);
    // Stops every process and gives the speakers their volume back.
    ~AudioPathSystem();
    AudioPathSystem(const AudioPathSystem&) = delete;
    AudioPathSystem& operator=(const AudioPathSystem&) = delete;

    // Lays out the install root and sets the speakers to full volume.
    bool Install(std::string& error);
    // The helper, the host and the engine with the preset's chain (and the
    // engine's further arguments); true once the engine is ready and both
    // sinks are at full volume.
    bool Start(const std::string& preset, bool record, std::string& error,
               const std::vector<std::string>& engineArgs = {});
    // Ends the engine as a session would (SIGTERM); its exit status.
    int StopEngine();
    void Stop();

    std::string DefaultSink() const;
    std::string RawVolume(const std::string& sink) const;
    // The logs of the three processes, for a failure report.
    std::string Logs() const;
    pid_t EnginePid() const { return m_engine.Pid(); }
    pid_t HelperPid() const { return m_helper.Pid(); }
    pid_t HostPid() const { return m_host.Pid(); }
    // All three still run.
    bool IsRunning();
    const std::string& Folder() const { return m_folder; }

    // A tone file of 1 kHz bursts: `bursts` of 300 ms with 300 ms between.
    bool MakeTone(const std::string& path, double amplitude, int bursts, std::string& error) const;

    struct Heard {
        std::vector<Burst> device;    // the virtual device's monitor, recorded together with ...
        std::vector<Burst> speakers;  // ... the speakers' monitor
        double latencyMs = -1000;     // from the device to the speakers, medians over the bursts
    };
    // Plays the tone into the virtual device while recording both monitors,
    // and with speakersRaw set, the speakers' monitor by parecord into it.
    // toneSeconds: how long the tone plays at most.
    Heard Play(const std::string& tone, const std::string& speakersRaw, std::string& error, int toneSeconds = 20);

private:
    std::string App(const std::string& path) const;
    std::vector<std::string> Environment() const;

    std::string m_folder;
    std::string m_binaryDir;
    std::string m_server;
    std::string m_root;
    std::string m_speakersVolume;
    ChildProcess m_helper;
    ChildProcess m_host;
    ChildProcess m_engine;
};

}  // namespace e2e
