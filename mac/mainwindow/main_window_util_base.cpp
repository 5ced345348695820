/*
 * Opens the maker's help, feedback, report and social pages, and keeps the per-run bookkeeping in
 * user and shared settings. The constructor loads the option counts and records the start time.
 * EvMainWindowUtilBaseDestroy stores the run duration and minutes, then runs
 * MainWindowCloseProgramSequence unless a session-ending event came first, and saves the option
 * counts last. The close sequence opens the thanks and long-term pages once each, offers the
 * survey or the rating dialog, and counts the runs toward the related-programs offer. Addresses
 * come from LMakerHosts, extra parameters from the services hooks, and every page is opened
 * through LShareLinks::OpenSecure.
 */
#include "mac/mainwindow/main_window_util_base.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "library/online/maker_hosts.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"
#include "mac/dialogs/menus/dialog_menu.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/shell/command_counts.h"
#include "mac/toolbars/share/share_links.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kSoftware = "Software";

// The value of "name=" at the start of text or after a '&', up to the next '&'.
std::string QueryValue(const char* text, const char* name) {
    const std::string key = std::string(name) + "=";
    const char* at = nullptr;
    if (std::strncmp(text, key.c_str(), key.size()) == 0) {
        at = text;
    } else {
        // A name that is not at the start must follow '&', so searching "ref" in
        // "xref=1&refdate=2" skips "xref", and "&ref=" does not match "&refdate=".
        at = std::strstr(text, ("&" + key).c_str());
        if (at != nullptr) ++at;
    }
    // A missing name and an empty value both give an empty string.
    if (at == nullptr) return {};
    const char* value = at + key.size();
    const char* end = std::strchr(value, '&');
    return end != nullptr ? std::string(value, end) : std::string(value);
}

// The tracking appenders write "&name=value" pairs: an address without a
// query yet gets its '?' at the first of them.
void FinishQuery(std::string& url) {
    if (url.find('?') != std::string::npos) return;
    const size_t first = url.find('&');
    if (first != std::string::npos) url[first] = '?';
}

std::string MakerUrl(LMakerHostRole role, const char* path) {
    char url[8194];
    // When MakeURL fails, the result is empty and OpenPage receives an empty address.
    if (!LMakerHosts::MakeURL(url, sizeof url, role, path)) return {};
    return url;
}

// Seconds since the running program was built (its file's age); large when
// that cannot be told.
long long BuildAgeSeconds() {
    struct stat info {};
    // If stat fails, 2^40 seconds is returned, which counts as old in FirstExitAfterInstallCheck.
    if (stat("/proc/self/exe", &info) != 0) return 1LL << 40;
    return static_cast<long long>(time(nullptr)) - static_cast<long long>(info.st_mtime);
}

}  // namespace

// The option counts loaded here are saved in EvMainWindowUtilBaseDestroy; tStart feeds the run
// duration measured there.
LMainWindowUtilBase::LMainWindowUtilBase() {
    LOptionsCountLoad();
    char host[260];
    LMakerHosts::Get(LMakerHostRole::WebSite, host);
    strHomePage = std::string(host) + "/zephon/index.html";
    strHomePageEncoded = LShareLinks::Encode(strHomePage.c_str());
    tStart = std::chrono::system_clock::now();
}

void LMainWindowUtilBase::OpenPage(const std::string& url) { LShareLinks::OpenSecure(url); }

void LMainWindowUtilBase::OpenMakerPage(const char* path) { OpenPage(MakerUrl(LMakerHostRole::WebSite, path)); }

void LMainWindowUtilBase::CmHelpHomePage() { OpenMakerPage("/zephon/index.html"); }

void LMainWindowUtilBase::CmHelpOnlineSupport() { OpenMakerPage("/zephon/support.html"); }

void LMainWindowUtilBase::CmSoftwareCatalog() { OpenMakerPage("/software/audio.html"); }

void LMainWindowUtilBase::CmHelpFaq() { OpenMakerPage("/zephon/faq.html"); }

void LMainWindowUtilBase::CmHelpSendFeedback(const char* suggestion) {
    // The suggestion parameter is added only for non-empty text; Command passes "", so menu
    // feedback carries none.
    const bool has = suggestion != nullptr && suggestion[0] != 0;
    const std::string encoded = has ? LShareLinks::Encode(suggestion) : std::string();
    char path[260];
    std::snprintf(path, sizeof path, "/suggestions/index.html?software=Zephon&version=%s%s%s", kMainWindowPageVersion,
                  has ? "&suggestion=" : "", encoded.c_str());
    OpenMakerPage(path);
}

void LMainWindowUtilBase::CmHelpSendBugReport() {
    // The report page only: identifiers and diagnostics never travel in an
    // address, where histories, proxies and server logs keep them.
    char path[260];
    std::snprintf(path, sizeof path, "/software/bug.html?software=Zephon&version=%s&appbits=64",
                  kMainWindowPageVersion);
    OpenMakerPage(path);
}

