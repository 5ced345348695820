/*
 * Runs the audio path as real processes against one PulseAudio server, with every path and session
 * variable pointed into a private folder. Install must come first: it copies the driver and the
 * helper out of the built bundle into the install root, and saves the speakers' volume before
 * raising it to full. Start then launches the helper, the audio-server host and the engine in that
 * order, and waits for each one's sign of life before going on. Play records both sinks' monitors
 * around a tone and turns the burst timings into a latency. The destructor stops all three
 * processes and restores the saved volume.
 */
#include "tests/e2e/audio_path_system.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/e2e/paired_recorder.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Polls every 20 ms and checks once more after the deadline, so ms = 0 still checks once; 10000
// allows about 500 polls.
bool WaitFor(const std::function<bool()>& condition, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return condition();
}

// Drops the trailing newline and spaces, so pactl's one-line answers compare equal to sink names.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// How far ahead of its clock the sink has taken audio from its streams, in
// ms ("Latency: 12345 usec" of `pactl list sinks`); -1 when not listed. A
// null sink shows audio on its monitor when it takes it, which is this long
// before a device would sound it.
double SinkLatencyMs(const std::string& listing, const std::string& sink) {
    // The trailing newline stops the match at the whole name, so a sink whose name only begins
    // with this one does not match.
    const size_t name = listing.find("Name: " + sink + "\n");
    if (name == std::string::npos) return -1;
    const size_t latency = listing.find("Latency: ", name);
    if (latency == std::string::npos) return -1;
    // 9 skips "Latency: "; atof then reads the microseconds, so "Latency: 12345 usec" gives 12.345
    // ms.
    return std::atof(listing.c_str() + latency + 9) / 1000.0;
}

}  // namespace

// pactl's output goes to a temporary file and is read back afterwards. Failing to start, a
// non-zero exit, or running past 10 s all give "".
std::string Pactl(const std::string& server, const std::vector<std::string>& args) {
    char path[] = "/tmp/zephon-e2e-pactl-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    // Only the unique name is needed; ChildProcess opens the path again itself and appends to the
    // still-empty file.
    close(fd);
    std::vector<std::string> full{"/usr/bin/pactl", "--server=" + server};
    full.insert(full.end(), args.begin(), args.end());
    ChildProcess pactl;
    const int status = pactl.Start(full, EnvironmentWith({}), path) ? pactl.Wait(10000) : -1;
    const std::string output = ReadText(path);
    unlink(path);
    return status == 0 ? output : std::string();
}

// m_root is built from m_folder and not from folder: folder has already been moved from, and
// m_folder is declared first, so it is set by now.
AudioPathSystem::AudioPathSystem(std::string folder, std::string binaryDir, std::string server)
    : m_folder(std::move(folder)), m_binaryDir(std::move(binaryDir)), m_server(std::move(server)),
      m_root(m_folder + "/root") {}

// The volume is restored only when Install saved one, and only after the processes have stopped.
AudioPathSystem::~AudioPathSystem() {
    Stop();
    if (!m_speakersVolume.empty()) Pactl(m_server, {"set-sink-volume", kSpeakers, m_speakersVolume});
}

std::string AudioPathSystem::App(const std::string& path) const {
    return m_binaryDir + "/Zephon.app/Contents/" + path;
}

// HOME, the XDG folders and the runtime folder all point into m_folder, so the processes never
// touch the real session; EnvironmentWith replaces any inherited values of these names.
std::vector<std::string> AudioPathSystem::Environment() const {
    return EnvironmentWith({
        "PULSE_SERVER=" + m_server,
        "HOME=" + m_folder + "/home",
        "XDG_CONFIG_HOME=" + m_folder + "/home/config",
        "XDG_DATA_HOME=" + m_folder + "/home/data",
        "XDG_RUNTIME_DIR=" + m_folder + "/run",
        "ZEPHON_INSTALL_ROOT=" + m_root,
    });
}

