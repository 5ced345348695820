/*
 * Decides on each start whether to install, and carries out the installation. Install records the
 * running bundle. When the installer flag is set and the bundle runs elsewhere, it moves the
 * bundle into the applications folder. It then either returns early or starts the background
 * thread, clears per-version state, runs the wizard through the current interface object and waits
 * for the thread. The copy into the applications folder is made directly when that folder is
 * writable; otherwise this program reruns itself with administrator rights and the copy argument.
 * LUnixInstallCommon writes the InstallDate and CurrentVersion settings, and
 * LUnixInstallShouldInstall reads them on later starts.
 */
#include "library/online/install/install_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/online/install/applications_folder.h"
#include "library/online/install/bundle_copy.h"
#include "library/online/install/install_process.h"
#include "library/online/install/installer.h"
#include "library/online/usage/installation_id.h"
#include "library/online/usage/reference_data.h"
#include "library/online/usage/split_test_variants.h"
#include "library/system/cf/cf_bundle.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"
#include "library/system/process/authorization.h"
#include "library/system/settings/user_settings.h"

namespace {

constexpr const char* kVersion = "7.03";
constexpr const char* kProductName = "Zephon Audio Effect Processor";

// Set only by LInstallSetInstallerShouldRun and cleared by LInstallResetForTests. It forces both
// the move and the installation.
bool bInstallerShouldRun = false;

// Serves while no interface is set. Its methods do nothing except register the preset file type.
LInstallUserInterface gQuietInterface;
// Not owned. It is read with one atomic load on each use, so a pointer set from another thread is
// seen whole.
std::atomic<LInstallUserInterface*> gInterface{nullptr};

std::mutex gBundleLock;
std::string gBundleForTests;

// Fills out (260 bytes) with the bundle a test named, or else the real bundle folder. The lock
// covers only the test override.
void RunningBundle(char* out) {
    {
        std::lock_guard<std::mutex> scope(gBundleLock);
        if (!gBundleForTests.empty()) {
            tstrlcpy(out, gBundleForTests.c_str(), 260);
            return;
        }
    }
    LGetBundleFolder(out, 260);
}

std::string FileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Leaves version as it was when the bundle has no version number, so the caller's 0.0 default
// stays.
bool ReadVersion(const char* bundlePath, LAppVersion& version) {
    LCFBundle bundle;
    bundle.CreateFromFullPath(bundlePath);
    int major = 0;
    int minor = 0;
    if (!bundle.GetVersionNumber(major, minor)) return false;
    version.major = major;
    version.minor = minor;
    return true;
}

void Format(char* out, const char* format, const char* a, const char* b) { snprintf(out, 520, format, a, b); }

// Blocks until the thread has finished, showing the wait cursor meanwhile.
void WaitForThread(LInstallBackgroundThread& thread) {
    LInstallUserInterface& ui = LInstallGetUserInterface();
    ui.ShowWaitCursor(true);
    thread.WaitToStop();
    ui.ShowWaitCursor(false);
}

}  // namespace

LInstallWizardOutcome LInstallUserInterface::RunWizard() { return {}; }
void LInstallUserInterface::DisplayError(const char*, const char*) {}
void LInstallUserInterface::ShowWaitCursor(bool) {}
void LInstallUserInterface::OnInstall() {}
void LInstallUserInterface::OnInstallWithExe(const char* bundleFolder) {
    LInstaller::AddFileTypeRun(".zpn", "Zephon Audio Effect Processor Preset File", bundleFolder);
}
void LInstallUserInterface::InstallRelatedChain(uint32_t) {}

void LInstallSetUserInterface(LInstallUserInterface* ui) { gInterface.store(ui); }

LInstallUserInterface& LInstallGetUserInterface() {
    LInstallUserInterface* ui = gInterface.load();
    return ui != nullptr ? *ui : gQuietInterface;
}

void LInstallSetRunningBundleForTests(const char* bundlePath) {
    std::lock_guard<std::mutex> scope(gBundleLock);
    gBundleForTests = bundlePath != nullptr ? bundlePath : "";
}

