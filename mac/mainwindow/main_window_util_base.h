#pragma once
// LMainWindowUtilBase: the main window's pages of the maker's web sites, the
// run counters kept in the user settings, and the work done once when the
// program closes normally (thanks pages, the rating dialog, the offer of the
// maker's related programs). Every page opens over https, and no address
// carries the installation id, machine data, fault records or the user's
// e-mail address. Main thread only.

#include <chrono>
#include <string>

#include "mac/toolbars/share/share_command_window.h"

class LNativeView;

class LMainWindowUtilBase : public LShareCommandWindow {
public:
    // Loads the command-usage counts and takes the start time of this run.
    LMainWindowUtilBase();
    ~LMainWindowUtilBase() override = default;
    LMainWindowUtilBase(const LMainWindowUtilBase&) = delete;
    LMainWindowUtilBase& operator=(const LMainWindowUtilBase&) = delete;

    void CmHelpHomePage();
    void CmHelpOnlineSupport();
    void CmHelpSendFeedback(const char* suggestion);
    void CmHelpSendBugReport();
    void CmHelpCompanyHomePage();
    void CmHelpNewsletterSignup();
    void CmSoftwareCatalog();
    void CmFollowTwitter();
    // The product's FAQ page.
    void CmHelpFaq();
    // The product's home page: host and path, without a scheme.
    const char* GetHomePage() const override { return strHomePage.c_str(); }

    // Host names into out (260 bytes): the main web host, and the host of
    // the thanks page (the secure host for a referred installation).
    static void TrackingDomainGet(char* out);
    static void TrackingDomainThanksPageGet(char* out);

    // Once per installation: the first-run thanks page.
    void FirstExitAfterInstallCheck();
    // The long-term thanks page, once after half a year and once after a
    // year; true when it opened.
    bool TrackingCheckLongTerm();
    // Counts the run; the rating dialog at the run where "Runs" goes 8 to 9.
    void CheckRateIt(LNativeView* view);
    void RateItDialogOpen(LNativeView* view);
    void CheckRelatedPrograms();

    static int GetRunCountSinceFreshInstall();
    static int GetRunCountSinceLastInstall();
    static int GetFirstRunDurationSeconds();

    // The system ends the user's login: the close-program sequence is skipped.
    void EvMainWindowUtilBaseSessionEnding();
    // The run's time, the close-program sequence (unless the login ends)
    // and the command-usage counts.
    void EvMainWindowUtilBaseDestroy(LNativeView* view);
    void MainWindowCloseProgramSequence(LNativeView* view);

    // The start of this run; the epoch when unknown.
    using Clock = std::chrono::system_clock;
    Clock::time_point GetStartTime() const { return tStart; }
    void SetStartTime(Clock::time_point start) { tStart = start; }

protected:
    // The rating chosen in the dialog: 5000 to 5003, anything else is none.
    // The window layer runs the dialog menu; a derived class may answer
    // without one.
    virtual int RunRateItDialog(LNativeView* view);

private:
    // Opens an address of the maker's main web host: "https://host" + path.
    static void OpenMakerPage(const char* path);
    static void OpenPage(const std::string& url);

    // Both set when the system ends the login; the second skips the
    // close-program sequence.
    bool bSessionEnding = false;
    bool bSessionEndingSkipClose = false;
    std::string strHomePage;
    std::string strHomePageEncoded;
    Clock::time_point tStart;
};

// The program's version as the maker's pages know it.
constexpr const char* kMainWindowPageVersion = "7.03MAC";
