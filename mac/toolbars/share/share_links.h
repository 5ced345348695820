#pragma once
// The share pages of the social networks for the product's home page, built
// as growable strings (never cut), and the one way they are opened: an https
// address handed to the desktop's default handler.

#include <string>

// The networks' hosts and the maker's application id at Facebook, from the
// user settings (section "MakerHosts"); hosts under ".invalid" by default, so
// nothing is reached until they are configured.
struct LShareHosts {
    std::string facebook;
    std::string twitter;
    std::string linkedIn;
    std::string facebookAppId;

    static LShareHosts FromSettings();
    static LShareHosts Defaults();
};

namespace LShareLinks {

// home is the home page's host and path without a scheme.
std::string FacebookShareUrl(const LShareHosts& hosts, const char* home);
std::string TwitterShareUrl(const LShareHosts& hosts, const char* home);
std::string LinkedInShareUrl(const LShareHosts& hosts, const char* home);
// The maker's own page at Facebook.
std::string FacebookMakerPageUrl(const LShareHosts& hosts);

// Percent-encoding of every byte but letters, digits and "!-._~".
std::string Encode(const char* text);
// Form encoding: as above, with "+" for a space.
std::string EncodeForm(const char* text);

// An https address with a host and nothing a URI cannot hold (no space, no
// control character); anything else is refused.
bool IsSecureWebAddress(const std::string& url);
// Opens a secure web address with the desktop's handler; false, and nothing
// opened, for any other text.
bool OpenSecure(const std::string& url);

}  // namespace LShareLinks