void LMainWindowUtilBase::CmHelpCompanyHomePage() { LGetMainWindowServices().openMakerWebPage("+index"); }

void LMainWindowUtilBase::CmHelpNewsletterSignup() { LGetMainWindowServices().newsletterPage(); }

void LMainWindowUtilBase::CmFollowTwitter() {
    OpenPage("https://" + LShareHosts::FromSettings().twitter + "/trelmsoftware");
}

void LMainWindowUtilBase::TrackingDomainGet(char* out) { LMakerHosts::Get(LMakerHostRole::WebSite, out); }

void LMainWindowUtilBase::TrackingDomainThanksPageGet(char* out) {
    char refData[kLSettingTextSize];
    LUserSettingGetString(kSoftware, "RefData", "", refData);
    // Uses the software site only when the stored RefData has non-empty values for both ref and
    // refdate, as in "ref=x&refdate=y"; otherwise it uses the web site.
    if (refData[0] != 0 && !QueryValue(refData, "ref").empty() && !QueryValue(refData, "refdate").empty()) {
        LMakerHosts::Get(LMakerHostRole::SoftwareWebSite, out);
        return;
    }
    TrackingDomainGet(out);
}

void LMainWindowUtilBase::FirstExitAfterInstallCheck() {
    // Runs once per installation: Thanks is set before the page is built, so later exits return
    // here at once.
    if (LUserSettingGetBool(kSettings, "Thanks", false)) return;
    LUserSettingSetBool(kSettings, "Thanks", true);
    LMainWindowServices& services = LGetMainWindowServices();
    char host[260];
    TrackingDomainThanksPageGet(host);
    std::string url = std::string("https://") + host + "/software/thanks.html";
    services.trackingAppendCommon(url);
    services.trackingAppendUsage(url);
    const int firstRun = GetFirstRunDurationSeconds();
    // On the first exit the destroy handler has just stored the duration, so a 95.4-second first
    // run adds "&secsfr=95".
    if (firstRun > 0) url += "&secsfr=" + std::to_string(firstRun);
    url += "&active10s=" + std::to_string(services.appActive10sCount());
    services.trackingAppendRefData(url);
    // The address is capped at 8193 characters before the '?' is placed.
    if (url.size() > 8193) url.resize(8193);
    FinishQuery(url);
    OpenPage(url);

    if (!services.variantOn("FG5h")) return;
    // The period is 2 when the build is under 1814400 seconds (21 days) old, else 10. Scheduling
    // happens only when the current second divides by the period, and the flag is the parity of
    // now/period: with now=1000 and period 10 it is true, with a delay of 172800 seconds.
    const long long period = BuildAgeSeconds() < 1814400 ? 2 : 10;
    const long long now = static_cast<long long>(time(nullptr));
    if (now % period == 0) services.applicationLikeSurveyScheduleInternal((now / period) % 2 == 0, 172800);
}

// Opens the page at most twice: first when 180–364 days have passed, then at 365 or more. For
// example, stored 0 at day 200 opens and stores 200, day 300 is skipped, and day 400 opens and
// stores 400. The default hook's -1 never opens it.
bool LMainWindowUtilBase::TrackingCheckLongTerm() {
    const int stored = LUserSettingGetInt(kSettings, "LongTermDays", 0);
    if (stored >= 365) return false;
    LMainWindowServices& services = LGetMainWindowServices();
    const int days = services.daysSinceFirstInstalled();
    if (days < 180) return false;
    if (days < 365 && stored >= 180) return false;
    std::string url = MakerUrl(LMakerHostRole::WebSite, "/software/thanksforusing.html");
    services.trackingAppendCommon(url);
    services.trackingAppendUsage(url);
    services.trackingAppendLongTerm(url, days);
    services.trackingAppendRefData(url);
    FinishQuery(url);
    OpenPage(url);
    LUserSettingSetInt(kSettings, "LongTermDays", days);
    return true;
}

void LMainWindowUtilBase::CheckRateIt(LNativeView* view) {
    // The count read here is the value before this run's increment, so the dialog appears on the
    // close where Runs was 8. Runs advance only when no survey was pending.
    const int runs = LUserSettingGetInt(kSettings, "Runs", 0);
    LUserSettingSetInt(kSettings, "Runs", runs + 1);
    LUserSettingSetInt(kSettings, "RunsSinceLastInstall", LUserSettingGetInt(kSettings, "RunsSinceLastInstall", 0) + 1);
    if (runs == 8) RateItDialogOpen(view);
}

int LMainWindowUtilBase::RunRateItDialog(LNativeView* view) {
    static const LDialogMenuItem kChoices[] = {
        {5000, "I Love It", "This is a really good program"},
        {5001, "It's OK", "This is an acceptable program"},
        {5002, "It Needs Work", "It is usable but could be improved"},
        {5003, "I Hate It", "If you don't like Zephon"},
        {0, nullptr, nullptr},
    };
    LDialogMenu dialog(view, "Rate Zephon", "Enjoying Zephon?", nullptr, kChoices, 5000, false);
    return dialog.Run();
}

