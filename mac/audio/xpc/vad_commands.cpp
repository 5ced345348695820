/*
 * Runs external programs from argument lists and works out how to restart a user's audio-server
 * host. LRestartCoreAudio first asks LGetRestartCoreAudioCommand for a command. That is the
 * protected restart file's first line, else a systemctl --user restart, offered only when the
 * install root is "/", systemd runs and the user's manager socket exists. When that command fails
 * with systemctl's unknown-unit status and no file is configured, or when there is no command, it
 * restarts the host program directly. It finds that program through the application folder
 * variable or the main bundle. The restart file is read again on every call, so no state is kept
 * between calls.
 */
#include "mac/audio/xpc/vad_commands.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "library/foundation/string_list.h"
#include "library/system/process/process.h"
#include "mac/audio/xpc/vad_locations.h"
#include "platform/audioserver/control/protected_path.h"
#include "platform/audioserver/control/server_process.h"
#include "platform/cf/bundle.h"

// The argv vector points into the strings of arguments and ends with a null entry, so arguments
// must stay alive until Start returns.
bool LRunCommand(const std::vector<std::string>& arguments, std::string& reason, int* exitStatus) {
    if (exitStatus != nullptr) *exitStatus = -1;
    if (arguments.empty()) {
        reason = "no command";
        return false;
    }
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    LChildProcess child;
    if (!child.Start(argv.data())) {
        reason = arguments[0] + ": cannot be started";
        return false;
    }
    if (!child.Wait()) {
        reason = arguments[0] + ": cannot be waited for";
        return false;
    }
    // The status is stored only for a normal exit, so a signal leaves -1; systemctl exiting with 5
    // stores 5, which LRestartCoreAudio then tests.
    if (exitStatus != nullptr && child.HasExitedNormally()) *exitStatus = child.GetExitCode();
    if (child.IsSucceeded()) return true;
    reason = arguments[0] + (child.HasExitedNormally() ? ": exit status " + std::to_string(child.GetExitCode())
                                                       : std::string(": ended by a signal"));
    return false;
}

bool LIsSystemdRunning() {
    struct stat info;
    // lstat does not follow links, so a symbolic link at this path does not count as a running
    // systemd.
    return lstat("/run/systemd/system", &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Any lookup error, a missing entry or a buffer too small for the entry gives the numeric id as
// text instead of a name.
std::string UserName(uid_t uid) {
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || found == nullptr) return std::to_string(uid);
    return found->pw_name;
}

// Each "%u" becomes the id and each "%n" the name; any other "%x", or a "%" at the end, is copied
// unchanged. For uid 1000, "--machine=%n@" becomes "--machine=" plus the user's name plus "@".
std::string Substitute(const std::string& word, uid_t uid) {
    std::string out;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size() && (word[i + 1] == 'u' || word[i + 1] == 'n')) {
            out += word[i + 1] == 'u' ? std::to_string(uid) : UserName(uid);
            ++i;
        } else {
            out += word[i];
        }
    }
    return out;
}

// A user's systemd manager listens here while it runs.
bool UserManagerRuns(uid_t uid) {
    struct stat info;
    // For uid 1000 this is "/run/user/1000/systemd/private", and it must be a socket, not merely
    // exist.
    const std::string socket = "/run/user/" + std::to_string(uid) + "/systemd/private";
    return lstat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// systemctl's status for a unit it does not know.
constexpr int kSystemctlUnitNotFound = 5;

}  // namespace

std::vector<std::string> LGetConfiguredRestartCommand(uid_t uid, std::string& reason) {
    std::vector<std::string> command;
    const std::string path = LVADInstallPath(kVADAudioServerRestartFile);
    struct stat info;
    // A missing file means no configuration: an empty command with reason left untouched, unlike
    // the unprotected case below.
    if (lstat(path.c_str(), &info) != 0) return command;
    // Whoever could change the file would choose what the helper runs as root.
    if (!audioserver::IsProtectedPath(path, reason)) {
        reason = "the audio server's restart command is ignored: " + reason;
        return command;
    }
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    std::istringstream words(line);
    std::string word;
    while (words >> word) command.push_back(Substitute(word, uid));
    return command;
}

std::vector<std::string> LGetRestartCoreAudioCommand(uid_t uid) {
    std::string reason;
    std::vector<std::string> command = LGetConfiguredRestartCommand(uid, reason);
    // The reason is only printed here; callers of this function never see why a configured file
    // was ignored.
    if (!reason.empty()) std::fprintf(stderr, "%s\n", reason.c_str());
    if (!command.empty()) return command;
    // The user's unit runs the host of the real installation only.
    if (!LVADGetInstallRoot().empty() || !LIsSystemdRunning() || !UserManagerRuns(uid)) return command;
    // For another user, "--machine=name@" makes systemctl reach that user's manager instead of the
    // caller's own.
    if (uid == getuid()) return {"systemctl", "--user", "restart", kVADAudioServerUnit};
    return {"systemctl", "--user", "--machine=" + UserName(uid) + "@", "restart", kVADAudioServerUnit};
}

std::string LGetAudioServerProgram() {
    const char* folder = std::getenv(kVADApplicationFolderVariable);
    std::string application;
    // Only an absolute folder is taken; an unset, empty or relative value falls back to the main
    // bundle's path.
    if (folder != nullptr && folder[0] == '/') {
        application = folder;
    } else if (const platform::cf::Bundle* bundle = platform::cf::Bundle::Main()) {
        application = bundle->BundlePath();
    }
    // An application at "/Applications/X.app" gives
    // "/Applications/X.app/Contents/MacOS/zephon-audioserver"; nothing known gives "".
    return application.empty() ? application : application + kVADAudioServerInBundle;
}

bool LRestartCoreAudio(uid_t uid, std::string& reason) {
    const std::vector<std::string> command = LGetRestartCoreAudioCommand(uid);
    if (!command.empty()) {
        int status = -1;
        if (LRunCommand(command, reason, &status)) return true;
        std::string ignored;
        // The file is read again to tell a configured command from the systemctl one: a configured
        // command's failure is final, and so is any systemctl failure other than status 5, the
        // unknown unit.
        const bool configured = !LGetConfiguredRestartCommand(uid, ignored).empty();
        if (configured || status != kSystemctlUnitNotFound) return false;
    }
    // Reached when there was no command at all or the user has no unit, and the host is then
    // restarted by its program path.
    const std::string program = LGetAudioServerProgram();
    if (program.empty()) {
        reason = "the audio server's program is not known";
        return false;
    }
    return audioserver::RestartServer(uid, program, reason);
}
