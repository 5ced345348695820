/*
 * Builds the share and like addresses for the social networks and opens them. The hosts and the
 * application id come from the user settings, and each one is replaced by its default when the
 * stored text is not acceptable. The builders join fixed paths with percent-encoded values.
 * OpenSecure refuses anything but a plain https address before handing it to the desktop.
 */
#include "mac/toolbars/share/share_links.h"

#include <cctype>

#include "library/foundation/string_long.h"
#include "library/foundation/text_encoders.h"
#include "library/online/maker_hosts.h"
#include "library/system/settings/user_settings.h"
#include "platform/shell/desktop.h"

namespace {

constexpr const char* kFacebookHostSetting = "FacebookHost";
constexpr const char* kTwitterHostSetting = "TwitterHost";
constexpr const char* kLinkedInHostSetting = "LinkedInHost";
constexpr const char* kFacebookAppIdSetting = "FacebookAppId";
constexpr const char* kFacebookMakerPageSetting = "FacebookMakerPage";

constexpr const char* kShareText =
    "I just downloaded Zephon, the desktop audio enhancer that makes every sound on the computer clearer and "
    "fuller. Try it yourself: ";
constexpr const char* kMakerName = "Trelm Software";

// Reads the named setting into a fixed buffer with an empty default; the stored text is used only
// when LMakerHosts::IsPlainHost accepts it, so an empty or unacceptable value falls back.
std::string HostSetting(const char* name, const char* fallback) {
    char value[kLSettingTextSize];
    LUserSettingGetString(kLMakerHostsSection, name, "", value);
    return LMakerHosts::IsPlainHost(value) ? value : fallback;
}

// True only for a non-empty run of ASCII digits; an empty string is refused, so an unset id falls
// back to the default.
bool IsDigits(const char* text) {
    if (*text == 0) return false;
    for (; *text != 0; ++text) {
        if (!isdigit(static_cast<unsigned char>(*text))) return false;
    }
    return true;
}

}  // namespace

LShareHosts LShareHosts::Defaults() {
    return {"www.facebook.invalid", "twitter.invalid", "www.linkedin.invalid", "000000000000000"};
}

// Each field falls back on its own, so a refused Twitter host does not discard an accepted
// Facebook host.
LShareHosts LShareHosts::FromSettings() {
    const LShareHosts fallback = Defaults();
    LShareHosts hosts;
    hosts.facebook = HostSetting(kFacebookHostSetting, fallback.facebook.c_str());
    hosts.twitter = HostSetting(kTwitterHostSetting, fallback.twitter.c_str());
    hosts.linkedIn = HostSetting(kLinkedInHostSetting, fallback.linkedIn.c_str());
    char id[kLSettingTextSize];
    LUserSettingGetString(kLMakerHostsSection, kFacebookAppIdSetting, "", id);
    hosts.facebookAppId = IsDigits(id) ? id : fallback.facebookAppId;
    return hosts;
}

namespace LShareLinks {

std::string Encode(const char* text) {
    if (text == nullptr) return {};
    LStringLongTemplate<char> out;
    LURIEncode(out, text);
    return out.c_str();
}

std::string EncodeForm(const char* text) {
    std::string out = Encode(text);
    // Each %20 becomes a single +, and the search resumes one past the replaced position, which
    // now holds that +; for example a%20b becomes a+b and a%20%20b becomes a++b.
    for (size_t at = out.find("%20"); at != std::string::npos; at = out.find("%20", at + 1)) out.replace(at, 3, 1, '+');
    return out;
}

std::string FacebookShareUrl(const LShareHosts& hosts, const char* home) {
    // The shared page and the page to come back to travel as encoded values.
    const std::string href = Encode("https://") + Encode(home);
    const std::string back = Encode(("https://" + hosts.facebook + "/").c_str());
    return "https://" + hosts.facebook + "/v4.0/dialog/share?app_id=" + Encode(hosts.facebookAppId.c_str()) +
           "&display=page&href=" + href + "&redirect_uri=" + back;
}

std::string TwitterShareUrl(const LShareHosts& hosts, const char* home) {
    return "https://" + hosts.twitter + "/home?status=" + Encode(kShareText) + Encode(home);
}

std::string LinkedInShareUrl(const LShareHosts& hosts, const char* home) {
    return "https://" + hosts.linkedIn + "/shareArticle?url=" + Encode(home) + "&title=" + EncodeForm(kMakerName) +
           "&mini=true";
}

std::string FacebookMakerPageUrl(const LShareHosts& hosts) {
    char page[kLSettingTextSize];
    LUserSettingGetString(kLMakerHostsSection, kFacebookMakerPageSetting, "trelmsoftware", page);
    return "https://" + hosts.facebook + "/" + Encode(page);
}

bool IsSecureWebAddress(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    constexpr size_t kSchemeLength = sizeof kScheme - 1;
    if (url.size() <= kSchemeLength) return false;
    for (size_t i = 0; i < kSchemeLength; ++i) {
        if (tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    const char first = url[kSchemeLength];
    if (first == '/' || first == '?' || first == '#') return false;
    // Every byte must be printable ASCII; a space, a control character, DEL or any byte of 0x80 or
    // above rejects the whole address.
    for (char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || u >= 0x80) return false;
    }
    return true;
}

bool OpenSecure(const std::string& url) {
    if (!IsSecureWebAddress(url)) return false;
    return platform::shell::OpenUri(url);
}

}  // namespace LShareLinks
