// Plays a program that crashes, for the tests of the library's signal
// handlers. Its standard error goes to the file of the first argument; the
// second picks what happens after the handlers are installed:
//   SIGNAME            raises that signal (SIGSEGV, SIGABRT, SIGFPE, SIGBUS,
//                      SIGTERM, SIGINT, SIGUSR1)
//   abort              calls abort()
//   usr1-then-SIGNAME  raises SIGUSR1 first, then that signal
//   twice              a second fatal signal while the handler has acted
// The program registers an exit handler that writes "exit handler ran": a
// crash must not run it. Without a crash it exits with 3.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/system/diagnostics/signal_handlers.h"

namespace {

void ExitHandler() {
    const char text[] = "exit handler ran\n";
    const ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
}

void Install(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

int SignalOf(const std::string& name) {
    if (name == "SIGSEGV") return SIGSEGV;
    if (name == "SIGABRT") return SIGABRT;
    if (name == "SIGFPE") return SIGFPE;
    if (name == "SIGBUS") return SIGBUS;
    if (name == "SIGTERM") return SIGTERM;
    if (name == "SIGINT") return SIGINT;
    if (name == "SIGUSR1") return SIGUSR1;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int report = open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (report < 0 || dup2(report, STDERR_FILENO) < 0) return 2;
    atexit(ExitHandler);
    for (int signal : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGUSR1}) Install(signal, LDebugSignalHandler);
    for (int signal : {SIGTERM, SIGINT}) Install(signal, LIntTermSignalHandler);

    const std::string what = argv[2];
    if (what == "abort") abort();
    if (what == "twice") {
        // As if another thread had faulted first.
        bLLibExceptionAlreadyTrapped = 1;
        raise(SIGSEGV);
        return 4;  // the handler returned at once
    }
    if (what.rfind("usr1-then-", 0) == 0) {
        raise(SIGUSR1);
        raise(SignalOf(what.substr(strlen("usr1-then-"))));
        return 3;
    }
    const int signal = SignalOf(what);
    if (signal == 0) return 2;
    raise(signal);
    return 3;
}
