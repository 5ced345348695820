#pragma once
// Installs the crash handler of the process: a crash writes a report with
// the headers the report search reads ("Process:", "Path:", "Identifier:",
// "Version:", "Date/Time:") into the reports folder and, for the
// application, starts the program again with "-crashhandler" to offer the
// bug report.

#include <string>

struct LCrashHandlerIdentity {
    const char* process;
    const char* identifier;
    const char* version;
    const char* build;
};

inline constexpr LCrashHandlerIdentity kLZephonCrashHandlerIdentity = {"Zephon", "com.trelmsoftware.zephon", "7.03",
                                                                       "840182"};

class LExceptionHandlerInstaller {
public:
    LExceptionHandlerInstaller() = default;
    // Puts the default actions back.
    ~LExceptionHandlerInstaller();
    LExceptionHandlerInstaller(const LExceptionHandlerInstaller&) = delete;
    LExceptionHandlerInstaller& operator=(const LExceptionHandlerInstaller&) = delete;

    // The application's handler: reports into the reports folder and starts
    // this executable with "-crashhandler". False when it could not be set
    // up; the process then keeps the default actions.
    bool LMachExceptionHandlerInstall();
    // A handler that writes reports of identity into folder and, when
    // handlerProgram is not null, starts it with "-crashhandler".
    bool Install(const LCrashHandlerIdentity& identity, const char* folder, const char* handlerProgram);
    bool IsInstalled() const { return installed; }

    // The report's header lines of identity for a process and executable.
    static std::string MakeReportHeader(const LCrashHandlerIdentity& identity, long processId, const char* exePath);

private:
    bool installed = false;
};

extern LExceptionHandlerInstaller gLExceptionHandlerInstaller;
