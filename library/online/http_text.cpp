/*
 * Parses and checks the texts of HTTP/1.0 requests and responses with plain C-string scans; the
 * functions share no state. URLs split into a host of at most 259 characters and a path.
 * Redirection targets are built by walking up URL parents with LHTTPGetURLParent. Status and
 * Content-Length lines are read with bounded digit reading, so an overlarge number is refused
 * rather than wrapped. The checks on request words and extra headers keep caller text from adding
 * lines to a request.
 */
#include "library/online/http_text.h"

#include <strings.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

constexpr size_t kHostSize = 260;

// Callers pass unsigned char, so bytes from 0x80 up count as ordinary.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The decimal digits at text as a value, stopping at the first other
// character; false when the value exceeds limit.
bool ReadDigits(const char* text, unsigned long long limit, unsigned long long& value) {
    value = 0;
    // Compared after every digit: with limit 0xFFFFFFFE, "4294967295" fails at its last digit.
    // Text with no digits gives 0 and true.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + unsigned(*text - '0');
        if (value > limit) return false;
    }
    return true;
}

}  // namespace

void ProcessHTTPSplitHost(const char* url, char* host, char* path, size_t pathSize) {
    size_t hostLength = 0;
    host[0] = 0;
    if (pathSize != 0) path[0] = 0;
    for (const char* p = url; *p != 0; ++p) {
        if (*p == '/') {
            if (p[1] == '/') {
                hostLength = 0;
                host[0] = 0;
                ++p;
                continue;
            }
            if (pathSize != 0) tstrlcpy(path, p, pathSize);
            return;
        }
        // A longer host is cut at 259 characters without failing.
        if (hostLength < kHostSize - 1) {
            host[hostLength++] = *p;
            host[hostLength] = 0;
        }
    }
}

int LHTTPGetReturnCode(const char* line) {
    const char* version = strstr(line, "HTTP/1.");
    if (version == nullptr) return 0;
    const char* p = version + 7;
    // Skips the minor version digit and the space: "HTTP/1.1 404 Not Found" leaves p at "404 Not
    // Found".
    for (int i = 0; i < 2; ++i) {
        if (*p == 0) return 0;
        ++p;
    }
    const char* space = strchr(p, ' ');
    const size_t length = space != nullptr ? size_t(space - p) : strlen(p);
    if (length == 0) return 0;
    char number[16];
    const size_t take = length < sizeof number - 1 ? length : sizeof number - 1;
    memcpy(number, p, take);
    number[take] = 0;
    // atoi's reading, without its overflow.
    const long value = strtol(number, nullptr, 10);
    // strtol's long value is clamped to int instead of overflowing.
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : int(value));
}

// sscanf counts only assignments, so 1 means the code was read, whatever follows it.
bool LHTTPParseStatusLine(const char* line, int& status) { return sscanf(line, "HTTP/%*d.%*d %d %*s", &status) == 1; }

int LHTTPGetDownloadStatusCode(const char* line) {
    if (strncasecmp(line, "HTTP", 4) != 0) return -1;
    if (strlen(line) < 10) return 0;
    // Zeroed, because strncpy of 3 bytes writes no terminator. For "HTTP/1.1 200 OK", characters 9
    // to 11 are "200"; non-digits there give 0 from atoi.
    char code[4] = {};
    strncpy(code, line + 9, 3);
    return atoi(code);
}

bool LHTTPParseContentLength(size_t& length, const char* line) {
    length = 0;
    constexpr const char* kName = "Content-Length:";
    if (strncmp(line, kName, strlen(kName)) != 0) return false;
    const char* p = line + strlen(kName);
    while (*p == ' ') ++p;
    unsigned long long value = 0;
    // At least one digit is required; trailing text is ignored, so "Content-Length: 12abc" gives
    // 12.
    if (*p < '0' || *p > '9' || !ReadDigits(p, SIZE_MAX, value)) return false;
    length = size_t(value);
    return true;
}

