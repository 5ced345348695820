/*
 * Counts the distinct local calendar days on which tracking runs. The stored time of the last
 * counted day and the current time are each turned into "yyyy-mm-dd" text. Only a different text
 * adds one to the count and moves the stored time to now.
 */
#include "library/online/usage/days_used_program.h"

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

int LDaysUsedProgramGet() { return LUserSettingGetInt("Settings", "DaysUsedProgram", 0); }

void LDaysUsedProgramTrack() {
    const time_t now = time(nullptr);
    char last[32];
    char today[32];
    DayText(time_t(LUserSettingGetInt("Settings", "DayFirstRunDate", 0)), last);
    DayText(now, today);
    // Day texts are compared rather than times, so two calls on one day count once. An unset
    // stored time gives empty text, which is unequal to today's, so the first call counts.
    if (std::strcmp(last, today) == 0) return;
    LUserSettingSetInt("Settings", "DaysUsedProgram", LDaysUsedProgramGet() + 1);
    LUserSettingSetInt("Settings", "DayFirstRunDate", int(now));
}
