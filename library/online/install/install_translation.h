#pragma once
// The translated editions that the install wizard's language page offers:
// which edition fits the user's language, the page's texts in each
// language, and installing the edition (its archive and signed manifest
// over HTTPS, checked before unpacking; the edition's bundle copied out of
// the archive's program folder into a private folder and started).

#include "library/system/threads/process_interface.h"

struct LInstallTranslationInfo {
    const char* code;
    const char* version;
    // Paths on the maker's web site and on its component server.
    const char* primaryPath;
    const char* fallbackPath;
};

struct LInstallWizardLanguageStrings {
    const char* code;
    const char* question;
    const char* linkFormat;
    const char* dialogTitle;
    const char* status;
};

inline constexpr int kLInstallTranslationCount = 10;
extern const LInstallTranslationInfo c_arLInstallTranslationInfo[kLInstallTranslationCount];

// The record of a code (any case), or null.
const LInstallWizardLanguageStrings* LInstallWizardLanguageStringsGet(const char* code);
// The edition of a code ("ja" as "jp", "zh" as "cn"), when its texts exist;
// else null.
const LInstallTranslationInfo* LInstallTranslationInfoGet(const char* code);
// "ru", "pt" and "zh" (exact case).
bool LInstallIsFreeLanguage(const char* code);
// The language of the user's locale (LC_ALL, LC_MESSAGES, LANG in turn;
// "de_DE.UTF-8" gives "de"), "en" for none and for C or POSIX; into out
// (260 bytes).
void LGetLocaleLanguageISO639(char* out);
// The edition offered to this user, or null.
const LInstallTranslationInfo* LInstallTranslationOffered();

// Downloads (primary address, then the fallback after a failure other than
// a stop), checks, unpacks and starts the edition; 0 when it started.
LProcessResult LInstallTranslationProcessInstall(LProcessInterface& progress, const LInstallTranslationInfo& info);
