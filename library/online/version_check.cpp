/*
 * Asks the maker's version server for the newest version of the program and acts on the answer.
 * Process fetches the version file over HTTPS, and LVersionFileParse fills an
 * LProcessCheckForVersionUpdates record with its version, info and download values, read in that
 * order. The menu command runs this every time in a progress dialog and answers in alerts. The
 * start-up check first weighs the settings, the build and platform dates and the platform version,
 * and only then goes through LAboutAppUpdateVersionGet, which keeps the newest version in the
 * settings as hundredths. Clock, dates and platform come from an environment object that can be
 * swapped through an atomic pointer.
 */
#include "library/online/version_check.h"

#include <strings.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/online/http_client.h"
#include "library/online/http_text.h"
#include "library/online/maker_hosts.h"
#include "library/system/info/os_version.h"
#include "library/system/process/shell_services.h"
#include "library/system/settings/auto_run.h"
#include "library/system/settings/user_settings.h"

namespace {

// Every setting read or written here lives in this section.
constexpr const char* kSection = "Settings";
// Newest version seen from the server, as an int of hundredths; while it is above the program's
// own version, no request is made.
constexpr const char* kNewerVersion = "NewerVersion";
// Platform version (major × 100 + minor) at which the start-up check last finished asking; the
// same number lets later starts past 18 months return early.
constexpr const char* kOSCheck = "OSCheck";
// time_t of the last after-crash check, used to space those checks apart.
constexpr const char* kLastCrashCheck = "LastCrashCheck";
// Read and deleted by every start-up check not launched at login, so it affects one start only.
constexpr const char* kVersionCheckAfterCrash = "VersionCheckAfterCrash";
// Suppresses the "Updated Version Available" prompts in both checks; the alert for a platform that
// is too new still shows.
constexpr const char* kPromptUpdateDisabled = "PromptUpdateDisabled";
constexpr const char* kCheckingTitle = "Checking for Updates";
// An after-crash check is due when the last one lies more than this many seconds before now.
constexpr int kCrashCheckSeconds = 2419200;
constexpr size_t kReplySize = 2048;
// Matches the 260-byte info and download fields, so ReadValue copies at most 259 characters plus
// the terminator.
constexpr size_t kValueSize = 260;
// Beyond this a version is no number this program compares.
constexpr double kLargestVersion = 1e6;

const LVersionCheckEnvironment gSystemEnvironment;
// Null means the system environment; LVersionCheckSetEnvironment swaps this pointer with exchange.
std::atomic<const LVersionCheckEnvironment*> gEnvironment{nullptr};

const LVersionCheckEnvironment& Environment() {
    const LVersionCheckEnvironment* installed = gEnvironment.load();
    return installed != nullptr ? *installed : gSystemEnvironment;
}

// atof reads the leading number, so "7.03" gives 7.03; this is compared directly with the server's
// version.
double ApplicationVersion() { return atof(kLApplicationVersionText); }

// The value after key, looked for from text on: its end goes to next.
bool ReadValue(const char*& text, const char* key, char* value) {
    // A plain substring search from the cursor on.
    const char* found = strstr(text, key);
    if (found == nullptr) return false;
    const char* start = found + strlen(key);
    // A key with nothing after it counts as missing.
    if (*start == 0) return false;
    const char* end = strchr(start, '&');
    if (end == nullptr) end = start + strlen(start);
    // A 300-character value copies 259 characters and puts the terminator at index 259.
    const size_t length = size_t(end - start) < kValueSize - 1 ? size_t(end - start) : kValueSize - 1;
    memcpy(value, start, length);
    value[length] = 0;
    // The cursor moves to the '&' or to the end, so the next key is searched only after this
    // value; this is why the keys must come in order.
    text = end;
    return true;
}

// A version as a finite number in the range the settings can hold.
double SaneVersion(double version) {
    // NaN, infinities and negatives all become 0.
    if (!std::isfinite(version) || version < 0) return 0;
    // The clamp keeps 100 × version, at most 1e8, within an int for Hundredths.
    return version > kLargestVersion ? kLargestVersion : version;
}

// Hundredths, rounded to the nearest: 7.04 is stored as 704, not as the
// 703 that cutting 703.99999... would give.
int Hundredths(double version) { return int(std::llround(100 * SaneVersion(version))); }

void WebSiteHost(char* host) { LMakerHosts::Get(LMakerHostRole::WebSite, host); }

// Choices are matched by their ids; the zero entry ends the list, and any other answer does
// nothing.
void OfferFollowing(LOnlineUserInterface& ui, LWindow* parent) {
    static const LOnlineMenuChoice kChoices[] = {
        {5001, "Follow version updates on Facebook", "Select if you have a Facebook account"},
        {5002, "Follow version updates on Twitter", "Select if you have a Twitter account"},
        {0, nullptr, nullptr},
    };
    const int chosen = ui.DialogMenu(parent, "Follow Trelm Software Releases",
                                     "Sign up to follow Trelm Software for automatic, instant program release "
                                     "notifications of new versions.",
                                     kChoices);
    if (chosen == 5001) ui.RunCommand(LOnlineCommand::LikeFacebook);
    if (chosen == 5002) ui.RunCommand(LOnlineCommand::FollowTwitter);
}

}  // namespace

