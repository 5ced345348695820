// zephon-engine [--preset FILE] [--effects on|off] [--record] [--commands FILE]
//
// The audio engine without the main window: connects to the virtual device
// (installing what is missing), loads the chain from the preset file, plays
// what the device delivers through it on the output device and, with
// --record, records the stream. It prints one line per change of the
// stream's state ("ready", "active", "idle", "recording", "stopped") and
// runs until SIGTERM or SIGINT; at the end the real output is the system's
// default output again, and standard error has how often the output's queue
// at the sound server ran dry.
//
// With --commands it reads commands from the file (a named pipe, written by
// whoever drives the engine) and carries them out on the main thread as
// the main window would; each gets its answer line on standard output
// (engine_commands.h).

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "app/engine/chain_data.h"
#include "app/engine/engine.h"
#include "app/engine/headless/engine_commands.h"
#include "library/imagecodec/image_codecs_install.h"
#include "platform/audio/pulse_output_stream.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/main_thread.h"

namespace {

// Prints each change of state once; levels and blocks are not shown.
class HeadlessNotify : public ZPNEngineNotify {
public:
    void dentfLevel(const LDBMultiChannel<>&) override {}
    void dentfIdle() override { Print("idle"); }
    void dentfActive() override { Print("active"); }
    void dentfKaraokeProcessing() override {}
    void dentfKaraokeError() override {}
    void dentfBufferDataAvailable(float*, unsigned long, long long, unsigned char) override {}

    void Print(const char* state) {
        if (m_last == state) return;
        m_last = state;
        std::printf("%s\n", state);
        std::fflush(stdout);
    }

private:
    std::string m_last;
};

int Usage() {
    std::fprintf(stderr, "usage: zephon-engine [--preset FILE] [--effects on|off] [--record] [--commands FILE]\n");
    return 2;
}

// Reads the commands' file a line at a time on a thread of its own and hands
// each line to the main thread, which answers it. Ends with the file.
void ReadCommands(const std::string& path, ZPNEngineCommands& commands) {
    std::thread reader([path, &commands] {
        FILE* file = std::fopen(path.c_str(), "re");
        if (file == nullptr) {
            std::fprintf(stderr, "zephon-engine: cannot read commands from %s\n", path.c_str());
            return;
        }
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
            std::string line = buffer;
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (line.empty()) continue;
            zephon::runloop::PostToMainThread([line, &commands] {
                std::printf("%s\n", commands.Execute(line).c_str());
                std::fflush(stdout);
            });
            zephon::runloop::MainLoop::Wakeup();
        }
        std::fclose(file);
    });
    reader.detach();
}

}  // namespace

int main(int argc, char** argv) {
    LImageCodecsInstall();
    std::string preset;
    bool effects = true;
    bool record = false;
    std::string commandFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--preset" && i + 1 < argc) {
            preset = argv[++i];
        } else if (argument == "--effects" && i + 1 < argc && (std::strcmp(argv[i + 1], "on") == 0 ||
                                                                 std::strcmp(argv[i + 1], "off") == 0)) {
            effects = std::strcmp(argv[++i], "on") == 0;
        } else if (argument == "--record") {
            record = true;
        } else if (argument == "--commands" && i + 1 < argc) {
            commandFile = argv[++i];
        } else {
            return Usage();
        }
    }

    // The signals that end the run are taken by one thread of their own,
    // which asks the main loop to quit; every other thread leaves them alone.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    zephon::runloop::RecordMainThread();
    std::thread waiter([ending] {
        int signal = 0;
        sigwait(&ending, &signal);
        zephon::runloop::PostToMainThread([] { zephon::runloop::MainLoop::Application().Quit(); });
        zephon::runloop::MainLoop::Wakeup();
    });
    waiter.detach();

    ZPNChainData chain;
    if (!preset.empty() && !chain.LoadFromSdf(preset.c_str())) {
        std::fprintf(stderr, "zephon-engine: cannot load the preset %s: %s\n", preset.c_str(), chain.GetLastError());
        return 1;
    }
    HeadlessNotify notify;
    {
        ZPNEngine engine(&chain, nullptr);
        engine.SetNotify(&notify);
        engine.LoadVAD();
        if (effects) engine.EffectModifyPowerOn();
        engine.Start();
        notify.Print("ready");
        if (record) {
            engine.StartRecord();
            notify.Print("recording");
        }
        ZPNEngineCommands commands(engine, chain);
        if (!commandFile.empty()) ReadCommands(commandFile, commands);
        zephon::runloop::MainLoop::Application().Run();
        if (engine.IsRecording()) engine.StopRecord();
        engine.Stop();
    }
    // The times the sound server found the output's queue empty, for whoever tunes the path.
    std::fprintf(stderr, "zephon-engine: output underruns: %llu\n",
                 static_cast<unsigned long long>(zephon::audio::PulseOutputStream::TotalUnderruns()));
    notify.Print("stopped");
    return 0;
}
