/*
 * Checks the locale helpers: LGetLocale picks one locale name per process from LC_ALL, LANG or the
 * AppleLocale preference and then keeps returning it, and the country code and decimal symbol
 * follow that choice. Because the choice cannot be undone, every case that touches it forks
 * through InChild, which gives the child a fresh environment and settings folder and reads the
 * verdict from the child's exit status. The decimal-number test instead switches the process
 * locale with setlocale and restores it at the end.
 */
#include "library/system/info/locale_information.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "library/system/settings/user_settings.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/preferences.h"
#include "tests/library/system/settings_home.h"

namespace {

// The locale is set once per process, so each case runs in a child with its
// own environment and settings folder, answering through its exit status.
bool InChild(const char* lcAll, const char* lang, const std::function<bool()>& check) {
    // The child works on its own copy of the environment and memory, so the setenv calls and the
    // cached locale never reach the parent or later cases.
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        TemporarySettingsHome home;
        // Both variables are cleared first so a value inherited from the test runner cannot decide
        // the case; a null argument leaves that variable unset.
        unsetenv("LC_ALL");
        unsetenv("LANG");
        if (lcAll != nullptr) setenv("LC_ALL", lcAll, 1);
        if (lang != nullptr) setenv("LANG", lang, 1);
        const bool ok = check();
        // _exit skips the atexit handlers and static destructors the child inherited from the test
        // runner.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    // A failed wait, a child killed by a signal or any nonzero exit status all count as failure.
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void SetAppleLocale(std::string_view domain, const char* identifier) {
    // OwnedRef releases the string once the preference has been written.
    platform::cf::OwnedRef<const platform::cf::String> value(platform::cf::String::CreateWithCString(identifier));
    platform::cf::SetPreferenceValue("AppleLocale", value.get(), domain);
}

TEST(Locale, SetOnceFromTheUsersLocale) {
    EXPECT_TRUE(InChild("de_DE.UTF-8", nullptr, [] {
        const std::string first = LGetLocale(LC_NUMERIC);
        char symbol[6];
        // German uses a comma, so the symbol buffer should hold ",".
        LGetLocaleDecimalSymbol(symbol);
        return first == "de_DE.UTF-8" && std::string(LGetLocale(LC_TIME)) == first && strcmp(symbol, ",") == 0;
    }));
    EXPECT_TRUE(InChild(nullptr, "fr_FR.UTF-8", [] { return std::string(LGetLocale(LC_ALL)) == "fr_FR.UTF-8"; }));
}

TEST(Locale, LaterCallsReturnTheFirstName) {
    EXPECT_TRUE(InChild("de_DE.UTF-8", nullptr, [] {
        const char* first = LGetLocale(LC_CTYPE);
        // Comparing pointers, not text, shows the cached name is handed back even after the
        // process locale was reset to C.
        setlocale(LC_ALL, "C");
        return LGetLocale(LC_NUMERIC) == first && std::string(first) == "de_DE.UTF-8";
    }));
}

TEST(Locale, PreferencesStandInForTheEnvironment) {
    // Cut to five characters before it is set.
    EXPECT_TRUE(InChild(nullptr, nullptr, [] {
        // The application's own domain wins over the global domain, so fr_FR there is ignored.
        SetAppleLocale(kLSettingsApplicationID, "en_GB_POSIX");
        SetAppleLocale(platform::cf::kGlobalPreferencesDomain, "fr_FR");
        return std::string(LGetLocale(LC_ALL)) == "en_GB.UTF-8";
    }));
    EXPECT_TRUE(InChild(nullptr, nullptr, [] {
        SetAppleLocale(platform::cf::kGlobalPreferencesDomain, "fr_FR");
        return std::string(LGetLocale(LC_ALL)) == "fr_FR.UTF-8";
    }));
    // A LANG of C.UTF-8 does not stop the application preference from deciding.
    EXPECT_TRUE(InChild(nullptr, "C.UTF-8", [] {
        SetAppleLocale(kLSettingsApplicationID, "de_AT");
        return std::string(LGetLocale(LC_ALL)) == "de_AT.UTF-8";
    }));
}

TEST(Locale, AnUnknownNameLeavesTheLocale) {
    // An unknown name, like no setting at all, leaves the name at C.
    EXPECT_TRUE(InChild(nullptr, "zz_ZZ.UTF-8", [] { return std::string(LGetLocale(LC_ALL)) == "C"; }));
    EXPECT_TRUE(InChild(nullptr, nullptr, [] { return std::string(LGetLocale(LC_ALL)) == "C"; }));
}

TEST(Locale, CountryCode) {
    struct Case {
        const char* lang;
        const char* code;
    };
    // The code comes from the region after the underscore; with none, as for "en", "C" or an unset
    // LANG, it is US.
    const Case cases[] = {
        {"de_DE.UTF-8", "DE"}, {"pt_BR", "BR"}, {"en", "US"}, {"C", "US"}, {nullptr, "US"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang != nullptr ? c.lang : "(none)");
        const std::string expected = c.code;
        EXPECT_TRUE(InChild(nullptr, c.lang, [&] {
            char code[260];
            LGetLocaleCountryISO3166(code);
            return expected == code;
        }));
    }
    EXPECT_TRUE(InChild(nullptr, nullptr, [] {
        SetAppleLocale(kLSettingsApplicationID, "nl_BE");
        char code[260];
        LGetLocaleCountryISO3166(code);
        return strcmp(code, "BE") == 0;
    }));
}

// The check of decimal numbers follows the decimal symbol of the locale in
// force.
TEST(Locale, DecimalNumbers) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string old = setlocale(LC_ALL, nullptr);
    struct Case {
        const char* text;
        bool withPoint;
        bool withComma;
    };
    // Each row gives the verdict under a point locale and a comma locale: at most one decimal
    // separator and one leading minus, a lone sign or separator passes, and empty text, plus
    // signs, exponents and spaces fail.
    const Case cases[] = {
        {"12", true, true},     {"-12", true, true},   {"1.5", true, false},  {"1,5", false, true},
        {"-", true, true},      {".", true, false},    {",", false, true},    {"1.", true, false},
        {".5", true, false},    {"", false, false},    {"1.2.3", false, false}, {"1,2,3", false, false},
        {"1-2", false, false},  {"--1", false, false}, {"+1", false, false},  {"1e3", false, false},
        {" 1", false, false},   {"1 ", false, false},
    };
    struct LocaleCase {
        const char* locale;
        bool comma;
        const char* symbol;
    };
    for (const LocaleCase& l : {LocaleCase{"C", false, "."}, LocaleCase{"de_DE.UTF-8", true, ","}}) {
        SCOPED_TRACE(l.locale);
        ASSERT_NE(setlocale(LC_ALL, l.locale), nullptr);
        char symbol[6];
        LGetLocaleDecimalSymbol(symbol);
        EXPECT_STREQ(symbol, l.symbol);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // For example "1,5" under C takes withPoint, which is false, so the parser must reject
            // it.
            const bool expected = l.comma ? c.withComma : c.withPoint;
            EXPECT_EQ(LParseIsDecimalNumber(c.text), expected);
            unsigned short wide[16] = {};
            // Each byte is widened through unsigned char so no high byte sign-extends; the
            // zero-filled 16-unit buffer keeps a terminator, since no text is longer than five
            // characters.
            for (size_t i = 0; c.text[i] != 0; ++i) wide[i] = static_cast<unsigned char>(c.text[i]);
            EXPECT_EQ(LParseIsDecimalNumber(wide), expected);
        }
    }
    // Restores the locale saved at the start so later tests run under it.
    setlocale(LC_ALL, old.c_str());
}

}  // namespace