LDateTime LVersionCheckEnvironment::Now() const { return LDateTime::Now(); }

LDateTime LVersionCheckEnvironment::BuildDate() const { return LDateTime::GetBuildDate(); }

int LVersionCheckEnvironment::PlatformVersion() const {
    unsigned char major = 0;
    unsigned char minor = 0;
    LGetOSVersion(major, minor);
    // For example, major 14 and minor 2 give 1402.
    return major * 100 + minor;
}

bool LVersionCheckEnvironment::IsPlatformLaterThanSupported() const { return IsOSLaterThanSupported(); }

LDateTime LVersionCheckEnvironment::PlatformReleaseDate() const { return LDateTime::OSReleaseDate(); }

bool LVersionCheckEnvironment::IsLaunchedAtLogin() const { return LAutoRunIsStartup(); }

const LVersionCheckEnvironment* LVersionCheckSetEnvironment(const LVersionCheckEnvironment* environment) {
    // Returns the previous environment so the caller can put it back.
    return gEnvironment.exchange(environment);
}

double LVersionNumberFromText(const char* text) { return SaneVersion(atof(text)); }

bool LVersionFileParse(const char* text, LProcessCheckForVersionUpdates& record) {
    char version[kValueSize];
    const char* cursor = text;
    // The chain stops at the first missing key, so a failed parse can leave info filled while
    // download is not.
    if (!ReadValue(cursor, "version=", version) || !ReadValue(cursor, "info=", record.info) ||
        !ReadValue(cursor, "download=", record.download)) {
        return false;
    }
    // The version is set only once all three keys have been found.
    record.version = LVersionNumberFromText(version);
    return true;
}

// Returns 1 when told to stop before any request, 2 when no address can be made or the reply does
// not parse, and otherwise ProcessHTTPSGet's result.
LProcessResult Process(LProcessInterface& iface, LProcessCheckForVersionUpdates& record) {
    iface.SetStatus1("Checking for updated version...");
    iface.SetStatus2("This should be quick. Please wait a moment...");
    iface.SetProgress(0);
    if (iface.IsToStop()) return 1;
    char url[1024];
    if (!LMakerHosts::MakeURL(url, sizeof url, LMakerHostRole::VersionServer, kLVersionFilePath)) return 2;
    char reply[kReplySize];
    const LProcessResult result = ProcessHTTPSGet(iface, url, reply, sizeof reply, kLVersionFileTimeOutMs);
    if (result != 0) return result;
    if (!LVersionFileParse(reply, record)) return 2;
    iface.SetProgress(1);
    return 0;
}

bool LVersionInfoPageIsAllowed(const char* url) {
    if (strncasecmp(url, "https://", 8) != 0) return false;
    char host[260];
    char path[1];
    ProcessHTTPSplitHost(url, host, path, 0);
    // An address with no host is refused.
    return host[0] != 0 && LMakerHosts::IsWebPageHost(host);
}

void LAboutCheckForVersionUpdate(LWindow& window) {
    LOnlineUserInterface& ui = LOnlineGetUserInterface();
    LProcessCheckForVersionUpdates record;
    // Any nonzero result, a cancel included, shows the "not available" alert.
    if (ProcessRunAsDialog(&window, kCheckingTitle, record) != 0) {
        ui.DisplayOkInfo(&window, "Online version information for Zephon is not currently available.",
                         "No Version Information");
        return;
    }
    // An equal version counts as current.
    if (ApplicationVersion() >= record.version) {
        if (ui.DisplayOkCancel(&window,
                               "You are using the current version.\r\n\r\nSign up to the Trelm Version Update "
                               "Newsletter today to be notified of future releases.",
                               "Version Current", "Sign Up", "Maybe Later")) {
            ui.RunCommand(LOnlineCommand::NewsletterSignup);
        }
        OfferFollowing(ui, &window);
        return;
    }
    if (LSettingGetBool(kSection, kPromptUpdateDisabled, false)) return;
    if (ui.DisplayOkCancel(&window,
                           "An updated version of Zephon is now available for download online. Do you want to see "
                           "more information about the new version?",
                           "Updated Version Available", "View", "Cancel") &&
        LVersionInfoPageIsAllowed(record.info)) {
        LOpenWebPage(record.info);
    }
}

