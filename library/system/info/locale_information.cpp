#include "library/system/info/locale_information.h"

#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/settings/user_settings.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/preferences.h"
#include "platform/sysinfo/locale_info.h"

namespace {

std::string PreferredLocaleOf(std::string_view domain) {
    platform::cf::ObjectRef value = platform::cf::CopyPreferenceValue("AppleLocale", domain);
    const auto* text = platform::cf::As<platform::cf::String>(value);
    std::string identifier = text != nullptr ? text->UTF8() : std::string();
    platform::cf::Release(value);
    return identifier;
}

// The user's locale identifier: the environment's, else the one chosen in the
// application's own preferences, else in the preferences of all applications.
std::string UserLocaleIdentifier() {
    std::string identifier = sysinfo::UserLocaleIdentifier();
    if (identifier.empty()) identifier = PreferredLocaleOf(kLSettingsApplicationID);
    if (identifier.empty()) identifier = PreferredLocaleOf(platform::cf::kGlobalPreferencesDomain);
    return identifier;
}

std::string SetLocaleOnce(int category) {
    const std::string name = UserLocaleIdentifier().substr(0, 5);
    sysinfo::SetProcessLocale(name);
    return sysinfo::ProcessLocaleName(category);
}

}  // namespace

const char* LGetLocale(int category) {
    // The C library's own text may change with the next locale change, so a
    // copy is kept.
    static const std::string locale = SetLocaleOnce(category);
    return locale.c_str();
}

void LGetLocaleDecimalSymbol(char* symbol) {
    const std::string text = sysinfo::LocaleDecimalSymbol();
    tstrlcpy(symbol, text.empty() ? "." : text.c_str(), 6);
}

void LGetLocaleCountryISO3166(char* code) {
    const std::string country = sysinfo::LocaleCountry(UserLocaleIdentifier());
    tlstrcpy(code, country.empty() ? "US" : country.c_str());
}
