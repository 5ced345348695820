/*
 * Resolves each role's host from the user settings, falling back to the role's built-in default
 * whenever the stored value is missing or fails IsPlainHost, and builds https addresses from it.
 * Set checks the value before writing and Reset deletes the setting, so both work through the same
 * fallback in Get.
 */
#include "library/online/maker_hosts.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/system/settings/user_settings.h"

namespace {

struct RoleEntry {
    LMakerHostRole role;
    const char* setting;
    const char* fallback;
};

// Rows are found by the enum's value, not by their role field, so they must stay in the enum's
// order and the count must grow with it.
constexpr RoleEntry kRoles[kLMakerHostRoleCount] = {
    {LMakerHostRole::WebSite, "WebSite", "www.trelmsoftware.invalid"},
    {LMakerHostRole::SoftwareWebSite, "SoftwareWebSite", "software.trelmsoftware.invalid"},
    {LMakerHostRole::HelpHost, "HelpHost", "help.trelmsoftware.invalid"},
    {LMakerHostRole::ForumHost, "ForumHost", "forum.trelmsoftware.invalid"},
    {LMakerHostRole::ComponentServer, "ComponentServer", "components.trelmsoftware.invalid"},
    {LMakerHostRole::ComponentServerFallback, "ComponentServerFallback", "components2.trelmsoftware.invalid"},
    {LMakerHostRole::VersionServer, "VersionServer", "versions.trelmsoftware.invalid"},
    {LMakerHostRole::CrashUploadServer, "CrashUploadServer", "crashes.trelmsoftware.invalid"},
    {LMakerHostRole::ReferenceDataServer, "ReferenceDataServer", "data.trelmsoftware.invalid"},
};

const RoleEntry& EntryOf(LMakerHostRole role) { return kRoles[int(role)]; }

}  // namespace

const char* LMakerHosts::GetSettingName(LMakerHostRole role) { return EntryOf(role).setting; }

const char* LMakerHosts::GetDefault(LMakerHostRole role) { return EntryOf(role).fallback; }

bool LMakerHosts::IsPlainHost(const char* text) {
    if (text == nullptr || text[0] == 0) return false;
    const char* colon = strchr(text, ':');
    const size_t nameLength = colon != nullptr ? size_t(colon - text) : strlen(text);
    // Only the part before the first colon is the name: "host:8080" checks "host" and then the
    // port "8080".
    if (nameLength == 0 || nameLength > 253) return false;
    for (size_t i = 0; i < nameLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!isalnum(c) && c != '-' && c != '.') return false;
    }
    if (colon == nullptr) return true;
    const char* port = colon + 1;
    // Allowing at most five digits keeps strtol in range; "host:", "host:0" and "host:99999" are
    // all rejected.
    if (port[0] == 0 || strlen(port) > 5) return false;
    for (const char* p = port; *p != 0; ++p) {
        if (!isdigit(static_cast<unsigned char>(*p))) return false;
    }
    const long number = strtol(port, nullptr, 10);
    return number >= 1 && number <= 65535;
}

void LMakerHosts::Get(LMakerHostRole role, char* host) {
    char value[kLSettingTextSize];
    // An unset value reads as the empty string, which IsPlainHost rejects, so the default is used.
    LUserSettingGetString(kLMakerHostsSection, GetSettingName(role), "", value);
    tstrlcpy(host, IsPlainHost(value) ? value : GetDefault(role), kLSettingTextSize);
}

bool LMakerHosts::Set(LMakerHostRole role, const char* host) {
    if (!IsPlainHost(host)) return false;
    LUserSettingSetString(kLMakerHostsSection, GetSettingName(role), host);
    return true;
}

void LMakerHosts::Reset(LMakerHostRole role) { LUserSettingDeleteItem(kLMakerHostsSection, GetSettingName(role)); }

bool LMakerHosts::MakeURL(char* url, size_t size, LMakerHostRole role, const char* path) {
    char host[kLSettingTextSize];
    Get(role, host);
    const int length = snprintf(url, size, "https://%s%s", host, path);
    // snprintf answers the full length it needed, so a result equal to or past size means the
    // address was cut; path is appended right after the host with no separator added.
    return length > 0 && size_t(length) < size;
}

bool LMakerHosts::IsWebPageHost(const char* hostPart) {
    const LMakerHostRole pages[] = {LMakerHostRole::WebSite, LMakerHostRole::SoftwareWebSite,
                                    LMakerHostRole::HelpHost, LMakerHostRole::ForumHost};
    for (LMakerHostRole role : pages) {
        char host[kLSettingTextSize];
        Get(role, host);
        // The whole configured value is compared, port included: "host" does not match a role
        // configured as "host:8443".
        if (tstricmp(host, hostPart) == 0) return true;
    }
    return false;
}
