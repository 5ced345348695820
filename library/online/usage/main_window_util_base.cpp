/*
 * The same distinct-day count as a pair of static members. The stored time of the last counted day
 * and the current time are turned into local "yyyy-mm-dd" text. A differing day adds one to the
 * count and stores now.
 */
#include "library/online/usage/main_window_util_base.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "library/system/info/date_time.h"
#include "library/system/settings/user_settings.h"

namespace {

// "yyyy-mm-dd" of the local day; empty for an unset time.
void DayText(time_t when, char* out) {
    out[0] = 0;
    if (when == 0) return;
    const LDateTimeDecoder fields(when);
    snprintf(out, 32, "%.4d-%.2d-%.2d", fields.GetYear(), fields.GetMonth(), fields.GetDay());
}

}  // namespace

int LMainWindowUtilBase::GetDaysUsedProgram() { return LUserSettingGetInt("Settings", "DaysUsedProgram", 0); }

void LMainWindowUtilBase::TrackDaysUsedProgram() {
    const time_t now = time(nullptr);
    char last[32];
    char today[32];
    DayText(time_t(LUserSettingGetInt("Settings", "DayFirstRunDate", 0)), last);
    DayText(now, today);
    // An unset stored time gives empty text, so the first call counts. Later calls on the same
    // local day change nothing.
    if (std::strcmp(last, today) == 0) return;
    LUserSettingSetInt("Settings", "DaysUsedProgram", GetDaysUsedProgram() + 1);
    LUserSettingSetInt("Settings", "DayFirstRunDate", int(now));
}
