/*
 * Tests helpers that turn locale names into identifiers and countries, read the user's locale from
 * LC_ALL and LANG, and set the process locale. Environment and LocaleGuard save the process-wide
 * environment and locale and put them back on destruction, so cases do not leak into each other or
 * into later tests. The last test sets the locale in several ways and reads back names per
 * category and the decimal symbol.
 */
#include "platform/sysinfo/locale_info.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// Sets environment variables for one test and puts the old values back.
class Environment {
public:
    // Saves only on the first Set of a name, so setting it again still restores the original
    // value. A null value unsets the variable.
    void Set(const char* name, const char* value) {
        if (saved.count(name) == 0) {
            const char* old = getenv(name);
            // The bool records whether the variable existed, so an unset variable is not restored
            // as an empty one.
            saved[name] = {old != nullptr, old != nullptr ? old : ""};
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores each saved variable, and unsets any that did not exist before.
    ~Environment() {
        for (const auto& [name, value] : saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::map<std::string, std::pair<bool, std::string>> saved;
};

// Puts the process's locale back after a test.
class LocaleGuard {
public:
    // Copies the name, because the string setlocale returns may be overwritten by later calls.
    LocaleGuard() : old(setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { setlocale(LC_ALL, old.c_str()); }

private:
    std::string old;
};

TEST(LocaleInfo, IdentifiersOfLocaleNames) {
    struct Case {
        const char* name;
        const char* identifier;
        const char* country;
    };
    // The encoding and modifier are dropped (ca_ES.UTF-8@valencia gives ca_ES). C, C.UTF-8, POSIX
    // and empty give no identifier. Extra parts and a hyphen are kept, as in en_US_POSIX and
    // en-GB.
    const Case cases[] = {
        {"de_DE.UTF-8", "de_DE", "DE"},
        {"ca_ES.UTF-8@valencia", "ca_ES", "ES"},
        {"sr_RS@latin", "sr_RS", "RS"},
        {"en_US", "en_US", "US"},
        {"en", "en", ""},
        {"C", "", ""},
        {"C.UTF-8", "", ""},
        {"POSIX", "", ""},
        {"", "", ""},
        {"en_US_POSIX", "en_US_POSIX", "US"},
        {"zh_Hans_CN", "zh_Hans_CN", "CN"},
        {"es_419", "es_419", "419"},
        {"en-GB", "en-GB", "GB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string identifier = sysinfo::LocaleIdentifierFromName(c.name);
        EXPECT_EQ(identifier, c.identifier);
        // When a non-empty name gives an empty identifier (C, POSIX), the raw name is passed
        // instead, so those names are also checked to give no country.
        EXPECT_EQ(sysinfo::LocaleCountry(c.name[0] != 0 && identifier.empty() ? c.name : identifier), c.country);
    }
}

TEST(LocaleInfo, UserLocaleFromTheEnvironment) {
    struct Case {
        const char* all;
        const char* lang;
        const char* identifier;
    };
    // LC_ALL wins over LANG, and an empty LC_ALL is ignored. C.UTF-8, or neither variable being
    // set, gives an empty identifier.
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {nullptr, "de_DE.UTF-8", "de_DE"},
        {"", "de_DE.UTF-8", "de_DE"},
        {nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.all != nullptr ? c.all : "-") + " " + (c.lang != nullptr ? c.lang : "-"));
        Environment environment;
        environment.Set("LC_ALL", c.all);
        environment.Set("LANG", c.lang);
        EXPECT_EQ(sysinfo::UserLocaleIdentifier(), c.identifier);
    }
}

TEST(LocaleInfo, SettingTheProcessLocale) {
    // Restores the test process's locale at the end, whatever this test set.
    LocaleGuard guard;
    ASSERT_TRUE(sysinfo::SetProcessLocale("C"));
    EXPECT_EQ(sysinfo::LocaleDecimalSymbol(), ".");

    // A bare identifier is taken in its UTF-8 form.
    ASSERT_TRUE(sysinfo::SetProcessLocale("de_DE"));
    // A bare identifier gets .UTF-8 added, and all categories follow it.
    EXPECT_EQ(sysinfo::ProcessLocaleName(LC_NUMERIC), "de_DE.UTF-8");
    EXPECT_EQ(sysinfo::ProcessLocaleName(LC_ALL), "de_DE.UTF-8");
    EXPECT_EQ(sysinfo::LocaleDecimalSymbol(), ",");

    // A name the C library does not know leaves the locale as it was.
    EXPECT_FALSE(sysinfo::SetProcessLocale("zz_ZZ"));
    EXPECT_EQ(sysinfo::ProcessLocaleName(LC_ALL), "de_DE.UTF-8");

    ASSERT_TRUE(sysinfo::SetProcessLocale("en_US.UTF-8"));
    EXPECT_EQ(sysinfo::ProcessLocaleName(LC_CTYPE), "en_US.UTF-8");
    EXPECT_EQ(sysinfo::LocaleDecimalSymbol(), ".");

    // An empty name takes the environment's locale.
    Environment environment;
    environment.Set("LC_ALL", "fr_FR.UTF-8");
    // With an empty name, the locale comes from the environment, here LC_ALL.
    ASSERT_TRUE(sysinfo::SetProcessLocale(""));
    EXPECT_EQ(sysinfo::ProcessLocaleName(LC_MONETARY), "fr_FR.UTF-8");
}

}  // namespace