void LInstallSetInstallerShouldRun() { bInstallerShouldRun = true; }

void LInstallResetForTests() { bInstallerShouldRun = false; }

void LInstallBackgroundThread::ThreadFunction() {
    LInstallerMain();
    char id[260];
    // An empty IID means no installation id has been stored yet, so one is created here.
    LUserSettingGetString("Software", "IID", "", id);
    if (id[0] == 0) LInstallIIDSet();
    // The one request of an installation, and only while there is no answer yet.
    char refData[260];
    LUserSettingGetString("Software", "RefData", "", refData);
    if (refData[0] == 0) LTRELMRefDataGetFromServer(*this);
}

bool LBackgroundInstall(LInstallBackgroundThread& thread) {
    thread.StartLow();
    return true;
}

bool IsAppRunningFromApplicationsFolder() {
    char bundle[260];
    RunningBundle(bundle);
    if (bundle[0] == 0) return false;
    char applications[260];
    LInstallGetApplicationsFolder(applications);
    std::string folder = bundle;
    // Drops the bundle's own name, so "/A/X.app" gives "/A". A bundle directly under the root
    // gives an empty string, which is taken as "/".
    folder = folder.substr(0, folder.rfind('/'));
    if (folder.empty()) folder = "/";
    return LFile::IsSubFolder(applications, folder.c_str());
}

bool InstallAppInApplicationsFolder() {
    char source[260];
    RunningBundle(source);
    char applications[260];
    LInstallGetApplicationsFolder(applications);
    const std::string name = FileName(source);
    const std::string destination = std::string(applications) + "/" + name;
    bool copy = true;
    if (LFile::IsFolder(destination.c_str())) {
        LAppVersion installed;
        LAppVersion running;
        ReadVersion(destination.c_str(), installed);
        ReadVersion(source, running);
        // An installed copy of the same or a newer version is kept; only an older one is replaced.
        copy = installed < running;
    }
    // With no copy needed, or no known source bundle, the destination is still recorded as the
    // bundle path and the move counts as done.
    if (!copy || source[0] == 0) {
        tstrlcpy(LInstaller::szBundlePath, destination.c_str(), 260);
        return true;
    }
    // The direct copy is tried only into an existing folder the user may write to. The destination
    // is checked again after the copy.
    if (LFile::IsFolder(applications) && access(applications, W_OK) == 0 && LBundleCopyReplacing(source, destination.c_str()) &&
        LFile::IsFolder(destination.c_str())) {
        tstrlcpy(LInstaller::szBundlePath, destination.c_str(), 260);
        return true;
    }
    // The one step with administrator rights: this program copies its own
    // bundle, under its own name, and nothing else.
    char program[260];
    LInstallGetProgramOfBundle(program, source);
    char prompt[520];
    Format(prompt, "Installing %s Version %s.", kProductName, kVersion);
    LAuthorization authorization;
    LProcessInterfaceVoid progress;
    const char* arguments[] = {kLInstallCopyToApplicationsArgument, nullptr};
    int status = -1;
    const LProcessResult result =
        authorization.RunCommandWithPrivilege(progress, program, arguments, true, prompt, status);
    char caption[520];
    char text[520];
    // A result of 1 gets its own message, asking the user to move the bundle by hand.
    if (result == LProcessResult(1)) {
        Format(caption, "Failed to authenticate installing of %s Version %s", kProductName, kVersion);
        Format(text, "Please move %s to %s folder and launch it from there.", name.c_str(), applications);
        LInstallGetUserInterface().DisplayError(caption, text);
        return false;
    }
    // Any other nonzero result, a nonzero exit status from the privileged run, or no bundle at the
    // destination counts as a failed install.
    if (result != LProcessResult(0) || status != 0 || !LFile::IsFolder(destination.c_str())) {
        Format(caption, "Failed to install %s Version %s", kProductName, kVersion);
        Format(text, "Please move %s to %s and run.", name.c_str(), applications);
        LInstallGetUserInterface().DisplayError(caption, text);
        return false;
    }
    tstrlcpy(LInstaller::szBundlePath, destination.c_str(), 260);
    return true;
}

