/*
 * Keeps the table of optional related programs, decides which are still offered, and installs a
 * chosen bit mask of rows. The mask lives in an atomic shared by the setters and
 * LBackgroundRelatedInstall; LInstallRelatedChain passes it as hex to a new process whose
 * LInstallRelatedChainHandle stores it and runs LRelatedInstallRun under a progress dialog.
 * LRelatedInstallRun calls the installer set through LRelatedSetProgramInstaller, or
 * ProcessDownloadAndInstallApplication, once per set bit, and asks the user through
 * LRelatedInstallQuestions.
 */
#include "library/online/related/related_programs.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "library/foundation/number_conversions.h"
#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/online/maker_hosts.h"
#include "library/online/online_user_interface.h"
#include "library/online/related/application_properties.h"
#include "library/system/files/standard_folders.h"
#include "library/system/info/user_information.h"
#include "library/system/process/process.h"
#include "library/system/process/shell_services.h"

LRelatedProgram Progs[7] = {
    {"Trelm Program 1", "TrelmProgram01", "program01.html", 0, "A companion program of the maker.", false},
    {"Trelm Program 2", "TrelmProgram02", "program02.html", 0, "A companion program of the maker.", false},
    {"Trelm Program 3", "TrelmProgram03", "+program03.html", 0, "A companion program of the maker.", false},
    {"Trelm Program 4", "TrelmProgram04", "program04.html", 0, "A companion program of the maker.", false},
    {"Trelm Program 5", "TrelmProgram05", "program05.html", 0, "A companion program of the maker.", true},
    {"Trelm Program 6", "TrelmProgram06", "program06.html", 0, "A companion program of the maker.", false},
    {nullptr, nullptr, nullptr, 0, nullptr, false},
};

namespace {

std::atomic<uint32_t> uBitmapProgToInstall{0};
std::atomic<LRelatedProgramInstaller> gInstaller{nullptr};

constexpr const char* kFailure =
    "Automatic download of the install-on-demand component \"%s\" failed.\r\nThis might be caused by your firewall "
    "being set to block automatic connections.";
constexpr const char* kFailureOpenWebsite =
    "Automatic download of the install-on-demand component \"%s\" failed.\r\nThis might be caused by your firewall "
    "being set to block automatic connections.\n\nThe website will now be opened where you can download it manually.";
constexpr unsigned kSucceededPauseMs = 1500;

bool IsInstalled(const LRelatedProgram& row) {
    // A keyword starting with '+' makes the installed check use the alternate-site flag.
    return LIsProgramInstalled(row.programKey, row.webKeyword != nullptr && row.webKeyword[0] == '+');
}

bool IsOffered(const LRelatedProgram& row, bool respectAdminOnly) {
    // adminOnly rows are left out for non-administrators only when respectAdminOnly is set.
    return !IsInstalled(row) && (!respectAdminOnly || !row.adminOnly || LIsUserAdministrator());
}

}  // namespace

bool LRelatedInstallQuestions::AskTryAgain(const char* text) {
    return LOnlineGetUserInterface().DisplayOkCancel(nullptr, text, "Component Download Failure", "Try Again", "Skip");
}

void LRelatedInstallQuestions::WarnOpenWebsite(const char* text) {
    LOnlineGetUserInterface().DisplayOkInfo(nullptr, text, "Component Download Failure");
}

void LRelatedInstallQuestions::OpenWebPage(const char* url) { LOpenWebPage(url); }

int LRelatedProgramsNumberNotInstalled() {
    int count = 0;
    // The loop stops at the end row or once four are counted, so later rows are not checked.
    for (const LRelatedProgram* row = Progs; row->title != nullptr && count < kLRelatedProgramsMaxRows; ++row) {
        if (IsOffered(*row, true)) ++count;
    }
    return count;
}

bool LRelatedProgramsAnyNotInstalled() { return LRelatedProgramsNumberNotInstalled() > 0; }

int LRelatedProgramsMarkShown(bool respectAdminOnly) {
    int shown = 0;
    for (LRelatedProgram* row = Progs; row->title != nullptr; ++row) {
        // Bit 7 is cleared on every row, including those past the fourth shown one, so no mark
        // from an earlier page remains.
        row->flags = uint8_t(row->flags & ~kLRelatedProgramShown);
        if (shown < kLRelatedProgramsMaxRows && IsOffered(*row, respectAdminOnly)) {
            row->flags |= kLRelatedProgramShown;
            ++shown;
        }
    }
    return shown;
}

