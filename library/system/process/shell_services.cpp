#include "library/system/process/shell_services.h"

#include <sys/stat.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/cf/auto_release_pool.h"
#include "library/system/cf/cf_string.h"
#include "library/system/files/file.h"
#include "platform/shell/desktop.h"

namespace {

// Scheme-less texts are cut to this size with "http://" in front.
constexpr size_t kWebAddressSize = 8194;

// Characters that keep their meaning in a URL and so are never escaped.
constexpr char kUrlReservedCharacters[] = "!*'();:&=+$,/?%#[]@\"";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// The text before "://" when it is a scheme (a letter, then letters, digits,
// '+', '-' and '.'), in lower case; empty otherwise.
std::string SchemeOf(std::string_view text) {
    const size_t end = text.find("://");
    // end == 0 means the text starts with "://", so there is nothing to be a scheme.
    if (end == std::string_view::npos || end == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < end; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool valid = isalpha(c) || (i > 0 && (isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!valid) return {};
        scheme += static_cast<char>(tolower(c));
    }
    return scheme;
}

bool IsWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// A plain item that a folder's reveal may select: no folder and no link.
bool IsSelectable(const char* path) {
    struct stat info;
    // lstat judges a link itself, not its target, so a link is never selected.
    return lstat(path, &info) == 0 && !S_ISDIR(info.st_mode) && !S_ISLNK(info.st_mode);
}

bool Reveal(const char* path) { return platform::shell::RevealItems({path}); }

void OpenLocalFile(const std::string& path) {
    const std::string uri = platform::shell::FileUriFromPath(path);
    // An empty URI means the path could not be converted, and nothing is opened.
    if (!uri.empty()) platform::shell::OpenUri(uri);
}

}  // namespace

void LRevealInFinder(const char* path) {
    if (LFile::IsFolder(path)) {
        for (LFile::FolderIteratorAllFiles it(path); it.IsValid(); it.Next()) {
            if (it.IsDotFolder()) continue;
            char item[kLPathSize];
            it.GetFullPath(item);
            // The first item that is selectable and also reveals successfully ends the search;
            // otherwise the folder itself is revealed below.
            if (IsSelectable(item) && Reveal(item)) return;
        }
    }
    Reveal(path);
}

void LOpenFolder(const char* path) { LRevealInFinder(path); }

void LOpenFolderSelected(const char* path) { LRevealInFinder(path); }

void LOpenFolderAndSelectItems(const char* folder, const char* const* names, size_t count) {
    std::vector<std::string> items;
    for (size_t i = 0; i < count; ++i) {
        char path[kLPathSize];
        LFile::MakeFilePath(path, folder, names[i]);
        // Names that do not exist are skipped without notice.
        if (LFile::TestFileExists(path)) items.emplace_back(path);
    }
    if (items.empty()) {
        LOpenFolder(folder);
        return;
    }
    platform::shell::RevealItems(items);
}

CFURLRef LCreateNSURL(const char* text) {
    if (text == nullptr) return nullptr;
    LAutoReleasePool pool;
    const std::string& string = LMacNSStringFromString(text)->UTF8();
    // The text is tried as it stands first; only when it does not parse is it percent-escaped,
    // with the reserved characters left as they are.
    if (CFURLRef url = platform::cf::URL::CreateWithString(string)) return url;
    return platform::cf::URL::CreateWithString(platform::cf::AddPercentEscapes(string, kUrlReservedCharacters));
}

void LOpenWebPage(const char* text, LWebPageSource source) {
    if (text == nullptr || text[0] == 0) return;
    const std::string_view view(text);

    // Local files, named only by the program itself; "file://" counts only
    // at the start.
    if (StartsWithIgnoringCase(view, "file://")) {
        if (source == LWebPageSource::Program) OpenLocalFile(std::string(view.substr(7)));
        return;
    }
    if (view[0] == '/') {
        if (source == LWebPageSource::Program) OpenLocalFile(text);
        return;
    }

    std::string address;
    const std::string scheme = SchemeOf(view);
    if (!scheme.empty()) {
        if (!IsWebScheme(scheme)) return;
        address = text;
    } else {
        address = "http://";
        address += view;
        if (address.size() > kWebAddressSize - 1) address.resize(kWebAddressSize - 1);
    }

    platform::cf::OwnedRef<const platform::cf::URL> url(LCreateNSURL(address.c_str()));
    // The scheme is checked on the URL as parsed, so only an address that parses as http or https
    // reaches OpenUri.
    if (!url || !IsWebScheme(url->Scheme())) return;
    platform::shell::OpenUri(url->GetString());
}
