#pragma once
// The maker's servers, one host per role, in the user settings under
// "MakerHosts". Every address of the online services is built from this
// table. A value is "host" or "host:port"; the defaults lie under the
// reserved ".invalid" domain, which never resolves, so nothing leaves the
// machine until a host is configured. A value that is no plain host (a path,
// a user part, a space) is ignored in favour of the default.

#include <cstddef>

enum class LMakerHostRole {
    WebSite,
    SoftwareWebSite,
    HelpHost,
    ForumHost,
    ComponentServer,
    ComponentServerFallback,
    VersionServer,
    CrashUploadServer,
    ReferenceDataServer,
};

inline constexpr int kLMakerHostRoleCount = 9;
inline constexpr const char* kLMakerHostsSection = "MakerHosts";

class LMakerHosts {
public:
    // The setting's name and the default of a role.
    static const char* GetSettingName(LMakerHostRole role);
    static const char* GetDefault(LMakerHostRole role);

    // The configured host of the role into host (260 bytes).
    static void Get(LMakerHostRole role, char* host);
    // Stores a host for the role; false (nothing stored) for a value that is
    // no plain host.
    static bool Set(LMakerHostRole role, const char* host);
    // Back to the default.
    static void Reset(LMakerHostRole role);

    // "https://" + the role's host + path into url; false when it does not fit.
    static bool MakeURL(char* url, size_t size, LMakerHostRole role, const char* path);

    // The host part (with its port, if any) is one of the hosts of the maker's
    // web pages (web sites, help, forum), ignoring case.
    static bool IsWebPageHost(const char* hostPart);

    // A host name or dotted address of letters, digits, '-' and '.', with an
    // optional ":port" of 1 to 65535.
    static bool IsPlainHost(const char* text);
};
