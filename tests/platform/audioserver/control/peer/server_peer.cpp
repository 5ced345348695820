// Stands in for the audio server: names itself in its pid file and waits for
// SIGTERM (with --ignore-term it waits for ever), then withdraws the file.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/audioserver/control/pid_file.h"

int main(int argc, char** argv) {
    const bool ignoreTerm = argc > 1 && std::strcmp(argv[1], "--ignore-term") == 0;
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    audioserver::PidFile pidFile;
    if (!pidFile.Publish()) return 1;
    int signal = 0;
    for (;;) {
        if (sigwait(&signals, &signal) == 0 && !ignoreTerm) break;
    }
    pidFile.Withdraw();
    return 0;
}