void LMainWindowUtilBase::RateItDialogOpen(LNativeView* view) {
    const int result = RunRateItDialog(view);
    // Only the four choices count: 5000–5003 map to ratings 1–4, with "I Love It" as 1; any other
    // result does nothing.
    if (result < 5000 || result >= 5004) return;
    const int rating = result - 4999;
    LMainWindowServices& services = LGetMainWindowServices();
    char ref[kLSettingTextSize];
    LUserSettingGetString(kSoftware, "Ref", "", ref);
    char installedBy[kLSettingTextSize];
    LUserSettingGetString(kSoftware, "InstalledBy", "dl", installedBy);
    const std::string variants = services.variantReport();
    // Neither the user's e-mail address nor the installation id goes into
    // the address.
    char path[8194];
    std::snprintf(path, sizeof path,
                  "/software/rateit.html?software=Zephon&appname=%s&version=7.03&rating=%d&buyoffer=zephon&os=Mac"
                  "&lang=en&appbits=64&base=zephon&domain=trelmsoftware%s%s&instby=%s%s%s",
                  "Zephon%20Audio%20Effect%20Processor", rating, ref[0] != 0 ? "&ref=" : "",
                  LShareLinks::Encode(ref).c_str(), LShareLinks::Encode(installedBy).c_str(),
                  variants.empty() ? "" : "&svar=", LShareLinks::Encode(variants.c_str()).c_str());
    std::string url = MakerUrl(LMakerHostRole::WebSite, path);
    services.trackingAppendRefData(url);
    services.trackingAppendUsage(url);
    OpenPage(url);
}

void LMainWindowUtilBase::CheckRelatedPrograms() {
    const int runs = LSharedSettingGetInt(kSettings, "RelatedRuns", 0);
    // The shared counter rises from 0 to 4 and then stops. The offer is considered only on the run
    // where it was 3, and only when every related program is missing and the variant is on.
    if (runs < 0 || runs > 3) return;
    LSharedSettingSetInt(kSettings, "RelatedRuns", runs + 1);
    if (runs != 3) return;
    LMainWindowServices& services = LGetMainWindowServices();
    const int notInstalled = services.relatedNotInstalledCount();
    if (notInstalled > 0 && notInstalled == services.relatedCount() && services.variantOn("CFRc"))
        services.relatedProgramsRetry();
}

// Returns Runs, the same counter that CheckRateIt increments.
int LMainWindowUtilBase::GetRunCountSinceFreshInstall() { return LUserSettingGetInt(kSettings, "Runs", 0); }

int LMainWindowUtilBase::GetRunCountSinceLastInstall() {
    return LUserSettingGetInt(kSettings, "RunsSinceLastInstall", 0);
}

int LMainWindowUtilBase::GetFirstRunDurationSeconds() {
    return LUserSettingGetInt(kSettings, "FirstRunDurationSeconds", 0);
}

void LMainWindowUtilBase::EvMainWindowUtilBaseSessionEnding() {
    // bSessionEndingSkipClose makes EvMainWindowUtilBaseDestroy skip the close-program sequence.
    bSessionEnding = true;
    bSessionEndingSkipClose = true;
}

void LMainWindowUtilBase::MainWindowCloseProgramSequence(LNativeView* view) {
    LGetMainWindowServices().trackDaysUsedProgram();
    TrackingCheckLongTerm();
    FirstExitAfterInstallCheck();
    // A pending ShowSurvey is consumed into ShowSurveyNow and replaces the rating step for this
    // close.
    if (LUserSettingGetBool(kSoftware, "ShowSurvey", false)) {
        LUserSettingDeleteItem(kSoftware, "ShowSurvey");
        LUserSettingSetBool(kSoftware, "ShowSurveyNow", true);
        LGetMainWindowServices().applicationLikeSurvey();
    } else {
        CheckRateIt(view);
    }
    CheckRelatedPrograms();
}

void LMainWindowUtilBase::EvMainWindowUtilBaseDestroy(LNativeView*) {
    // A clock set back gives a negative duration, which counts as 0. Minutes round to the nearest:
    // 89 s adds 1 and 90 s adds 2. A first run under one second stores 0, so the next run records
    // its duration instead.
    if (tStart.time_since_epoch().count() > 0) {
        const std::chrono::duration<double> run = std::chrono::system_clock::now() - tStart;
        const double seconds = run.count() > 0 ? run.count() : 0;
        if (GetFirstRunDurationSeconds() == 0) LUserSettingSetInt(kSettings, "FirstRunDurationSeconds", int(seconds));
        const int minutes = LUserSettingGetInt(kSettings, "MinutesRunSinceLastInstall", 0);
        LUserSettingSetInt(kSettings, "MinutesRunSinceLastInstall", minutes + int((seconds + 30) / 60));
    }
    if (!bSessionEndingSkipClose) MainWindowCloseProgramSequence(nullptr);
    LOptionsCountSave();
}
