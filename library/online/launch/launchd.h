#pragma once
// The application's own user agents: systemd user units in the user's unit
// folder, a "<label>.service" that runs the program and a "<label>.timer"
// that starts it once a year at a local calendar time. Loading enables and
// starts the timer ("systemctl --user enable --now"), unloading disables and
// stops it; a user without a systemd session only gets the files, and every
// failure of the tool is ignored by the callers.
//
// A run that the scheduler itself started (argument 1 "-scheduled_launch")
// does not touch its own agents while it runs: the loads and unloads are
// collected and done by this process when it exits.

#include <string>
#include <vector>

struct LLaunchdAgent {
    std::string label;
    std::vector<std::string> programArguments;
    // Local calendar fields of the yearly start: month 1-12, day 1-31,
    // hour 0-23, minute 0-59.
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};

class LLaunchd {
public:
    // "$XDG_CONFIG_HOME/systemd/user/" (260 bytes).
    static void GetUserLaunchAgentsFolder(char* out);
    // The unit files' texts.
    static std::string ServiceText(const LLaunchdAgent& agent);
    static std::string TimerText(const LLaunchdAgent& agent);
    // Writes both units (folder made with mode 0700, files 0644); outPath
    // (260 bytes) gets the timer's path, or stays empty when a write failed.
    static bool WriteToUserLaunchAgentsFolder(const LLaunchdAgent& agent, char* outPath);
    // False at once when the file does not exist. Load unloads first.
    static bool LaunchdLoad(const char* path);
    static bool LaunchdUnload(const char* path);
    // The label's timer is enabled.
    static bool IsLoadedToLaunchd(const char* label);
    // Arranges the collected loads and unloads to run when the process exits
    // (once, however often it is called).
    static void CreateTerminationMonitor();
    // Runs the collected unloads, then the loads, and forgets them.
    static void RunDeferredWork();
    // The collected unit paths, for the tests.
    static std::vector<std::string> PlistsToUnload();
    static std::vector<std::string> PlistsToLoad();
    static bool IsTerminationMonitorOn();
};