bool AudioPathSystem::Install(std::string& error) {
    std::error_code failed;
    for (const char* sub : {"/root/Library/Audio/Plug-Ins/HAL", "/root/Library/PrivilegedHelperTools",
                            "/root/Library/LaunchDaemons", "/root/run", "/home/config", "/home/data", "/run"}) {
        fs::create_directories(m_folder + sub, failed);
    }
    // Limited to the owner, the mode a runtime folder named by XDG_RUNTIME_DIR is expected to
    // have.
    chmod((m_folder + "/run").c_str(), 0700);
    fs::copy(App("PlugIns/ZephonVirtualAudioDevice.driver"),
             m_root + "/Library/Audio/Plug-Ins/HAL/ZephonVirtualAudioDevice.driver", fs::copy_options::recursive,
             failed);
    const std::string helper = m_root + "/Library/PrivilegedHelperTools/" + kHelperName;
    // The helper is copied only if the driver copy left no error, so the report names the first
    // copy that failed.
    if (!failed) fs::copy_file(App(std::string("Library/LaunchServices/") + kHelperName), helper, failed);
    if (failed) {
        error = "cannot install into " + m_root + ": " + failed.message();
        return false;
    }
    // The job list entry naming the helper, laid out as the installation leaves it.
    std::ofstream(m_root + "/Library/LaunchDaemons/" + kHelperName + ".plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        << "<key>Label</key><string>" << kHelperName << "</string>"
        << "<key>ProgramArguments</key><array><string>" << helper << "</string></array>"
        << "</dict></plist>\n";
    // Saved before forcing 100%, so the destructor can give the speakers their level back.
    m_speakersVolume = RawVolume(kSpeakers);
    Pactl(m_server, {"set-sink-volume", kSpeakers, "100%"});
    return true;
}

bool AudioPathSystem::Start(const std::string& preset, bool record, std::string& error,
                            const std::vector<std::string>& engineArgs) {
    const std::vector<std::string> environment = Environment();
    const std::string helper = m_root + "/Library/PrivilegedHelperTools/" + kHelperName;
    if (!m_helper.Start({helper}, environment, m_folder + "/helper.log") ||
        !WaitFor([&] { return fs::exists(m_root + "/run/zephon/" + kHelperName); }, 10000)) {
        error = "the helper did not come up";
        return false;
    }
    const auto sinkListed = [&] {
        // The tabs around the name match the whole name field of the short listing, and not a
        // longer name that contains it.
        return Pactl(m_server, {"list", "short", "sinks"}).find(std::string("\t") + kVirtualSink + "\t") !=
               std::string::npos;
    };
    if (!m_host.Start({App("MacOS/zephon-audioserver"), "--plugins", m_root + "/Library/Audio/Plug-Ins/HAL",
                       "--server", m_server},
                      environment, m_folder + "/host.log") ||
        !WaitFor(sinkListed, 10000)) {
        error = "the audio-server host did not publish the virtual device";
        return false;
    }
    Pactl(m_server, {"set-sink-volume", kVirtualSink, "100%"});
    std::vector<std::string> args{App("MacOS/zephon-engine"), "--preset", preset};
    if (record) args.push_back("--record");
    args.insert(args.end(), engineArgs.begin(), engineArgs.end());
    if (!m_engine.Start(args, environment, m_folder + "/engine.log") ||
        !WaitFor([&] { return ReadText(m_folder + "/engine.log").find("ready") != std::string::npos; }, 60000)) {
        error = "the engine did not become ready";
        return false;
    }
    // Both at full volume: the virtual device's volume comes back to the
    // speakers through the engine, so it is set first.
    const bool full = WaitFor(
        [&] {
            Pactl(m_server, {"set-sink-volume", kVirtualSink, "100%"});
            Pactl(m_server, {"set-sink-volume", kSpeakers, "100%"});
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return RawVolume(kSpeakers) == "65536" && RawVolume(kVirtualSink) == "65536";
        },
        5000);
    if (!full) error = "the sinks do not stay at full volume";
    return full;
}

// SIGTERM first, with SIGKILL only after 15 s, so a clean shutdown and its exit status can be
// observed.
int AudioPathSystem::StopEngine() { return m_engine.Stop(15000); }

bool AudioPathSystem::IsRunning() { return m_helper.IsRunning() && m_host.IsRunning() && m_engine.IsRunning(); }

// The processes stop in the reverse of their start order.
void AudioPathSystem::Stop() {
    m_engine.Stop();
    m_host.Stop();
    m_helper.Stop();
}

std::string AudioPathSystem::DefaultSink() const { return Trimmed(Pactl(m_server, {"get-default-sink"})); }

// The raw volume of the sink's first channel ("front-left: 45875 / 70% ...").
std::string AudioPathSystem::RawVolume(const std::string& sink) const {
    const std::string text = Pactl(m_server, {"get-sink-volume", sink});
    const size_t colon = text.find(':', text.find("front-left"));
    if (colon == std::string::npos) return {};
    const size_t start = text.find_first_of("0123456789", colon);
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_first_not_of("0123456789", start) - start);
}