LProcessResult LAboutAppUpdateVersionGet(double& newerVersion, bool quiet) {
    newerVersion = 0;
    const int stored = LSettingGetInt(kSection, kNewerVersion, 0);
    if (stored != 0) {
        // For example, 704 gives 7.04, which is above 7.03, so 0 is returned without a request; if
        // a later request fails, newerVersion still holds this stored value.
        newerVersion = stored / 100.0;
        if (newerVersion > ApplicationVersion()) return 0;
    }
    LProcessCheckForVersionUpdates record;
    LProcessResult result = 2;
    // Quiet mode goes through a void interface that has no dialog.
    if (quiet) {
        LProcessInterfaceVoid iface;
        result = Process(iface, record);
    } else {
        result = ProcessRunAsDialog(nullptr, kCheckingTitle, record);
    }
    if (result != 0) return result;
    // Stored even when not newer: 703 read back on the next call is not above 7.03, so the server
    // is asked again.
    LSettingSetInt(kSection, kNewerVersion, Hundredths(record.version));
    newerVersion = record.version;
    return 0;
}

bool LAboutCheckOSVersion(bool osCheckRequired) {
    const LVersionCheckEnvironment& environment = Environment();
    // At login the whole check is skipped and the after-crash flag is left in place.
    if (environment.IsLaunchedAtLogin()) return true;

    const int platform = environment.PlatformVersion();
    const LDateTime now = environment.Now();
    const LDateTime build = environment.BuildDate();
    const bool afterCrash = LSettingGetBool(kSection, kVersionCheckAfterCrash, false);
    LSettingDeleteItem(kSection, kVersionCheckAfterCrash);

    // Old means the build is more than 6 months behind now.
    const bool old = now > build.AdjustByMonths(6);
    const LDateTime lastCrashCheck(LSettingGetTimeT(kSection, kLastCrashCheck, 0));
    // Only builds that are not old use the interval; with no stored time the default of 0 lies far
    // back, so the check is due.
    const bool crashCheckDue = !old && lastCrashCheck < now - kCrashCheckSeconds;
    // After a crash that needs checking, the time is recorded and the 18-month and platform gates
    // below are skipped. Otherwise, a build under 18 months old, or an unchanged platform, ends
    // the check.
    if (afterCrash && (old || crashCheckDue)) {
        LSettingSetTimeT(kSection, kLastCrashCheck, now.GetTimeT());
    } else if (now < build.AdjustByMonths(18) || LSettingGetInt(kSection, kOSCheck, 0) == platform) {
        return true;
    }

    const bool tooNew = osCheckRequired && environment.IsPlatformLaterThanSupported();
    // Unless the platform is too new, one released 60 or more months ago ends the check without
    // asking the server.
    if (!tooNew && now >= environment.PlatformReleaseDate().AdjustByMonths(60)) return true;

    double newer = 0;
    const LProcessResult result = LAboutAppUpdateVersionGet(newer, false);
    // Result 1, which Process gives when told to stop, ends the start; any other failure lets the
    // start go on.
    if (result == 1) return false;
    if (result != 0) return true;
    if (newer <= ApplicationVersion()) {
        LSettingSetInt(kSection, kOSCheck, platform);
        return true;
    }

    LOnlineUserInterface& ui = LOnlineGetUserInterface();
    char host[260];
    WebSiteHost(host);
    char text[1024];
    // The program cannot run on a platform that is too new, so the start always ends here,
    // whatever the user picks.
    if (tooNew) {
        snprintf(text, sizeof text,
                 "This version of %s (v %s) will only work on macOS %s or earlier. A newer version is available for "
                 "download on %s.",
                 kLApplicationFullName, kLApplicationVersionText, LGetOSLatestSupported(), host);
        if (ui.DisplayOkCancel(nullptr, text, "Updated Version Required", "Get New Version", "Cancel")) {
            ui.RunCommand(LOnlineCommand::HomePage);
        }
        return false;
    }
    // Stored before prompting, so later starts on this platform past 18 months pass the early
    // gate.
    LSettingSetInt(kSection, kOSCheck, platform);
    if (LSettingGetBool(kSection, kPromptUpdateDisabled, false)) return true;
    snprintf(text, sizeof text,
             "New features and bug fixes have been added to Zephon.\n\nDownload the new version from %s.", host);
    // Choosing "Maybe later" lets the start continue; getting the new version opens the home page
    // and ends the start.
    if (!ui.DisplayOkCancel(nullptr, text, "Updated Version Available", "Get New Version", "Maybe later")) return true;
    ui.RunCommand(LOnlineCommand::HomePage);
    return false;
}
