/*
 * Schedules the program through systemd user units: a .service holding the command line and a
 * .timer firing at one calendar time each year, written to the user's systemd folder. Loading and
 * unloading call systemctl --user at once. When this process was started with "-scheduled_launch",
 * they are instead queued in lists guarded by gLock and run by an atexit handler.
 * CreateTerminationMonitor registers that handler at most once per process.
 */
#include "library/online/launch/launchd.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "library/foundation/string_helpers.h"
#include "library/online/launch/user_tools.h"
#include "library/system/process/command_line_arguments.h"

namespace {

std::mutex gLock;
std::vector<std::string> gToUnload;
std::vector<std::string> gToLoad;
// Set once and never reset, so the handler is registered only once.
bool gTerminationMonitorOn = false;

bool IsLaunchedFromScheduler() {
    const char* first = LGetCommandLineArgument(1);
    // Only argument 1 counts, and it must match exactly.
    return first != nullptr && std::strcmp(first, "-scheduled_launch") == 0;
}

void AddOnce(std::vector<std::string>& list, const std::string& path) {
    // Queuing the same path twice leaves it listed once.
    if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
}

std::string UnitName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const char* path) {
    struct stat status {};
    // A null or empty path is false without calling stat.
    return path != nullptr && path[0] != 0 && stat(path, &status) == 0;
}

int Systemctl(const char* verb, const std::string& unit) {
    if (std::strcmp(verb, "enable") == 0 || std::strcmp(verb, "disable") == 0) {
        // With --now, enabling starts the unit and disabling stops it too.
        return LUserToolRun({"systemctl", "--user", verb, "--now", unit});
    }
    return LUserToolRun({"systemctl", "--user", verb, unit});
}

void Unload(const std::string& path) { Systemctl("disable", UnitName(path)); }

// The unit files may be new or changed, so systemd reads them again first.
bool Load(const std::string& path) {
    // The reload's result is ignored; disabling first stops a running timer before it is enabled
    // again, and only enable's status is returned.
    LUserToolRun({"systemctl", "--user", "daemon-reload"});
    Unload(path);
    return Systemctl("enable", UnitName(path)) == 0;
}

// One word of a unit's command line: quoted, with systemd's own specifiers
// and variables doubled.
std::string UnitWord(const std::string& word) {
    // For example, 50% becomes "50%%" and $HOME becomes "$$HOME".
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '%' || c == '$') {
            out += c;
            out += c;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void AtExit() { LLaunchd::RunDeferredWork(); }

}  // namespace

void LLaunchd::GetUserLaunchAgentsFolder(char* out) {
    const std::string config = LUserToolsConfigFolder();
    // The folder keeps a trailing slash so a label can be appended to it directly.
    tstrlcpy(out, config.empty() ? "" : (config + "/systemd/user/").c_str(), 260);
}

std::string LLaunchd::ServiceText(const LLaunchdAgent& agent) {
    std::string command;
    for (const std::string& word : agent.programArguments) {
        if (!command.empty()) command += ' ';
        command += UnitWord(word);
    }
    // The label doubles as the unit's description.
    return "[Unit]\nDescription=" + agent.label + "\n\n[Service]\nType=simple\nExecStart=" + command + "\n";
}

std::string LLaunchd::TimerText(const LLaunchdAgent& agent) {
    char calendar[64];
    // The format is "*-MM-DD HH:MM:00", repeating every year: month 3, day 15, 9:30 gives "*-03-15
    // 09:30:00".
    snprintf(calendar, sizeof calendar, "*-%02d-%02d %02d:%02d:00", agent.month, agent.day, agent.hour, agent.minute);
    return "[Unit]\nDescription=" + agent.label + "\n\n[Timer]\nOnCalendar=" + calendar + "\nUnit=" + agent.label +
           ".service\n\n[Install]\nWantedBy=timers.target\n";
}

