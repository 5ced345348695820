/*
 * Keeps small usage counters in the user settings and turns them into query parameters. Success
 * adds one to a feature's counter, and Failed keeps only the latest failure. A random entry is
 * picked by listing the application's preference keys, keeping the names under "section/" that are
 * not excluded, and reading the chosen one's integer value. Days since install come from the
 * stored first-install time.
 */
#include "library/online/usage/usage_stats.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/system/random.h"
#include "library/system/settings/user_settings.h"
#include "platform/cf/cf_array.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/preferences.h"

namespace {

bool IsExcluded(const std::string& entry, const char** exclusions) {
    // exclusions may be null or a null-ended list.
    for (const char** excluded = exclusions; excluded != nullptr && *excluded != nullptr; ++excluded) {
        if (entry == *excluded) return true;
    }
    return false;
}

void TrackingParameter(char* out, const char* name, const char* section, const char** exclusions) {
    out[0] = 0;
    char entry[260];
    int count = 0;
    if (!LAppUsageStatsGetRandomEntry(entry, count, section, exclusions)) return;
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    writer.AddChar('&');
    writer.AddString(name);
    writer.AddChar('=');
    LURIEncodeToWriter(writer, entry);
    char tail[32];
    // Writes "%28", the count and "%29", which are encoded parentheses. Example: entry "Export"
    // with 5 gives "&usagestats=Export%285%29".
    snprintf(tail, sizeof tail, "%%28%d%%29", count);
    writer.AddString(tail);
}

}  // namespace

void LAppUsageStatsSuccess(const char* feature) {
    LUserSettingSetInt("UsageStats", feature, LUserSettingGetInt("UsageStats", feature, 0) + 1);
}

void LAppUsageStatsFailed(const char* feature, const char* reason) {
    // Each call overwrites both values.
    LUserSettingSetString("UsageStats", "LastFailed", feature);
    LUserSettingSetString("UsageStats", "LastFailedReason", reason);
}

bool LAppUsageStatsGetRandomEntry(char* entry, int& count, const char* section, const char** exclusions) {
    entry[0] = 0;
    count = 0;
    // The copied key list must be released; the release below runs on every path after this null
    // check.
    const platform::cf::Array* keys = platform::cf::CopyPreferenceKeyList(LSettingsGetApplicationID());
    if (keys == nullptr) return false;
    const std::string prefix = std::string(section) + "/";
    std::vector<std::string> candidates;
    for (size_t i = 0; i < keys->Count(); ++i) {
        const auto* key = platform::cf::As<platform::cf::String>(keys->Get(i));
        if (key == nullptr) continue;
        const std::string text = key->UTF8();
        // The trailing '/' in the prefix keeps "UsageStatsChoice/X" out of section "UsageStats". A
        // key equal to the prefix alone is skipped.
        if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string name = text.substr(prefix.size());
        if (!IsExcluded(name, exclusions)) candidates.push_back(name);
    }
    platform::cf::Release(keys);
    if (candidates.empty()) return false;
    const std::string& chosen = candidates[size_t(LRandomInt()) % candidates.size()];
    tstrlcpy(entry, chosen.c_str(), 260);
    // The count is read again from the settings by name.
    count = LUserSettingGetInt(section, chosen.c_str(), 0);
    return true;
}

void LAppUsageStatsGetTrackingParamsSuccess(char* out) {
    // These two hold the failure text, not counters.
    const char* exclusions[] = {"LastFailed", "LastFailedReason", nullptr};
    TrackingParameter(out, "usagestats", "UsageStats", exclusions);
}

void LAppUsageStatsGetTrackingParamsChoice(char* out) { TrackingParameter(out, "usechoice", "UsageStatsChoice", nullptr); }

bool LAppGetDaysSinceFirstInstalled(int& days) {
    days = 0;
    const int first = LUserSettingGetInt("Settings", "InstallDateFirst", 0);
    if (first == 0) return false;
    // Rounded to the nearest day: 129600 s is 1.5 days, and adding 0.5 gives 2.
    days = int(double(time(nullptr) - time_t(first)) / 86400.0 + 0.5);
    return true;
}

// 0 when unset.
int LTRELMAppActive10sCount() { return LUserSettingGetInt("Settings", "FirstRunActive10sec", 0); }
