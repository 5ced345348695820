// e2e_soak --server ADDRESS --binary-dir DIR [--seconds N] [--folder DIR] [--seed N]
//
// The whole live path under a long run of use, on a PulseAudio server whose
// null sink "ci_speakers" stands in for the speakers: the helper, the host
// with the driver and the engine as in the end-to-end test. Speech and music
// (made here by espeak-ng and sox, over a quiet noise bed) play into "Zephon
// Virtual Device", the feeder pausing for 0.3-2 s now and then, while the
// engine gets a chain edit every 20-500 ms through its command pipe: effects
// added, removed and moved, presets, undo and redo, power off and on, and
// now and then a switch of the output device.
//
// Each minute it logs the gaps of over 20 ms in what the speakers played
// (and which of them the feeder's pauses or a device switch explain), and,
// with the feeder and the edits held until the engine is idle and its undo
// history let go, the resident size, threads and descriptors of the engine,
// the helper and the host.
//
// It fails on a hang of more than 2 s (a command left unanswered, or the
// output silent while the input plays), on a process that dies, on the
// engine's or the helper's resident size growing by more than 10 % after
// the first five minutes, and on any growth of their threads or descriptors
// beyond what they held after the warm-up.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/engine/chain_data.h"
#include "library/sound/sound_process_factory.h"
#include "tests/e2e/audio_path_system.h"
#include "tests/e2e/gap_analysis.h"
#include "tests/e2e/paired_recorder.h"
#include "tests/e2e/process_stats.h"

