#pragma once
// Running a tool with administrator rights: through pkexec, which asks for
// an administrator's password as the system's policy decides, or directly
// when this process already runs as root. The tool gets its arguments as a
// list; no shell ever reads them.

#include "library/system/threads/process_interface.h"

class LAuthorization {
public:
    // Valid when this process runs as root or pkexec is installed.
    LAuthorization();
    ~LAuthorization() = default;
    LAuthorization(const LAuthorization&) = delete;
    LAuthorization& operator=(const LAuthorization&) = delete;

    bool IsValid() const { return m_valid; }
    // True when tools run directly, without asking.
    bool IsRoot() const { return m_root; }

    // Runs tool with arguments (a null-terminated list without the tool
    // itself). 0 when the tool was started (and, with wait, has ended, its
    // exit status in exitStatus); 1 when the user dismissed the password
    // request; 2 on any other failure. Without wait the tool runs on in a
    // session of its own and exitStatus stays -1. The prompt is for the
    // password dialog where the system shows one; pkexec shows its policy's
    // own text.
    LProcessResult RunCommandWithPrivilege(LProcessInterface& progress, const char* tool, const char* const* arguments,
                                           bool wait, const char* prompt, int& exitStatus);
    // The command line split into the tool and its arguments (blanks
    // separate them, double quotes group them, a backslash before a blank
    // keeps the blank).
    LProcessResult RunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine, bool wait,
                                           const char* prompt, int& exitStatus);

private:
    bool m_root = false;
    bool m_valid = false;
    char m_pkexec[260] = {};
};