std::string AudioPathSystem::Logs() const {
    std::string logs;
    for (const char* log : {"/helper.log", "/host.log", "/engine.log"}) {
        logs += std::string("--- ") + log + "\n" + ReadText(m_folder + log);
    }
    return logs;
}

// sox makes a 0.3 s 1 kHz sine at the given volume, pads it with 0.3 s of silence and repeats it
// bursts - 1 more times. Six bursts give 3.6 s of 44.1 kHz, 16-bit stereo.
bool AudioPathSystem::MakeTone(const std::string& path, double amplitude, int bursts, std::string& error) const {
    ChildProcess sox;
    if (!sox.Start({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth", "0.3", "sine", "1000",
                    "vol", std::to_string(amplitude), "pad", "0", "0.3", "repeat", std::to_string(bursts - 1)},
                   Environment()) ||
        sox.Wait(20000) != 0) {
        error = "sox could not make the tone";
        return false;
    }
    return true;
}

// The order matters: parecord is started if wanted, then the paired recorder on both monitors,
// then the 2.5 s settle, then paplay. Latency samples are taken while the tone plays, and
// recording continues until the last burst is out.
AudioPathSystem::Heard AudioPathSystem::Play(const std::string& tone, const std::string& speakersRaw,
                                             std::string& error, int toneSeconds) {
    Heard heard;
    ChildProcess parecord;
    if (!speakersRaw.empty() &&
        !parecord.Start({"/usr/bin/parecord", "--server=" + m_server, std::string("--device=") + kSpeakers + ".monitor",
                         "--raw", "--format=float32le", "--rate=44100", "--channels=2", "--latency-msec=10",
                         speakersRaw},
                        Environment())) {
        error = "parecord did not start";
        return heard;
    }
    PairedRecorder recorder;
    if (!recorder.Start(m_server, std::string(kVirtualSink) + ".monitor", std::string(kSpeakers) + ".monitor",
                        error)) {
        return heard;
    }
    // A null sink without streams renders up to 2 s ahead at a time; once
    // recorded in 10 ms blocks it takes audio as it comes. Waiting out the
    // block it may be in keeps that start-up delay out of what is measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ChildProcess paplay;
    if (!paplay.Start({"/usr/bin/paplay", "--server=" + m_server, std::string("--device=") + kVirtualSink, tone},
                      Environment())) {
        error = "paplay did not start";
        return heard;
    }
    std::vector<double> deviceAhead, speakersAhead;
    // Eight listings 300 ms apart cover about 2.4 s of playback; the medians of these samples are
    // used below.
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string listing = Pactl(m_server, {"list", "sinks"});
        deviceAhead.push_back(SinkLatencyMs(listing, kVirtualSink));
        speakersAhead.push_back(SinkLatencyMs(listing, kSpeakers));
    }
    if (paplay.Wait(toneSeconds * 1000 + 5000) != 0) error = "paplay failed";
    // Long enough for the last burst to come out of the speakers whole.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    recorder.Stop();
    if (!speakersRaw.empty()) parecord.Stop(5000);
    heard.device = FindBursts(recorder.First(), kLoud);
    heard.speakers = FindBursts(recorder.Second(), kLoud);
    // Burst timings come from the monitors, and each monitor runs ahead of its sink by that sink's
    // latency. Adding the speakers' lead and subtracting the device's gives the delay in sound.
    // For example, 40 ms between monitors, 20 ms ahead on the speakers and 10 ms ahead on the
    // device give 50 ms. Without a usable delay, latencyMs stays at -1000.
    const double between = MedianDelayMs(heard.device, heard.speakers, recorder.SecondStartsLaterMs());
    if (between > -1000) heard.latencyMs = between + Median(speakersAhead) - Median(deviceAhead);
    return heard;
}

}  // namespace e2e
