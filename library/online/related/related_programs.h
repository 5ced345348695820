#pragma once
// The maker's related programs offered as optional extras: the table of
// programs, which of them are still to offer, the chosen set (bit i for row
// i), and installing the chosen ones one after the other, each downloaded
// and installed with the referrer "rp". The first-run installation hands
// its choice to a second copy of the program ("-installrelated <hex>"), so
// the first run goes on meanwhile.

#include <cstdint>

#include "library/online/related/launch_application.h"

struct LRelatedProgram {
    const char* title;
    const char* programKey;
    // The page name on the maker's web site; a leading '+' names the
    // software web site.
    const char* webKeyword;
    // Bit 7: the row has a check box in the page or dialog built last.
    uint8_t flags;
    const char* description;
    bool adminOnly;
};

inline constexpr uint8_t kLRelatedProgramShown = 0x80;
inline constexpr int kLRelatedProgramsMaxRows = 4;
// Six programs and the row of nulls that ends the table.
extern LRelatedProgram Progs[7];

// The rows not installed (and not for administrators only, unless the user
// is one), counted up to four.
int LRelatedProgramsNumberNotInstalled();
bool LRelatedProgramsAnyNotInstalled();
// The rows a page or dialog shows, in table order, at most four: their
// shown bits are set, every other row's cleared. adminOnly rows count only
// when respectAdminOnly is false or the user is an administrator.
int LRelatedProgramsMarkShown(bool respectAdminOnly);

// The chosen rows.
uint32_t LRelatedInstallGetSelection();
void LRelatedInstallSetSelection(uint32_t mask);
void LRelatedInstallFlagsClear();
bool LRelatedInstallIsAnythingSelected();

// "https://" + the maker's main web site + "/" + link into out (260 bytes);
// a link beginning with '+' lies on the software web site.
void LExpandWebLink(char* out, const char* link);

// What the installing asks of the user.
class LRelatedInstallQuestions {
public:
    virtual ~LRelatedInstallQuestions() = default;
    // "Try Again" (true) or "Skip".
    virtual bool AskTryAgain(const char* text);
    // The warning before the manual-download page opens.
    virtual void WarnOpenWebsite(const char* text);
    virtual void OpenWebPage(const char* url);
};

// The installer of one program (tests put their own).
using LRelatedProgramInstaller = LProcessResult (*)(LProcessInterface& progress, const LLaunchApplication& job);
void LRelatedSetProgramInstaller(LRelatedProgramInstaller installer);

// Installs the chosen rows: at the first failure of the run the user is
// asked once whether to try again (then every failing row is tried twice);
// the manual-download page opens for the first row that finally fails.
// 1 when a download was stopped, else 0.
LProcessResult LRelatedInstallRun(LProcessInterface& progress, uint32_t mask, bool websiteOpened,
                                  LRelatedInstallQuestions& questions);

// Starts this program's executable with "-installrelated" and the mask in
// lower-case hexadecimal, as separate arguments; true when it started.
bool LInstallRelatedChain(unsigned mask);
// The second copy's part: the hexadecimal mask chosen, then installed.
void LInstallRelatedChainHandle(const char* hexMask);
void LBackgroundRelatedInstall();
