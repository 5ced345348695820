#pragma once
// The user's locale and the process's C locale. A locale identifier names a
// language and a region ("de_DE"), without the codeset or modifier that the
// C library's locale names carry ("de_DE.UTF-8@euro").

#include <string>
#include <string_view>

namespace sysinfo {

// The identifier of a locale name; empty for the C and POSIX locales.
std::string LocaleIdentifierFromName(std::string_view name);

// The identifier of the user's locale from the environment: LC_ALL, else
// LANG; empty when neither names a locale.
std::string UserLocaleIdentifier();

// The region of an identifier: its first part after the language that is two
// letters or three digits ("en_US_POSIX" -> "US", "zh_Hans_CN" -> "CN");
// empty when it has none.
std::string LocaleCountry(std::string_view identifier);

// Sets the process's whole C locale. A name without a codeset is tried first
// in its UTF-8 form, since text is UTF-8 throughout; an empty name selects the
// environment's locale. False, with the locale unchanged, when the C library
// knows no form of the name.
bool SetProcessLocale(const std::string& name);

// The C library's name of the locale in force for the category.
std::string ProcessLocaleName(int category);

// The decimal separator of the locale in force; empty when it has none.
std::string LocaleDecimalSymbol();

}  // namespace sysinfo
