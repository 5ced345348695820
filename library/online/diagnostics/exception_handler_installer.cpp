/*
 * Installs the platform crash handler with a report header built from a fixed identity, the
 * process id and the executable path. LMachExceptionHandlerInstall supplies the reports folder and
 * this executable as the program to restart. Install fills the setup and records whether
 * installing worked, so the global installer removes the handler only when it is destroyed after a
 * successful install.
 */
#include "library/online/diagnostics/exception_handler_installer.h"

#include <unistd.h>

#include "library/online/diagnostics/crash_report_search.h"
#include "platform/crash/crash_signals.h"

LExceptionHandlerInstaller gLExceptionHandlerInstaller;

LExceptionHandlerInstaller::~LExceptionHandlerInstaller() {
    if (installed) platform::crash::UninstallCrashHandler();
}

// Example: identity {"P", "id", "1.0", "7"}, process 42 and path "/a/p" give "Process: P
// [42]\nPath: /a/p\nIdentifier: id\nVersion: 1.0 (7)\n"; no date line is part of it.
std::string LExceptionHandlerInstaller::MakeReportHeader(const LCrashHandlerIdentity& identity, long processId,
                                                         const char* exePath) {
    return std::string("Process: ") + identity.process + " [" + std::to_string(processId) + "]\nPath: " + exePath +
           "\nIdentifier: " + identity.identifier + "\nVersion: " + identity.version + " (" + identity.build +
           ")\n";
}

bool LExceptionHandlerInstaller::Install(const LCrashHandlerIdentity& identity, const char* folder,
                                         const char* handlerProgram) {
    char exe[4096];
    // readlink writes no terminator and returns -1 on failure, so one byte is kept free and a
    // failure leaves an empty path.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    exe[length > 0 ? length : 0] = 0;
    const std::string header = MakeReportHeader(identity, static_cast<long>(getpid()), exe);
    platform::crash::CrashHandlerSetup setup;
    setup.folder = folder;
    setup.namePrefix = identity.process;
    setup.headerLines = header.c_str();
    setup.handlerProgram = handlerProgram;
    setup.handlerArgument = "-crashhandler";
    installed = platform::crash::InstallCrashHandler(setup);
    return installed;
}

bool LExceptionHandlerInstaller::LMachExceptionHandlerInstall() {
    char folder[260];
    LCrashReportGetFolder(folder);
    if (folder[0] == 0) return false;
    char exe[4096];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // Without the executable's path there is no program to restart, so nothing is installed.
    if (length <= 0) return false;
    exe[length] = 0;
    return Install(kLZephonCrashHandlerIdentity, folder, exe);
}
