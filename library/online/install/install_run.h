#pragma once
// The installation step of every start: whether this start installs (first
// run, a new version, a fresh copy of the same version), moving the bundle
// into the system's applications folder when asked, the per-version work on
// a background thread while the install wizard shows, and the bookkeeping
// in the settings.

#include <cstdint>

#include "library/system/threads/thread.h"

struct LAppVersion {
    int32_t major = 0;
    int32_t minor = 0;
    bool operator<(const LAppVersion& other) const {
        return major < other.major || (major == other.major && minor < other.minor);
    }
};

// What the install wizard left: whether it showed at all, was cancelled,
// started the translated edition instead, and which related programs were
// chosen.
struct LInstallWizardOutcome {
    bool cancelled = false;
    bool translationAccepted = false;
    uint32_t relatedProgramsToInstall = 0;
};

// What the installation needs of the windows: the wizard, the error
// alerts, the wait cursor and the main window's install hooks. The window
// layer installs its own; without one no wizard shows, alerts pass and the
// preset type is registered directly.
class LInstallUserInterface {
public:
    virtual ~LInstallUserInterface() = default;
    // Builds the wizard's pages and runs it modally when there is any page;
    // without pages nothing shows and the outcome is not cancelled.
    virtual LInstallWizardOutcome RunWizard();
    // An error alert with an OK button.
    virtual void DisplayError(const char* caption, const char* text);
    virtual void ShowWaitCursor(bool shown);
    // The main window's install hooks.
    virtual void OnInstall();
    virtual void OnInstallWithExe(const char* bundleFolder);
    // Installs the chosen related programs in the background.
    virtual void InstallRelatedChain(uint32_t programs);
};

// Not owned; null puts back the one that shows nothing.
void LInstallSetUserInterface(LInstallUserInterface* ui);
LInstallUserInterface& LInstallGetUserInterface();

// The per-version work: installer, installation id, reference data.
class LInstallBackgroundThread : public LThread {
public:
    ~LInstallBackgroundThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;
};

bool Install();
void LInstallSetInstallerShouldRun();
bool IsAppRunningFromApplicationsFolder();
bool InstallAppInApplicationsFolder();
bool LUnixInstallShouldInstall();
bool LBackgroundInstall(LInstallBackgroundThread& thread);
void LUnixInstallCommon();
void LInstallCommon();

// The main window's command-usage counts file in the caches folder.
inline constexpr const char* kLInstallCommandCountsFileName = "ZephonCounts.txt";

// The running bundle's folder, unless a test named another (empty: the real
// one); and the "-installer" flag cleared.
void LInstallSetRunningBundleForTests(const char* bundlePath);
void LInstallResetForTests();
