#pragma once
// Running a tool with administrator rights: through pkexec, which asks for
// an administrator's password as the system's policy decides, or directly
// when this process already runs as root. The tool is named by its absolute
// path and gets its arguments as a list; no shell ever reads them, and no
// search path chosen by the user decides what runs as root.

#include "library/system/threads/process_interface.h"

class LAuthorization {
public:
    // Valid when this process runs as root or the elevator is installed.
    LAuthorization();
    ~LAuthorization() = default;
    LAuthorization(const LAuthorization&) = delete;
    LAuthorization& operator=(const LAuthorization&) = delete;

    bool IsValid() const { return m_valid; }
    // True when tools run directly, without asking.
    bool IsRoot() const { return m_root; }

    // Runs tool, an absolute path, with arguments (a null-terminated list
    // without the tool itself). 0 when the tool was started (and, with
    // wait, has ended, its exit status in exitStatus, its output copied to
    // this process's standard output); 1 when the user dismissed the
    // password request; 2 on any other failure, a tool given by a bare name
    // included. Without wait the tool runs on in a session of its own and
    // exitStatus stays -1. The prompt is for the password dialog where the
    // system shows one; pkexec shows its policy's own text.
    LProcessResult RunCommandWithPrivilege(LProcessInterface& progress, const char* tool, const char* const* arguments,
                                           bool wait, const char* prompt, int& exitStatus);
    // The command line split into the tool and its arguments (blanks
    // separate them, double quotes group them, a backslash before a blank
    // keeps the blank).
    LProcessResult RunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine, bool wait,
                                           const char* prompt, int& exitStatus);

    // The program that raises the rights, started as "<elevator> <tool>
    // <arguments...>"; an empty path restores pkexec and running directly
    // as root. Tests put a recording stand-in here.
    static void SetElevator(const char* path);

private:
    bool m_root = false;
    bool m_valid = false;
    char m_elevator[260] = {};
};

// The command line run with rights of its own: every call asks again.
LProcessResult LRunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine, bool wait);

// The absolute path of a tool of the system's own folders (/usr/sbin,
// /usr/bin, /sbin, /bin, in that order) into out (260 bytes); empty when
// none holds it. The search path of the environment is never read.
void LAuthorizationFindSystemTool(char* out, const char* name);
