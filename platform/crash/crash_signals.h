#pragma once
// The crash handler: on SIGSEGV, SIGBUS, SIGILL or SIGFPE it writes a text
// report into a folder, optionally starts a program with one argument, and
// lets the signal end the process as it would have without the handler.
// Everything the handler needs is prepared when it is installed; the handler
// itself only makes async-signal-safe calls (and a backtrace primed at
// install), so a corrupted heap does not stop the report.

#include <ctime>

namespace platform::crash {

struct CrashHandlerSetup {
    // The folder of the reports, created at install.
    const char* folder = nullptr;
    // The report's name begins with this ("<prefix>_YYYY-MM-DD-HHMMSS_<pid>.crash").
    const char* namePrefix = nullptr;
    // Lines written at the top of the report (each ends in '\n'); the handler
    // adds "Date/Time: YYYY-MM-DD HH:MM:SS" (local time), the signal and the
    // call stack.
    const char* headerLines = nullptr;
    // Started with the single argument handlerArgument after the report is
    // written; null for none.
    const char* handlerProgram = nullptr;
    const char* handlerArgument = nullptr;
};

// Installs the handler for the four signals (SA_ONSTACK | SA_RESETHAND) on
// an alternate stack of the calling thread. False (and nothing installed)
// when a text does not fit its buffer or a signal cannot be taken.
bool InstallCrashHandler(const CrashHandlerSetup& setup);
// Puts the default actions back.
void UninstallCrashHandler();

// The local broken-down time of t, with the offset from UTC fixed at
// install: a plain calculation that is safe in a signal handler.
struct CivilTime {
    int year, month, day, hour, minute, second;
};
CivilTime CivilTimeFromSeconds(long long seconds);

}  // namespace platform::crash