bool LHTTPParseDownloadContentLength(const char* line, bool& isHeader, unsigned long long& length) {
    constexpr const char* kName = "Content-Length: ";
    length = 0;
    // The one space is part of the name: "Content-Length:12" is no header here, and ReadHeaders
    // skips it.
    isHeader = strncmp(line, kName, strlen(kName)) == 0;
    if (!isHeader) return false;
    const char* p = line + strlen(kName);
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '-') return false;
    // A '+' is accepted before the digits.
    if (*p == '+') ++p;
    // A body of 4 GiB or more is no length this client takes.
    return ReadDigits(p, 0xFFFFFFFEull, length);
}

const char* LHTTPGetLocationValue(const char* line) {
    // The returned pointer refers into line, so it is valid only as long as line is.
    if (strncasecmp(line, "Location:", 9) != 0) return nullptr;
    const char* value = line + 9;
    while (*value == ' ') ++value;
    return value;
}

bool LHTTPGetURLParent(char* parent, const char* url) {
    char copy[kHostSize];
    tstrlcpy(copy, url, sizeof copy);
    size_t length = strlen(copy);
    parent[0] = 0;
    // A URL that ends in "//" has no parent.
    if (length >= 2 && copy[length - 1] == '/' && copy[length - 2] == '/') return false;
    // A trailing slash is dropped first, so the parent of ".../a/b/" is ".../a".
    if (length != 0 && copy[length - 1] == '/') copy[--length] = 0;
    char* slash = strrchr(copy, '/');
    if (slash == nullptr || (slash > copy && slash[-1] == '/')) return true;
    *slash = 0;
    tstrlcpy(parent, copy, kHostSize);
    return true;
}

bool LHTTPResolveRedirection(LStringLongTemplate<char>& target, const char* url, const char* location) {
    if (strstr(location, "://") != nullptr) {
        target.Append(location);
        return true;
    }
    char current[kHostSize];
    tstrlcpy(current, url, sizeof current);
    if (location[0] == '/') {
        // The last non-empty parent is the scheme and the host.
        for (;;) {
            char parent[kHostSize];
            if (!LHTTPGetURLParent(parent, current)) return false;
            if (parent[0] == 0) break;
            tstrlcpy(current, parent, sizeof current);
        }
        target.tsprintfappend("%s%s", current, location);
        return true;
    }
    const char* rest = location;
    for (;;) {
        if (strncmp(rest, "../", 3) == 0) {
            char parent[kHostSize];
            if (!LHTTPGetURLParent(parent, current)) return false;
            tstrlcpy(current, parent, sizeof current);
            rest += 3;
        } else if (strncmp(rest, "./", 2) == 0) {
            rest += 2;
        } else {
            break;
        }
    }
    target.tsprintfappend("%s/%s", current, rest);
    return true;
}

// An empty text passes; callers check an empty host themselves.
bool LHTTPIsRequestWord(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (*p == ' ' || IsControl(*p)) return false;
    }
    return true;
}

bool LHTTPAreExtraHeadersValid(const char* headers) {
    if (headers == nullptr || headers[0] == 0) return true;
    bool lineEmpty = true;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(headers); *p != 0; ++p) {
        if (*p == '\r') {
            // A CR must be followed by LF and must end a non-empty line, so "A\r\n\r\nB" fails at
            // its second CR.
            if (p[1] != '\n' || lineEmpty) return false;
            ++p;
            lineEmpty = true;
            continue;
        }
        if (*p == '\n' || (IsControl(*p) && *p != '\t')) return false;
        lineEmpty = false;
    }
    // A trailing CR LF leaves an empty last line, so "X: 1\r\n" is refused.
    return !lineEmpty;
}

void LHTTPEscapeFormFileName(char* out, size_t size, const char* name) {
    if (size == 0) return;
    size_t length = 0;
    for (const char* p = name; *p != 0; ++p) {
        const char* escape = *p == '"' ? "%22" : (*p == '\r' ? "%0D" : (*p == '\n' ? "%0A" : nullptr));
        const size_t need = escape != nullptr ? 3 : 1;
        // An escape is written only when all three characters fit: with size 4, the name a" gives
        // "a".
        if (length + need > size - 1) break;
        if (escape != nullptr) {
            memcpy(out + length, escape, 3);
        } else {
            out[length] = *p;
        }
        length += need;
    }
    out[length] = 0;
}
