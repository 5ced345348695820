/*
 * Reads the distributor's name and web address from the "Distributor" section of the shared
 * settings, falling back to built-in defaults. LCustomGetURLWithProtocol takes the address and
 * puts a scheme in front when it names none.
 */
#include "mac/dialogs/about/distributor_texts.h"

#include <cstring>
#include <string>

#include "library/system/settings/shared_settings.h"

char* LCustomGetItem(const char* name, const char* defaultText, char* out) {
    return LSharedSettingGetString("Distributor", name, defaultText, out);
}

char* LCustomGetName(char* out) { return LCustomGetItem("Name", "Trelm Software", out); }

char* LCustomGetURL(char* out) { return LCustomGetItem("URL", "www.trelmsoftware.com/zephon/", out); }

char* LCustomGetURLWithProtocol(char* out) {
    char url[260];
    LCustomGetURL(url);
    // "https://x" must not become "http://https://x"; a bare address is
    // taken as a secure one.
    std::string address = std::strstr(url, "://") != nullptr ? url : std::string("https://") + url;
    // This keeps 259 characters plus the terminator, which fits the 260-character out buffer.
    if (address.size() > 259) address.resize(259);
    std::memcpy(out, address.c_str(), address.size() + 1);
    return out;
}
