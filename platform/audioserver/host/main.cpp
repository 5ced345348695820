// zephon-audioserver [--plugins FOLDER] [--server ADDRESS]
//
// Loads every driver bundle (*.driver) of the plug-in folder (by default the
// system's, where the helper installs the driver) and publishes each one's
// device as a PulseAudio sink until it is told to stop (SIGTERM, SIGINT,
// SIGHUP) or the sound server goes away (status 1). Without a driver to load
// it ends with status 3. Sinks left by a host that died are replaced on the
// next start. While it runs, its pid file names it, so that a restart
// without a service manager finds it.

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audioserver/control/pid_file.h"
#include "platform/audioserver/control/plugin_folder.h"
#include "platform/audioserver/plugin_host.h"
#include "platform/audioserver/pulse_virtual_sink.h"

namespace {

struct Published {
    std::unique_ptr<audioserver::PlugInHost> host;
    std::unique_ptr<audioserver::PulseVirtualSink> sink;
};

std::vector<std::string> DriverBundles(const std::string& folder) {
    std::vector<std::string> bundles;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return bundles;
    while (dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".driver") == 0) bundles.push_back(folder + "/" + name);
    }
    closedir(directory);
    std::sort(bundles.begin(), bundles.end());
    return bundles;
}

// No driver to load: not worth starting again until one is installed.
constexpr int kNothingToPublish = 3;

int Usage() {
    std::fprintf(stderr, "usage: zephon-audioserver [--plugins FOLDER] [--server ADDRESS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder;
    std::string server;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument == "--plugins" || argument == "--server") && i + 1 < argc) {
            (argument == "--plugins" ? folder : server) = argv[++i];
        } else {
            return Usage();
        }
    }
    if (folder.empty()) folder = audioserver::SystemPlugInFolder();

    // The signals that end the host are taken by sigwait below; the threads
    // started from here on inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) sigaddset(&signals, signal);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    audioserver::PidFile pidFile;
    if (!pidFile.Publish()) std::fprintf(stderr, "zephon-audioserver: cannot write the pid file\n");

    std::vector<Published> published;
    bool loaded = false;
    for (const std::string& path : DriverBundles(folder)) {
        Published entry{std::make_unique<audioserver::PlugInHost>(), nullptr};
        if (!entry.host->LoadBundle(path)) {
            std::fprintf(stderr, "zephon-audioserver: %s\n", entry.host->Error().c_str());
            continue;
        }
        loaded = true;
        entry.sink = std::make_unique<audioserver::PulseVirtualSink>(server, *entry.host);
        // Losing the sound server ends the host; whoever runs it starts it again.
        entry.sink->SetLostHandler([] { kill(getpid(), SIGUSR1); });
        std::string error;
        if (!entry.sink->Start(error)) {
            std::fprintf(stderr, "zephon-audioserver: %s: %s\n", path.c_str(), error.c_str());
            continue;
        }
        std::fprintf(stderr, "zephon-audioserver: \"%s\" is the sink %s\n", entry.host->Device().name.c_str(),
                     entry.sink->SinkName().c_str());
        published.push_back(std::move(entry));
    }
    if (published.empty()) {
        std::fprintf(stderr, "zephon-audioserver: no device published from %s\n", folder.c_str());
        pidFile.Withdraw();
        std::fflush(nullptr);
        // A sound server not up yet is worth trying again; a missing driver not.
        _exit(loaded ? 1 : kNothingToPublish);
    }

    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {
    }
    for (Published& entry : published) entry.sink->Stop();
    pidFile.Withdraw();
    // The drivers' threads live on; leave without running static destructors
    // under them.
    std::fflush(nullptr);
    _exit(signal == SIGUSR1 ? 1 : 0);
}
