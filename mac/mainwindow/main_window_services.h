#pragma once
// The online, installation and diagnostics services the main window calls,
// as one table of hooks. Every hook has a neutral default: installation
// succeeds, checks pass, no page, dialog or survey is shown and nothing is
// registered. The parts that provide a service replace its hook; the table
// is read and changed on the main thread only.

#include <string>

class LMainWindow;
class LNativeView;
class LWindow;

struct LMainWindowServices {
    // First-run installation; false ends the windowed run.
    bool (*install)() = [] { return true; };
    // Puts the application into the desktop's launcher list.
    void (*addToDock)() = [] {};

    // Launch at login.
    bool (*isLaunchAtLoginUser)() = [] { return false; };
    // Registers the application; true when it is registered afterwards.
    bool (*launchAtLoginUser)() = [] { return false; };
    void (*launchAtLoginUserRemove)() = [] {};

    // The operating-system check of the about box; false ends the run.
    bool (*aboutCheckOSVersion)(bool required) = [](bool) { return true; };
    // The version-update check, with its window.
    void (*aboutCheckForVersionUpdate)(LWindow& window) = [](LWindow&) {};

    // The rating survey: with "-surveysched" among the arguments it may ask
    // the run to end (true).
    bool (*runApplicationSurveyThenQuit)() = [] { return false; };
    void (*applicationLikeSurvey)() = [] {};
    void (*applicationLikeSurveyCancel)() = [] {};
    void (*applicationLikeSurveyScheduleInternal)(bool flag, int seconds) = [](bool, int) {};

    // The push-notification client of the main window.
    void (*pushNotificationClientInit)(LMainWindow& window) = [](LMainWindow&) {};
    // True when the client handled the command.
    bool (*pushNotificationClientCommand)(int id, int notify) = [](int, int) { return false; };
    void (*pushNotificationClientDestroy)() = [] {};

    // The hang detector.
    void (*hangDetectorInit)(LNativeView* view) = [](LNativeView*) {};
    void (*hangDetectorDestroy)() = [] {};

    // The maker's dialogs and pages.
    void (*suiteLaunch)(const char* tab) = [](const char*) {};
    void (*relatedOpenInstallRelatedProgramsDialog)() = [] {};
    void (*helpForum)() = [] {};
    // A page of the maker's company site, such as "+index".
    void (*openMakerWebPage)(const char* page) = [](const char*) {};
    void (*newsletterPage)() = [] {};

    // Tracking parameters appended to an address of the maker's pages
    // ("&name=value..."); the defaults append nothing.
    void (*trackingAppendCommon)(std::string& url) = [](std::string&) {};
    void (*trackingAppendUsage)(std::string& url) = [](std::string&) {};
    void (*trackingAppendRefData)(std::string& url) = [](std::string&) {};
    void (*trackingAppendLongTerm)(std::string& url, int days) = [](std::string&, int) {};
    // Whether a split-test variant is on, and the report of the variants.
    bool (*variantOn)(const char* name) = [](const char*) { return false; };
    std::string (*variantReport)() = [] { return std::string(); };
    int (*appActive10sCount)() = [] { return 0; };
    // Days since the first installation; negative when unknown.
    int (*daysSinceFirstInstalled)() = [] { return -1; };
    void (*trackDaysUsedProgram)() = [] {};

    // The maker's related programs: how many there are, how many of them
    // are not installed, and the offer to install them.
    int (*relatedCount)() = [] { return 0; };
    int (*relatedNotInstalledCount)() = [] { return 0; };
    void (*relatedProgramsRetry)() = [] {};
};

// The table in use; change its hooks before the main window starts.
LMainWindowServices& LGetMainWindowServices();
// Puts every hook back to its default.
void LResetMainWindowServices();
