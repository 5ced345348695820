// The members of LDatFile that store levels and sound times: they need the
// sound library's types, so they are built with it.

#include <cstdio>

#include "library/sound/db.h"
#include "library/sound/sound_time.h"
#include "library/system/settings/dat_file.h"

void LDatFile::SetDB(const char* section, const char* name, const LdB<signed char>& value) const {
    char text[16];
    // Level -128 is written as "--dB"; every other level is written as a whole number, such as
    // "-6dB".
    if (value.GetDB() == -128) {
        snprintf(text, sizeof text, "--dB");
    } else {
        snprintf(text, sizeof text, "%ddB", static_cast<int>(value.GetDB()));
    }
    SetValue(section, name, text);
}

LdB<signed char> LDatFile::GetDB(const char* section, const char* name, const LdB<signed char>& fallback) const {
    char text[260];
    GetValue(section, name, "", text);
    // A missing or empty value yields the fallback; any other text is parsed, and text without
    // digits gives 0 dB.
    if (text[0] == 0) return fallback;
    LdB<signed char> level;
    // The "--dB" that SetDB writes parses back as -127, through SetText's rule for a second minus.
    level.SetText(text);
    return level;
}

void LDatFile::SetSoundTime(const char* section, const char* name, const LSoundTime& value) const {
    char text[260];
    SetValue(section, name, value._GetText(text));
}

LSoundTime LDatFile::GetSoundTime(const char* section, const char* name, const LSoundTime& fallback) const {
    char text[260];
    GetValue(section, name, "", text);
    // Same fallback rule as GetDB: only an empty value returns the fallback.
    if (text[0] == 0) return fallback;
    LSoundTime time;
    time.SetText(text);
    return time;
}
