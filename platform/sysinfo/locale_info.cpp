/*
 * Turns C-library locale names into language-region identifiers and extracts their region. Reads
 * the user's locale from the environment, and sets or reads the process locale through setlocale
 * and nl_langinfo.
 */
#include "platform/sysinfo/locale_info.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>

namespace sysinfo {

namespace {

bool IsAlphaText(std::string_view text) {
    for (char ch : text) {
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) return false;
    }
    return !text.empty();
}

bool IsDigitText(std::string_view text) {
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    return !text.empty();
}

}  // namespace

std::string LocaleIdentifierFromName(std::string_view name) {
    // Cuts at the first '.' or '@': "de_DE.UTF-8@euro" gives "de_DE", and "C.UTF-8" gives "C",
    // which then maps to empty.
    const size_t end = name.find_first_of(".@");
    if (end != std::string_view::npos) name = name.substr(0, end);
    if (name == "C" || name == "POSIX") return std::string();
    return std::string(name);
}

std::string UserLocaleIdentifier() {
    // An unset or empty LC_ALL falls through to LANG. A set LC_ALL of "C" returns empty without
    // LANG being tried.
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == 0) continue;
        return LocaleIdentifierFromName(value);
    }
    return std::string();
}

std::string LocaleCountry(std::string_view identifier) {
    bool first = true;
    // Parts split on '_' or '-', and the first part is the language. In "zh_Hans_CN" the
    // four-letter "Hans" is skipped and "CN" returned. "es-419" gives "419".
    while (!identifier.empty()) {
        const size_t end = identifier.find_first_of("_-");
        const std::string_view part = identifier.substr(0, end);
        identifier.remove_prefix(end == std::string_view::npos ? identifier.size() : end + 1);
        if (first) {
            first = false;
            continue;
        }
        if ((part.size() == 2 && IsAlphaText(part)) || (part.size() == 3 && IsDigitText(part))) {
            return std::string(part);
        }
    }
    return std::string();
}

bool SetProcessLocale(const std::string& name) {
    // "de_DE" tries "de_DE.UTF-8" first and then "de_DE". An empty name goes straight to
    // setlocale(""), which reads the environment.
    if (!name.empty() && name.find('.') == std::string::npos) {
        if (setlocale(LC_ALL, (name + ".UTF-8").c_str()) != nullptr) return true;
    }
    return setlocale(LC_ALL, name.c_str()) != nullptr;
}

std::string ProcessLocaleName(int category) {
    // A null locale argument only queries. The name is copied because later setlocale calls may
    // reuse its buffer.
    const char* name = setlocale(category, nullptr);
    return name != nullptr ? std::string(name) : std::string();
}

std::string LocaleDecimalSymbol() {
    // Follows the LC_NUMERIC category in force at the time of the call.
    const char* symbol = nl_langinfo(RADIXCHAR);
    return symbol != nullptr ? std::string(symbol) : std::string();
}

}  // namespace sysinfo
