/*
 * Builds addresses for the maker's pages and for the help, and opens them through one replaceable
 * opener. Each address is LMakerHosts' host for a role followed by a path. Help prefers the local
 * file and otherwise uses the online help host, with tracking parameters appended behind the
 * address by a fixed-length writer. The newsletter address adds the URI-encoded default e-mail
 * address and the referral data. All opening goes through LOpenWebPage, which drops null and empty
 * addresses.
 */
#include "library/online/web/web_pages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/online/maker_hosts.h"
#include "library/online/usage/tracking_parameters.h"
#include "library/online/usage/usage_stats.h"
#include "library/online/web/internet_config.h"
#include "library/system/files/file.h"
#include "library/system/process/shell_services.h"
#include "library/system/settings/user_settings.h"

namespace {

// Buffer size for plain page addresses and file paths.
constexpr size_t kPageSize = 260;
// Buffer size for addresses that carry appended parameters.
constexpr size_t kLongSize = 8194;

void OpenOnDesktop(const char* url) {
    // Only the program's own help pages are local files.
    LOpenWebPage(url, strncmp(url, "file://", 7) == 0 ? LWebPageSource::Program : LWebPageSource::Outside);
}

// Set through LWebPageSetOpener and never null.
LWebPageOpener gOpener = OpenOnDesktop;

// An address that does not fit is cut at the buffer's end.
void MakeURL(char* out, size_t size, LMakerHostRole role, const std::string& path) {
    LMakerHosts::MakeURL(out, size, role, path.c_str());
}

}  // namespace

void LWebPageSetOpener(LWebPageOpener opener) { gOpener = opener != nullptr ? opener : OpenOnDesktop; }

void LOpenWebPage(LWindow*, const char* url) {
    if (url != nullptr && url[0] != 0) gOpener(url);
}

void LGetTRELMWebPageURL(char* out, const char* page) {
    // "+faq" gives the software site's "/faq.html", and "faq" gives the main site's.
    const bool software = page[0] == '+';
    MakeURL(out, kPageSize, software ? LMakerHostRole::SoftwareWebSite : LMakerHostRole::WebSite,
            std::string("/") + (software ? page + 1 : page) + ".html");
}

void LOpenTRELMWebPage(const char* page) {
    char url[kPageSize];
    LGetTRELMWebPageURL(url, page);
    LOpenWebPage(nullptr, url);
}

void LGetKBWebPageURL(char* out, int article) {
    MakeURL(out, kPageSize, LMakerHostRole::WebSite, "/kb/" + std::to_string(article) + ".html");
}

void LOpenKBWebPage(int article) {
    char url[kPageSize];
    LGetKBWebPageURL(url, article);
    LOpenWebPage(nullptr, url);
}

void OpenKBWebPage(int article) { LOpenKBWebPage(article); }

void LHelpGetLocalHelpPageFilePath(char* out, const char* page) {
    char folder[kPageSize];
    LFile::GetHelpFolder(folder);
    const std::string path = std::string(folder) + "/" + page + ".html";
    // Longer paths are cut so that they fit in 260 bytes with the terminator.
    snprintf(out, kPageSize, "%s", path.c_str());
}

void LHelpGetOnlineHelpPageURL(char* out, const char* page, bool beta) {
    MakeURL(out, kLongSize, LMakerHostRole::HelpHost,
            std::string("/help/en/zephon/mac") + (beta ? "/beta" : "") + "/" + page + ".html");
    // Beta pages carry no tracking parameters.
    if (beta) return;
    const size_t used = strlen(out);
    // The writer starts at the address's terminator with only the room that is left, so the
    // parameters stay within 8194 bytes.
    LFixedLengthStringWriterTemplate<char> writer(out + used, kLongSize - used);
    LTrackingParametersAppendCommon(writer);
    LTrackingParametersAppendUsage(writer);
    int days = 0;
    // The install age counts as 0 days when it is unknown.
    if (!LAppGetDaysSinceFirstInstalled(days)) days = 0;
    LTrackingParametersAppendLongTerm(writer, days);
}

void LHelpGetOnlineHelpPageURL(char* out, const char* page) { LHelpGetOnlineHelpPageURL(out, page, false); }

void LHelpGetHelpPageFilePath(char* out, const char* page) {
    char local[kPageSize];
    LHelpGetLocalHelpPageFilePath(local, page);
    if (LFile::TestFileExists(local)) {
        // out must hold 8194 bytes, since it also takes online addresses.
        snprintf(out, kLongSize, "file://%s", local);
        return;
    }
    LHelpGetOnlineHelpPageURL(out, page, false);
}

void LOpenHelpPage(LWindow* parent, const char* page) {
    // The count goes up before the page opens, whether or not it opens.
    LUserSettingSetInt("Software", "HelpOpens", LUserSettingGetInt("Software", "HelpOpens", 0) + 1);
    // A zero-filled buffer for the C-style writers; c_str ends at the first terminator they leave.
    std::string url(kLongSize, '\0');
    LHelpGetHelpPageFilePath(url.data(), page);
    LOpenWebPage(parent, url.c_str());
}

bool LEmailGetDefaultSettings(char* smtpServer, char* emailAddress) {
    smtpServer[0] = 0;
    emailAddress[0] = 0;
    return LEmailGetDefaultSettingsAppleMail(smtpServer, emailAddress);
}

void LTRELMGetNewsletterPageURL(char* out) {
    char server[kPageSize];
    char email[kPageSize];
    // The result is ignored; only the e-mail address is used, and it stays empty when unknown.
    LEmailGetDefaultSettings(server, email);
    MakeURL(out, kLongSize, LMakerHostRole::SoftwareWebSite,
            "/software/newsletter.html?software=Zephon&appname=Zephon&version=7.03MAC");
    const size_t used = strlen(out);
    LFixedLengthStringWriterTemplate<char> writer(out + used, kLongSize - used);
    if (email[0] != 0) {
        // Encoded, so that an address cannot add parameters of its own.
        writer.AddString("&email=");
        LURIEncodeToWriter(writer, email);
    }
    // The referral data is appended whether or not an e-mail address was added.
    LTrackingParametersAppendRefData(writer);
}

void LTRELMOpenNewsletterPage() {
    std::string url(kLongSize, '\0');
    LTRELMGetNewsletterPageURL(url.data());
    LOpenWebPage(nullptr, url.c_str());
}

void LGetHelpFaqURL(char* out) { MakeURL(out, kPageSize, LMakerHostRole::SoftwareWebSite, "/zephon/faq.html"); }

void LGetHelpForumURL(char* out) { MakeURL(out, kPageSize, LMakerHostRole::ForumHost, "/forum/309-zephon"); }
