/*
 * Builds query-parameter text for the maker's pages by appending to a fixed-length writer. The
 * parts are: identity and environment (stored referrer, installer, installation id, help opens, OS
 * version, split-test store); usage (one random command count, one random entry from each of two
 * usage-stat sections, days used, used keys); run counts; and the already-encoded reference data.
 * The command records come from a function pointer set through LOptionsCountSetSource and read
 * atomically.
 */
#include "library/online/usage/tracking_parameters.h"

#include <atomic>
#include <cstdio>

#include "library/foundation/text_encoders.h"
#include "library/online/usage/installation_id.h"
#include "library/online/usage/days_used_program.h"
#include "library/online/usage/reference_data.h"
#include "library/online/usage/split_test_variants.h"
#include "library/online/usage/usage_stats.h"
#include "library/system/info/os_version.h"
#include "library/system/random.h"
#include "library/system/settings/user_settings.h"

namespace {

// Atomic, so the pointer can be set and read from different threads without a data race. Null
// means no records.
std::atomic<LCommandUsageSource> gSource{nullptr};

// "&name=" and the value, encoded.
void AddEncoded(LFixedLengthStringWriterTemplate<char>& out, const char* name, const char* value) {
    out.AddChar('&');
    out.AddString(name);
    out.AddChar('=');
    LURIEncodeToWriter(out, value);
}

}  // namespace

void LOptionsCountSetSource(LCommandUsageSource source) { gSource.store(source); }

void LOptionsCountBuildString(char* out, const std::vector<LCommandUsageRecord>& records) {
    out[0] = 0;
    size_t used = 0;
    while (used < records.size() && records[used].id != 0) ++used;
    if (used == 0) return;
    // The id is cut to its low 16 bits. Example: {id 0x1A2B, count 300} gives "&usage=1A2BFF".
    const LCommandUsageRecord& record = records[size_t(LRandomInt()) % used];
    snprintf(out, 260, "&usage=%04X%02X", unsigned(record.id & 0xffff), unsigned(record.count > 255 ? 255 : record.count));
}

void LOptionsCountBuildString(char* out) {
    const LCommandUsageSource source = gSource.load();
    LOptionsCountBuildString(out, source != nullptr ? source() : std::vector<LCommandUsageRecord>());
}

void LTrackingParametersAppendCommon(LFixedLengthStringWriterTemplate<char>& out) {
    // This prefix begins with '?' while every other part begins with '&', so it must be appended
    // first.
    out.AddString("?software=Zephon&appname=Zephon&version=7.03MAC&appbits=64&base=zephon&domain=trelmsoftware");
    char value[260];
    LUserSettingGetString("Software", "Ref", "", value);
    if (value[0] != 0) AddEncoded(out, "ref", value);
    // Defaults to "dl", so instby is always sent, unlike ref.
    LUserSettingGetString("Software", "InstalledBy", "dl", value);
    AddEncoded(out, "instby", value);
    LInstallIIDGet(value);
    AddEncoded(out, "iid", value);
    char text[64];
    snprintf(text, sizeof text, "&help=%d", LUserSettingGetInt("Software", "HelpOpens", 0));
    out.AddString(text);
    unsigned char major = 0;
    unsigned char minor = 0;
    unsigned char patch = 0;
    LGetOSVersion(major, minor, patch);
    snprintf(text, sizeof text, "&osver=%u.%u.%u", unsigned(major), unsigned(minor), unsigned(patch));
    out.AddString(text);
    LStringLongTemplate<char> variants;
    LSVariantGetReport(variants);
    if (!variants.IsEmpty()) AddEncoded(out, "svar", variants.c_str());
}

void LTrackingParametersAppendUsage(LFixedLengthStringWriterTemplate<char>& out) {
    char parameter[260];
    // Each helper writes empty text when it has nothing, so appending it adds nothing.
    LOptionsCountBuildString(parameter);
    out.AddString(parameter);
    LAppUsageStatsGetTrackingParamsSuccess(parameter);
    out.AddString(parameter);
    LAppUsageStatsGetTrackingParamsChoice(parameter);
    out.AddString(parameter);
    const int days = LDaysUsedProgramGet();
    // A count of 0, meaning none was tracked, is left out.
    if (days > 0) {
        snprintf(parameter, sizeof parameter, "&daysusedprogram=%d", days);
        out.AddString(parameter);
    }
    char keys[260];
    LUserSettingGetString("Settings", "UsedKeys", "", keys);
    if (keys[0] != 0) AddEncoded(out, "usedkeys", keys);
}

void LTrackingParametersAppendLongTerm(LFixedLengthStringWriterTemplate<char>& out, int days) {
    char text[64];
    // runs is one more than the stored "Runs".
    snprintf(text, sizeof text, "&days=%d&runs=%d", days, LUserSettingGetInt("Settings", "Runs", 0) + 1);
    out.AddString(text);
}

void LTrackingParametersAppendRefData(LFixedLengthStringWriterTemplate<char>& out) {
    LStringLongTemplate<char> encoded;
    if (!LTRELMRefDataGetURIEncoded(encoded)) return;
    out.AddString("&refdata=");
    // Added as is, since the text is already URI-encoded.
    out.AddString(encoded.c_str());
}