bool LUnixInstallShouldInstall() {
    const int installDate = LUserSettingGetInt("Settings", "InstallDate", -1);
    // No stored InstallDate means this user has never installed.
    if (installDate == -1) return true;
    char current[260];
    LUserSettingGetString("Settings", "CurrentVersion", "", current);
    if (std::strcmp(current, kVersion) != 0) return true;
    char bundle[260];
    RunningBundle(bundle);
    char program[260];
    LInstallGetProgramOfBundle(program, bundle);
    time_t created = 0;
    if (!LFile::GetFileCreateTime(created, program)) created = 0;
    // A program file created after the last install means the same version was copied in afresh,
    // so it installs again. A file whose time cannot be read counts as created at 0.
    return time_t(installDate) < created;
}

void LUnixInstallCommon() {
    char previous[260];
    LUserSettingGetString("Settings", "CurrentVersion", "", previous);
    for (const char* name : {"VersionCheckAfterCrash", "LastCrashCheck", "OSCheck", "NewerVersion", "Thanks"}) {
        LUserSettingDeleteItem("Settings", name);
    }
    LInstallUserInterface& ui = LInstallGetUserInterface();
    ui.OnInstall();
    ui.OnInstallWithExe(LInstaller::szBundlePath);
    // Only a first installation, with no version stored before, asks for the OS check.
    if (previous[0] == 0) LUserSettingSetBool("Settings", "OSCheckRequired", true);
    const int now = int(time(nullptr));
    LUserSettingSetInt("Settings", "InstallDate", now);
    if (LUserSettingGetInt("Settings", "InstallDateFirst", 0) == 0) LUserSettingSetInt("Settings", "InstallDateFirst", now);
    LUserSettingSetInt("Settings", "RunsSinceLastInstall", 0);
    // PreviousVersion changes only when the version changes, not on a reinstall of the same
    // version.
    if (previous[0] != 0 && std::strcmp(previous, kVersion) != 0) {
        LUserSettingSetString("Settings", "PreviousVersion", previous);
    }
    LUserSettingSetString("Settings", "CurrentVersion", kVersion);
}

void LInstallCommon() {
    LSVariantClear();
    // The command-usage counts start afresh with every installation.
    char path[260];
    LFile::GetTempFolder(path);
    // Nothing is removed when the temporary folder is unknown.
    if (path[0] != 0) unlink((std::string(path) + "/" + kLInstallCommandCountsFileName).c_str());
}

bool Install() {
    RunningBundle(LInstaller::szBundlePath);
    bool moved = false;
    // The move comes before the installation check, and moved records that this start hands over
    // to the copy in the applications folder.
    if (bInstallerShouldRun && !IsAppRunningFromApplicationsFolder()) {
        if (!InstallAppInApplicationsFolder()) return false;
        moved = true;
    }
    // When no installation is due, a moved bundle is added to the Dock and started from its new
    // place, and false ends this start. A bundle that was not moved just carries on.
    if (!LUnixInstallShouldInstall() && !bInstallerShouldRun) {
        if (!moved) return true;
        LInstaller::AddToDock(LInstaller::szBundlePath);
        LInstaller("").RunTheProgram();
        return false;
    }
    LInstallBackgroundThread thread;
    LBackgroundInstall(thread);
    LUserSettingSetBool("Settings", "ContinueInstallAtExit", true);
    LInstallCommon();
    LInstallUserInterface& ui = LInstallGetUserInterface();
    const LInstallWizardOutcome outcome = ui.RunWizard();
    // The thread finishes before the outcome is acted on, so even a switch to the translated
    // edition waits here first.
    WaitForThread(thread);
    // The translated edition runs instead of this one.
    if (outcome.translationAccepted) return false;
    if (!outcome.cancelled && outcome.relatedProgramsToInstall != 0) ui.InstallRelatedChain(outcome.relatedProgramsToInstall);
    if (moved) LInstaller("").RunTheProgram();
    WaitForThread(thread);
    // True only when this start keeps running from its own place. After a move, the new copy was
    // started instead.
    return !moved;
}
