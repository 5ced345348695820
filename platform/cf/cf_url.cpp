/*
 * Builds and reads URLs held as their full text plus a lower-cased scheme. File URLs are made from
 * paths with percent escapes added, and other URLs from text that passes a character check.
 * CopyFileSystemPath takes the text apart again: it cuts the scheme, authority, query and
 * fragment, then decodes the escapes. The two escape helpers are also used outside the class.
 */
#include "platform/cf/cf_url.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstring>

namespace platform::cf {

namespace {

bool IsUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool IsReserved(unsigned char c)
{
    // The c != 0 test is needed because strchr also finds the terminating NUL, so without it byte
    // 0 would count as reserved.
    return std::strchr(":/?#[]@!$&'()*+,;=", c) != nullptr && c != 0;
}

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsValidURLText(std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // A '%' needs two hex digits after it, so "%4" at the end or "%G1" makes the whole
            // text invalid.
            if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
                return false;
            i += 2;
            continue;
        }
        if (!IsUnreserved(c) && !IsReserved(c))
            return false;
    }
    return true;
}

// The scheme in lower case, or empty when the text does not start with one.
std::string ParseScheme(std::string_view text)
{
    size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    // When the current folder cannot be read, a relative path is resolved against the root.
    if (getcwd(buffer, sizeof(buffer)) == nullptr)
        return "/";
    return buffer;
}

} // namespace

std::string AddPercentEscapes(std::string_view text, std::string_view leaveUnescaped)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        // NUL is always escaped, even when leaveUnescaped holds one. Example: a space (0x20)
        // becomes "%20", and the UTF-8 byte 0xC3 becomes "%C3".
        if (IsUnreserved(c) || (c != 0 && leaveUnescaped.find(ch) != std::string_view::npos)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string RemovePercentEscapes(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' with fewer than two characters after it, or followed by non-hex characters, is
        // copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

URL::URL(std::string text, std::string scheme) : Object(kTypeId), text_(std::move(text)), scheme_(std::move(scheme)) {}

const URL* URL::CreateWithFilePath(std::string_view path, bool isDirectory)
{
    if (path.empty())
        return nullptr;
    std::string absolute(path);
    if (absolute[0] != '/')
        absolute = CurrentFolder() + "/" + absolute;
    if (isDirectory && absolute.back() != '/')
        absolute += '/';
    // '/' stays unescaped so the path keeps its structure. Space, '%', '?' and '#' are escaped, so
    // CopyFileSystemPath cannot take them for URL syntax.
    return new URL("file://" + AddPercentEscapes(absolute, "/!$&'()*+,;=:@"), "file");
}

const URL* URL::CreateWithString(std::string_view text)
{
    if (text.empty() || !IsValidURLText(text))
        return nullptr;
    return new URL(std::string(text), ParseScheme(text));
}

std::string URL::CopyFileSystemPath() const
{
    std::string_view rest(text_);
    if (!scheme_.empty())
        rest.remove_prefix(scheme_.size() + 1);
    if (rest.substr(0, 2) == "//") {
        // Skip the authority ("localhost" or a host name).
        size_t slash = rest.find('/', 2);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    // Query and fragment are cut before escapes are decoded, so an escaped "%3F" stays part of the
    // path.
    size_t end = rest.find_first_of("?#");
    if (end != std::string_view::npos)
        rest = rest.substr(0, end);
    std::string path = RemovePercentEscapes(rest);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool URL::ResourceIsReachable() const
{
    if (!IsFileURL())
        return false;
    std::string path = CopyFileSystemPath();
    struct stat info;
    // stat follows symbolic links, so a link to a missing item is not reachable.
    return !path.empty() && stat(path.c_str(), &info) == 0;
}

bool URL::IsEqualTo(const Object& other) const
{
    return text_ == static_cast<const URL&>(other).text_;
}

} // namespace platform::cf