bool LLaunchd::WriteToUserLaunchAgentsFolder(const LLaunchdAgent& agent, char* outPath) {
    outPath[0] = 0;
    char folder[260];
    GetUserLaunchAgentsFolder(folder);
    // The label is cut to 259 bytes before it is checked.
    const std::string label = agent.label.substr(0, 259);
    // A label is a file name of its own.
    if (folder[0] == 0 || label.empty() || label.find('/') != std::string::npos || label[0] == '.') return false;
    // The trailing slash is dropped before the folders are made.
    if (!LUserToolsMakeFolders(std::string(folder, std::strlen(folder) - 1))) return false;
    const std::string base = std::string(folder) + label;
    // The service is written first; if writing the timer fails, the service file stays.
    if (!LUserToolsWriteFile(base + ".service", ServiceText(agent), 0644) ||
        !LUserToolsWriteFile(base + ".timer", TimerText(agent), 0644)) {
        return false;
    }
    // The timer's path is the one LaunchdLoad and LaunchdUnload take; UnitName turns it into
    // "label.timer".
    tstrlcpy(outPath, (base + ".timer").c_str(), 260);
    return true;
}

bool LLaunchd::LaunchdLoad(const char* path) {
    if (!Exists(path)) return false;
    if (IsLaunchedFromScheduler()) {
        {
            std::lock_guard<std::mutex> scope(gLock);
            AddOnce(gToUnload, path);
            // A load queues an unload as well, so the deferred run disables the unit before
            // enabling it, as Load does.
            AddOnce(gToLoad, path);
        }
        // This is called after the lock is released, because CreateTerminationMonitor takes gLock
        // itself.
        CreateTerminationMonitor();
        return true;
    }
    return Load(path);
}

bool LLaunchd::LaunchdUnload(const char* path) {
    if (!Exists(path)) return false;
    if (IsLaunchedFromScheduler()) {
        {
            std::lock_guard<std::mutex> scope(gLock);
            AddOnce(gToUnload, path);
        }
        CreateTerminationMonitor();
        return true;
    }
    // Unlike a load, an unload runs no daemon-reload.
    return Systemctl("disable", UnitName(path)) == 0;
}

bool LLaunchd::IsLoadedToLaunchd(const char* label) {
    // systemctl is-enabled exits with 0 only for an enabled unit.
    return label != nullptr && label[0] != 0 && Systemctl("is-enabled", std::string(label) + ".timer") == 0;
}

void LLaunchd::CreateTerminationMonitor() {
    std::lock_guard<std::mutex> scope(gLock);
    if (gTerminationMonitorOn) return;
    gTerminationMonitorOn = true;
    std::atexit(AtExit);
}

void LLaunchd::RunDeferredWork() {
    std::vector<std::string> unload;
    std::vector<std::string> load;
    {
        std::lock_guard<std::mutex> scope(gLock);
        // Swapping empties the shared lists under the lock, so the tools run without holding it
        // and a second call finds nothing.
        unload.swap(gToUnload);
        load.swap(gToLoad);
    }
    // A unit deleted meanwhile is named all the same; the tool's failure
    // is of no consequence.
    for (const std::string& path : unload) Unload(path);
    for (const std::string& path : load) {
        // The unit files are read again before each enable.
        LUserToolRun({"systemctl", "--user", "daemon-reload"});
        Systemctl("enable", UnitName(path));
    }
}

std::vector<std::string> LLaunchd::PlistsToUnload() {
    std::lock_guard<std::mutex> scope(gLock);
    // A copy is returned, taken under the lock.
    return gToUnload;
}

std::vector<std::string> LLaunchd::PlistsToLoad() {
    std::lock_guard<std::mutex> scope(gLock);
    return gToLoad;
}

bool LLaunchd::IsTerminationMonitorOn() {
    std::lock_guard<std::mutex> scope(gLock);
    return gTerminationMonitorOn;
}