uint32_t LRelatedInstallGetSelection() { return uBitmapProgToInstall.load(); }
void LRelatedInstallSetSelection(uint32_t mask) { uBitmapProgToInstall.store(mask); }
void LRelatedInstallFlagsClear() { uBitmapProgToInstall.store(0); }
bool LRelatedInstallIsAnythingSelected() { return uBitmapProgToInstall.load() != 0; }

void LExpandWebLink(char* out, const char* link) {
    const bool software = link[0] == '+';
    char host[260];
    LMakerHosts::Get(software ? LMakerHostRole::SoftwareWebSite : LMakerHostRole::WebSite, host);
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    writer.AddString("https://");
    writer.AddString(host);
    writer.AddChar('/');
    writer.AddString(software ? link + 1 : link);
}

void LRelatedSetProgramInstaller(LRelatedProgramInstaller installer) { gInstaller.store(installer); }

LProcessResult LRelatedInstallRun(LProcessInterface& progress, uint32_t mask, bool websiteOpened,
                                  LRelatedInstallQuestions& questions) {
    // A test installer, when set, replaces the real one for the whole run.
    const LRelatedProgramInstaller installer =
        gInstaller.load() != nullptr ? gInstaller.load() : ProcessDownloadAndInstallApplication;
    bool succeededAny = false;
    bool asked = false;
    bool retry = false;
    bool retrying = false;
    LProcessResult outcome = 0;
    // Only bits 0 to 31 are read and the end row stops the loop early; e.g. mask 5 installs rows 0
    // and 2.
    for (int i = 0; i < 32 && Progs[i].title != nullptr; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        const LRelatedProgram& row = Progs[i];
        const LLaunchApplication job(row.programKey, "", "rp");
        const LProcessResult result = installer(progress, job);
        if (result == 0) {
            succeededAny = true;
            retrying = false;
            continue;
        }
        // A result of 1 ends the run at once and becomes the return value; other failures go on to
        // the retry logic.
        if (result == 1) {
            outcome = 1;
            break;
        }
        char text[520];
        // With Try Again, the first failure sets asked and retrying and --i repeats the row; if it
        // fails again, retrying skips the question and the row goes to the web step. With Skip,
        // retry stays false and each later failure goes to the web step directly. A success clears
        // retrying for the next row.
        if (!retrying) {
            if (!asked) {
                snprintf(text, sizeof text, kFailure, row.title);
                retry = questions.AskTryAgain(text);
                asked = true;
            }
            if (retry) {
                retrying = true;
                --i;
                continue;
            }
        }
        retrying = false;
        // The manual-download page opens at most once per run, for the first row that fails for
        // good; a caller passing websiteOpened true suppresses it altogether.
        if (!websiteOpened) {
            snprintf(text, sizeof text, kFailureOpenWebsite, row.title);
            questions.WarnOpenWebsite(text);
            char url[260];
            LExpandWebLink(url, row.webKeyword);
            questions.OpenWebPage(url);
            websiteOpened = true;
        }
    }
    // After at least one success the dialog pauses 1.5 s, even when a result of 1 ended the run.
    if (succeededAny) progress.ProcessWait(kSucceededPauseMs);
    return outcome;
}

bool LInstallRelatedChain(unsigned mask) {
    char program[260];
    LGetBundleExeFile(program, sizeof program);
    if (program[0] == 0) return false;
    char hex[16];
    // E.g. mask 18 goes out as "12", passed as its own argument.
    snprintf(hex, sizeof hex, "%x", mask);
    const char* argv[] = {program, "-installrelated", hex, nullptr};
    LChildProcess child;
    if (!child.Start(argv, -1, -1, true)) return false;
    child.Detach();
    return true;
}

void LInstallRelatedChainHandle(const char* hexMask) {
    LRelatedInstallSetSelection(uint32_t(ttoh(hexMask != nullptr ? hexMask : "")));
    // A zero mask shows no dialog.
    if (LRelatedInstallIsAnythingSelected()) LBackgroundRelatedInstall();
}

void LBackgroundRelatedInstall() {
    // The questions go to the window layer's alerts.
    LRelatedInstallQuestions questions;
    const uint32_t mask = LRelatedInstallGetSelection();
    LOnlineGetUserInterface().RunProgressDialog(nullptr, "Optional Programs and Extras",
                                                [&](LProcessInterface& progress) {
                                                    // websiteOpened starts false, so a failing row can
                                                    // open the manual-download page.
                                                    return LRelatedInstallRun(progress, mask, false, questions);
                                                });
}