namespace {

using e2e::ChildProcess;

constexpr double kHangSeconds = 2.0;
constexpr double kWarmUpSeconds = 15.0;
constexpr double kMinuteSeconds = 60.0;
constexpr int kRssGraceMinutes = 5;
constexpr double kRssGrowth = 0.10;
constexpr double kGapMs = 20.0;
// Effects whose output never falls silent while their input plays (no gate,
// no voice removal, no tremolo), by type code. The FFT filters (equalizer
// bands, telephone) are left out: they read 8192-frame blocks ahead of a
// live input without saying so, and then the player waits for the capture.
constexpr int kSoakEffects[] = {1, 3, 4, 5, 6, 7, 15, 20, 27, 28, 37, 38, 40};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Sleeps in short steps until the time or until stop is set.
void SleepUntil(double when, const std::atomic<bool>& stop) {
    while (!stop.load() && Now() < when) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The lines a growing file gains, a call at a time.
class LogTail {
public:
    explicit LogTail(std::string path) : m_path(std::move(path)) {}

    std::vector<std::string> NewLines() {
        std::vector<std::string> lines;
        std::ifstream file(m_path, std::ios::binary);
        if (!file) return lines;
        file.seekg(std::streamoff(m_offset));
        std::string chunk((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t start = 0;
        for (size_t newline; (newline = chunk.find('\n', start)) != std::string::npos; start = newline + 1) {
            lines.push_back(chunk.substr(start, newline - start));
        }
        m_offset += start;
        return lines;
    }

private:
    std::string m_path;
    size_t m_offset = 0;
};

// Plays the clips into the virtual device one after another in random
// order, pausing 0.3-2 s after about a third of them.
class Feeder {
public:
    Feeder(std::string server, std::vector<std::string> clips, unsigned seed)
        : m_server(std::move(server)), m_clips(std::move(clips)), m_random(seed) {}
    ~Feeder() { Stop(); }

    void Start() {
        m_thread = std::thread([this] { Run(); });
    }
    void Stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // Held: nothing plays until released.
    void Hold(bool held) { m_held.store(held); }
    bool IsSilent() const { return m_silent.load(); }

private:
    void Run() {
        std::uniform_int_distribution<size_t> pick(0, m_clips.size() - 1);
        std::uniform_real_distribution<double> chance(0.0, 1.0), pause(0.3, 2.0);
        while (!m_stop.load()) {
            if (m_held.load()) {
                m_silent.store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            ChildProcess paplay;
            const std::vector<std::string> args{"/usr/bin/paplay", "--server=" + m_server,
                                                std::string("--device=") + e2e::kVirtualSink, m_clips[pick(m_random)]};
            if (!paplay.Start(args, e2e::EnvironmentWith({}))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                continue;
            }
            m_silent.store(false);
            while (paplay.IsRunning() && !m_stop.load() && !m_held.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            paplay.Stop(2000);
            if (chance(m_random) < 0.35) SleepUntil(Now() + pause(m_random), m_stop);
        }
        m_silent.store(true);
    }

    std::string m_server;
    std::vector<std::string> m_clips;
    std::mt19937 m_random;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_silent{true};
    std::thread m_thread;
};

// Sends the engine a chain edit every 20-500 ms and waits for its answer;
// an answer that takes more than 2 s is a hang.
class Editor {
public:
    struct Minute {
        int commands = 0;
        int errors = 0;
        double slowestMs = 0;
        std::vector<e2e::Span> switches;
        // When each command went out, and what it was.
        std::vector<std::pair<double, std::string>> sent;
    };

    Editor(std::string log, std::vector<std::string> presets, unsigned seed)
        : m_answers(std::move(log)), m_presets(std::move(presets)), m_random(seed) {}
    ~Editor() {
        Stop();
        if (m_pipe >= 0) close(m_pipe);
    }

    // Opens the engine's command pipe (the engine reads it from its start).
    bool Open(const std::string& fifo, std::string& error) {
        const double end = Now() + 30;
        while ((m_pipe = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO && Now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_pipe < 0) error = "the engine does not read its commands: " + std::string(std::strerror(errno));
        return m_pipe >= 0;
    }
    void Start() {
        m_thread = std::thread([this] { Run(); });
    }
    void Stop() {
        m_stop.store(true);
        if (m_thread.joinable()) m_thread.join();
    }
    // Held: returns once no command is under way.
    void Hold(bool held) {
        m_held.store(held);
        while (held && m_thread.joinable() && !m_idle.load() && !m_stop.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    Minute TakeMinute() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_minute, Minute{});
    }
    // While held: undoes every step of the history, then loads a preset,
    // whose new step lets go of all the undone ones. The history keeps every
    // step by design, without limit, so a soak's thousands of edits grow the
    // engine by their snapshots; a history of at most a minute leaves any
    // other growth to be seen. Returns the steps undone, or -1 on a hang.
    // Its commands do not count as the minute's edits.
    int Rewind() {
        const Minute kept = TakeMinute();
        int steps = 0;
        for (;;) {
            if (!Send("undo")) return -1;
            if (!m_lastUndone) break;
            ++steps;
        }
        if (!Send("preset " + m_presets[0])) return -1;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_minute = kept;
        return steps;
    }
    // Why the engine is taken to hang; empty while it answers.
    std::string Hang() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_hang;
    }

private:
    std::string NextCommand() {
        std::uniform_int_distribution<int> percent(0, 99);
        const int roll = percent(m_random);
        auto any = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); };
        const int bars = m_effects + 1;
        if (roll < (m_effects < 6 ? 26 : 8)) {
            return "add " + std::to_string(kSoakEffects[any(0, int(std::size(kSoakEffects)) - 1)]);
        }
        if (roll < 46) return "remove " + std::to_string(any(0, bars - 1));
        if (roll < 60) return "move " + std::to_string(any(0, bars - 1)) + " " + std::to_string(any(-1, bars - 1));
        if (roll < 71) return "undo";
        if (roll < 80) return "redo";
        if (roll < 90) return m_powered ? "power off" : "power on";
        if (roll < 98) return "preset " + m_presets[size_t(any(0, int(m_presets.size()) - 1))];
        m_defaultDevice = !m_defaultDevice;
        return m_defaultDevice ? "device Default Playback Device" : std::string("device ") + e2e::kSpeakers;
    }

    // Keeps a rough count of the effects, so that bars are mostly in range.
    void Follow(const std::string& command, bool ok) {
        if (!ok) return;
        if (command.rfind("add ", 0) == 0) ++m_effects;
        if (command.rfind("remove ", 0) == 0) m_effects = std::max(0, m_effects - 1);
        if (command.rfind("preset ", 0) == 0) m_effects = 2;
        if (command == "power on") m_powered = true;
        if (command == "power off") m_powered = false;
    }

    void Run() {
        std::uniform_int_distribution<int> interval(20, 500);
        while (!m_stop.load()) {
            if (m_held.load()) {
                m_idle.store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            m_idle.store(false);
            SleepUntil(Now() + interval(m_random) / 1000.0, m_stop);
            if (m_stop.load() || m_held.load()) continue;
            const std::string command = NextCommand();
            if (!Send(command)) return;
        }
    }

    // Sends one command and waits for its answer; false, with the hang
    // noted, when none comes within 2 s.
    bool Send(const std::string& command) {
        const std::string line = command + "\n";
        const double sent = Now();
        if (write(m_pipe, line.data(), line.size()) != ssize_t(line.size())) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hang = "the command pipe takes no more (" + command + ")";
            return false;
        }
        std::string answer;
        while (answer.empty() && Now() - sent < kHangSeconds) {
            for (const std::string& text : m_answers.NewLines()) {
                if (text.rfind("ok ", 0) == 0 || text.rfind("error ", 0) == 0) answer = text;
            }
            if (answer.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double answered = Now();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (answer.empty()) {
            m_hang = "no answer to \"" + command + "\" within 2 s";
            return false;
        }
        const bool ok = answer.rfind("ok ", 0) == 0;
        Follow(command, ok);
        ++m_minute.commands;
        m_minute.sent.emplace_back(sent, command);
        if (!ok) ++m_minute.errors;
        m_minute.slowestMs = std::max(m_minute.slowestMs, (answered - sent) * 1000.0);
        // The engine starts again on the device: the output is silent a moment.
        if (command.rfind("device ", 0) == 0) m_minute.switches.push_back({sent, answered + 1.0});
        m_lastUndone = command == "undo" && ok;
        return true;
    }

    LogTail m_answers;
    std::vector<std::string> m_presets;
    std::mt19937 m_random;
    int m_pipe = -1;
    int m_effects = 0;
    bool m_powered = true;
    bool m_defaultDevice = true;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_idle{true};
    bool m_lastUndone = false;
    std::mutex m_mutex;
    Minute m_minute;
    std::string m_hang;
    std::thread m_thread;
};

bool RunTool(const std::vector<std::string>& args, std::string& error) {
    ChildProcess tool;
    if (tool.Start(args, e2e::EnvironmentWith({})) && tool.Wait(60000) == 0) return true;
    error = args[0] + " failed";
    return false;
}

// Speech (espeak-ng) and music (sox), each over a pink-noise bed at -40 dB,
// 44100 Hz stereo 16-bit.
bool MakeClips(const std::string& folder, std::vector<std::string>& clips, std::string& error) {
    const char* sentences[][2] = {
        {"en-us", "The quarterly figures arrived late again, so the meeting moved to Friday afternoon."},
        {"en-gb+f3", "Take the second left after the bridge, then follow the river until you see the old mill."},
        {"en-us+m3", "Nobody expected the rain to last all week, but the garden has never looked greener."},
    };
    int index = 0;
    for (const auto& sentence : sentences) {
        const std::string base = folder + "/speech" + std::to_string(++index);
        if (!RunTool({"/usr/bin/espeak-ng", "-v", sentence[0], "-w", base + "-raw.wav", sentence[1]}, error) ||
            !RunTool({"/usr/bin/sox", "-V1", base + "-raw.wav", "-r", "44100", "-c", "2", "-b", "16", base + ".wav"},
                     error)) {
            return false;
        }
        clips.push_back(base + ".wav");
    }
    const std::vector<std::vector<std::string>> music = {
        {"synth", "6", "sine", "220", "sine", "330", "tremolo", "3", "40"},
        {"synth", "0.5", "pluck", "A3", "pluck", "C4", ":", "synth", "0.5", "pluck", "E3", "pluck", "G3", ":", "synth",
         "0.5", "pluck", "F3", "pluck", "A3", "repeat", "3"},
    };
    index = 0;
    for (const auto& effects : music) {
        std::vector<std::string> args{"/usr/bin/sox", "-V1", "-n", "-r", "44100", "-c", "2", "-b", "16"};
        const std::string path = folder + "/music" + std::to_string(++index) + ".wav";
        args.push_back(path);
        args.insert(args.end(), effects.begin(), effects.end());
        if (!RunTool(args, error)) return false;
        clips.push_back(path);
    }
    const std::string bed = folder + "/bed.wav";
    if (!RunTool({"/usr/bin/sox", "-V1", "-n", "-r", "44100", "-c", "2", "-b", "16", bed, "synth", "10", "pinknoise",
                  "vol", "0.02"},
                 error)) {
        return false;
    }
    for (std::string& clip : clips) {
        const std::string mixed = clip.substr(0, clip.size() - 4) + "-bed.wav";
        // Five seconds each: the bed goes on under a shorter clip.
        if (!RunTool({"/usr/bin/sox", "-V1", "-m", clip, bed, "-b", "16", mixed, "trim", "0", "5"}, error)) return false;
        clip = mixed;
    }
    return true;
}

// Three chains to load: none, a gentle one, a busy one.
bool MakePresets(const std::string& folder, std::vector<std::string>& presets, std::string& error) {
    const std::vector<std::vector<int>> chains = {{}, {1, 3}, {38, 6, 4}};
    int index = 0;
    for (const auto& codes : chains) {
        ZPNChainData chain;
        for (int code : codes) {
            LSoundProcess* effect = ZPNChainData::CreateAppEffect(LSoundProcessType(code));
            if (effect == nullptr) effect = LFindSoundProcessFactoryEntry(LSoundProcessType(code))->make();
            chain.GetEffects().AddBottom(effect);
        }
        const std::string path = folder + "/preset" + std::to_string(++index) + ".zpn";
        if (!chain.SaveToSdf(path.c_str())) {
            error = std::string("cannot save a preset: ") + chain.GetLastError();
            return false;
        }
        presets.push_back(path);
    }
    return true;
}

struct Sample {
    e2e::ProcessStats engine, helper, host;
    int undoSteps = 0;  // of the history let go before the figures were taken
};

std::string Describe(const Sample& sample) {
    return "engine " + e2e::Describe(sample.engine) + "; helper " + e2e::Describe(sample.helper) + "; host " +
           e2e::Describe(sample.host);
}

class Soak {
public:
    Soak(std::string folder, std::string binaryDir, std::string server, double seconds, unsigned seed)
        : m_folder(std::move(folder)), m_server(server), m_seconds(seconds), m_seed(seed),
          m_system(m_folder, std::move(binaryDir), std::move(server)) {
        m_log.open(m_folder + "/soak.log", std::ios::app);
    }

    int Run() {
        std::string error;
        std::vector<std::string> clips, presets;
        const std::string fifo = m_folder + "/commands";
        if (!m_system.Install(error) || !MakeClips(m_folder, clips, error) || !MakePresets(m_folder, presets, error)) {
            return Fail(error);
        }
        if (mkfifo(fifo.c_str(), 0600) != 0) return Fail("cannot make the command pipe");
        if (!m_system.Start(presets[1], false, error, {"--commands", fifo})) return Fail(error);
        Feeder feeder(m_server, clips, m_seed);
        Editor editor(m_folder + "/engine.log", presets, m_seed + 1);
        if (!editor.Open(fifo, error)) return Fail(error);
        m_states = std::make_unique<LogTail>(m_folder + "/engine.log");
        Say("soak of " + std::to_string(int(m_seconds)) + " s in " + m_folder);

        feeder.Start();
        editor.Start();
        SleepUntil(Now() + kWarmUpSeconds, m_never);
        Sample baseline;
        if (!Quiesce(feeder, editor, baseline)) return Fail("the engine did not go idle: " + editor.Hang());
        Say("after the warm-up: " + Describe(baseline));
        editor.TakeMinute();

        Sample rssBase;
        const double end = Now() + m_seconds;
        for (int minute = 1; Now() < end - 1; ++minute) {
            const double windowEnd = std::min(end, Now() + kMinuteSeconds);
            auto recorder = std::make_unique<e2e::PairedRecorder>();
            if (!recorder->Start(m_server, std::string(e2e::kVirtualSink) + ".monitor",
                                 std::string(e2e::kSpeakers) + ".monitor", error)) {
                return Fail(error);
            }
            while (Now() < windowEnd && editor.Hang().empty() && m_system.IsRunning()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            recorder->Stop();
            if (!editor.Hang().empty()) return Fail("hang: " + editor.Hang());
            if (!m_system.IsRunning()) return Fail("a process ended:\n" + m_system.Logs());
            const Editor::Minute edits = editor.TakeMinute();
            const std::vector<e2e::Span> input =
                e2e::FindSilences(recorder->First(), recorder->FirstStartSeconds(), 5.0);
            const std::vector<e2e::Span> output =
                e2e::FindSilences(recorder->Second(), recorder->SecondStartSeconds(), kGapMs);
            const e2e::GapReport gaps = e2e::ClassifyGaps(output, input, edits.switches);
            Sample sample;
            if (!Quiesce(feeder, editor, sample)) return Fail("the engine did not go idle: " + editor.Hang());
            char line[512];
            std::snprintf(line, sizeof line,
                          "minute %2d: gaps>20ms %d (pauses %d, device switches %d, dropouts %d, longest dropout %.0f "
                          "ms, longest gap %.0f ms); edits %d (refused %d, slowest answer %.0f ms, %d undo steps let go); %s",
                          minute, gaps.gaps, gaps.pauses, gaps.switches, gaps.dropouts, gaps.longestDropoutMs,
                          gaps.longestGapMs, edits.commands, edits.errors, edits.slowestMs, sample.undoSteps,
                          Describe(sample).c_str());
            Say(line);
            // Each dropout with the edits of the second before it, for whoever looks into it.
            for (const e2e::Span& dropout : gaps.dropoutSpans) {
                std::string before;
                for (const auto& [when, command] : edits.sent) {
                    if (when <= dropout.start && when > dropout.start - 1.0) {
                        char at[32];
                        std::snprintf(at, sizeof at, " [-%.0f ms] ", (dropout.start - when) * 1000.0);
                        before += at + command;
                    }
                }
                char detail[160];
                std::snprintf(detail, sizeof detail, "  dropout of %.0f ms at %.3f after:",
                              (dropout.end - dropout.start) * 1000.0, dropout.start);
                m_log << detail << before << "\n";
            }
            m_log.flush();
            if (gaps.longestDropoutMs > kHangSeconds * 1000.0) return Fail("hang: the output fell silent while the input played");
            if (minute == kRssGraceMinutes) rssBase = sample;
            const std::string growth = Growth(baseline, rssBase, sample, minute > kRssGraceMinutes);
            if (!growth.empty()) return Fail(growth);
        }
        editor.Stop();
        feeder.Stop();
        const int status = m_system.StopEngine();
        if (status != 0) return Fail("the engine ended with status " + std::to_string(status));
        Say("passed");
        return 0;
    }

private:
    // Holds the feeder and the edits until the engine reports idle, then
    // reads the processes and lets both go on.
    bool Quiesce(Feeder& feeder, Editor& editor, Sample& sample) {
        editor.Hold(true);
        feeder.Hold(true);
        bool idle = false;
        sample.undoSteps = 0;
        const double end = Now() + 20;
        while (!idle && Now() < end && m_system.IsRunning()) {
            TakeStates();
            if (!feeder.IsSilent() || m_lastState != "idle") {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            const int steps = editor.Rewind();
            if (steps < 0) break;
            sample.undoSteps += steps;
            // Let what the stop set going (threads ending, streams closing) settle.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sample.engine = e2e::ReadProcessStats(m_system.EnginePid());
            sample.helper = e2e::ReadProcessStats(m_system.HelperPid());
            sample.host = e2e::ReadProcessStats(m_system.HostPid());
            // An edit that was under way when the hold came (a device switch
            // stops and starts the engine) can leave audio that starts it
            // again: an "idle" seen before that is stale, and so is the sample.
            TakeStates();
            idle = m_lastState == "idle";
        }
        feeder.Hold(false);
        editor.Hold(false);
        return idle;
    }

    void TakeStates() {
        for (const std::string& line : m_states->NewLines()) {
            if (line == "idle" || line == "active") m_lastState = line;
        }
    }

    // Why the sample shows a leak; empty when it does not.
    static std::string Growth(const Sample& baseline, const Sample& rssBase, const Sample& now, bool checkRss) {
        const struct {
            const char* name;
            const e2e::ProcessStats& base;
            const e2e::ProcessStats& rss;
            const e2e::ProcessStats& current;
        } processes[] = {{"engine", baseline.engine, rssBase.engine, now.engine},
                         {"helper", baseline.helper, rssBase.helper, now.helper}};
        for (const auto& p : processes) {
            if (!p.current.valid) return std::string("the ") + p.name + " is gone";
            if (p.current.threads > p.base.threads) {
                return std::string("the ") + p.name + "'s threads grew from " + std::to_string(p.base.threads) +
                       " to " + std::to_string(p.current.threads);
            }
            if (p.current.descriptors > p.base.descriptors) {
                return std::string("the ") + p.name + "'s descriptors grew from " +
                       std::to_string(p.base.descriptors) + " to " + std::to_string(p.current.descriptors);
            }
            if (checkRss && p.current.residentKB > long(double(p.rss.residentKB) * (1.0 + kRssGrowth))) {
                return std::string("the ") + p.name + "'s resident size grew from " +
                       std::to_string(p.rss.residentKB) + " kB to " + std::to_string(p.current.residentKB) + " kB";
            }
        }
        return "";
    }

    void Say(const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
        m_log << text << "\n";
        m_log.flush();
    }

    int Fail(const std::string& reason) {
        Say("FAILED: " + reason);
        Say("logs in " + m_folder);
        return 1;
    }

    std::string m_folder;
    std::string m_server;
    double m_seconds;
    unsigned m_seed;
    e2e::AudioPathSystem m_system;
    std::ofstream m_log;
    std::unique_ptr<LogTail> m_states;
    std::string m_lastState;
    const std::atomic<bool> m_never{false};
};

int Usage() {
    std::fprintf(stderr,
                 "usage: e2e_soak --server ADDRESS --binary-dir DIR [--seconds N] [--folder DIR] [--seed N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string server, binaryDir, folder;
    double seconds = 3600;
    unsigned seed = unsigned(std::random_device{}());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--server") {
            server = value;
        } else if (name == "--binary-dir") {
            binaryDir = value;
        } else if (name == "--seconds") {
            seconds = std::atof(value.c_str());
        } else if (name == "--folder") {
            folder = value;
        } else if (name == "--seed") {
            seed = unsigned(std::strtoul(value.c_str(), nullptr, 10));
        } else {
            return Usage();
        }
    }
    if (argc % 2 == 0 || server.empty() || binaryDir.empty() || !(seconds > 0)) return Usage();
    if (folder.empty()) {
        char pattern[] = "/tmp/zephon-soak-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return 1;
        folder = pattern;
    }
    std::printf("seed %u\n", seed);
    Soak soak(folder, binaryDir, server, seconds, seed);
    return soak.Run();
}
