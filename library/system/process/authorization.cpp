#include "library/system/process/authorization.h"

#include <unistd.h>

#include <string>
#include <vector>

#include "library/foundation/string_list.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/process/process.h"
#include "library/system/process/unix_executable_path.h"

namespace {

// pkexec's own exit statuses: the request was dismissed, or refused.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

}  // namespace

LAuthorization::LAuthorization() {
    m_root = geteuid() == 0;
    if (!m_root) LUnixExecutableGetAbsolutePath(m_pkexec, "pkexec");
    m_valid = m_root || m_pkexec[0] != 0;
}

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface&, const char* tool,
                                                       const char* const* arguments, bool wait, const char*,
                                                       int& exitStatus) {
    exitStatus = -1;
    if (!m_valid || tool == nullptr || tool[0] == 0) return 2;
    char path[260];
    LUnixExecutableGetAbsolutePath(path, tool);
    if (path[0] == 0) return 2;
    std::vector<const char*> argv;
    if (!m_root) argv.push_back(m_pkexec);
    argv.push_back(path);
    for (const char* const* argument = arguments; argument != nullptr && *argument != nullptr; ++argument) {
        argv.push_back(*argument);
    }
    argv.push_back(nullptr);
    LChildProcess child;
    if (!child.Start(argv.data(), -1, -1, !wait)) return 2;
    if (!wait) {
        child.Detach();
        return 0;
    }
    if (!child.Wait() || !child.HasExitedNormally()) return 2;
    const int status = child.GetExitCode();
    if (!m_root && status == kPkexecDismissed) return 1;
    if (!m_root && status == kPkexecNotAuthorized) return 2;
    exitStatus = status;
    return 0;
}

LProcessResult LAuthorization::RunCommandWithPrivilege(LProcessInterface& progress, const char* commandLine,
                                                       bool wait, const char* prompt, int& exitStatus) {
    exitStatus = -1;
    if (commandLine == nullptr) return 2;
    LStringListTemplate<char> words;
    LCommandLineArgumentsToList(commandLine, words);
    if (words.GetItemCount() == 0) return 2;
    std::vector<const char*> arguments;
    for (size_t i = 1; i < words.GetItemCount(); ++i) arguments.push_back(words.GetItem(i));
    arguments.push_back(nullptr);
    return RunCommandWithPrivilege(progress, words.GetItem(0), arguments.data(), wait, prompt, exitStatus);
}
