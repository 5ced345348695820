/*
 * Finds the newest crash report of this program in a report folder and returns its path and time.
 * Candidates are the entries whose names start with the product name. ".ips" files are judged by
 * the date in their name alone; other files are judged by their first 64 KiB, whose Process, Path,
 * Identifier, Version and Date/Time lines are checked against the running program's identity.
 * LCrashReportGetIdentity fills that identity from the executable's /proc link and the bundle
 * folder, pointing into static buffers that each call overwrites. Among matching reports, the
 * latest time wins.
 */
#include "library/online/diagnostics/crash_report_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "library/online/version_check.h"
#include "library/system/files/file.h"
#include "library/system/files/standard_folders.h"
#include "library/system/settings/user_settings.h"

namespace {

// Longest line examined; longer lines are cut to this many bytes before they are judged.
constexpr size_t kLineSize = 260;
// Only this head of a text report is read, so header lines beyond it are never seen.
constexpr size_t kReadLimit = 64 * 1024;

// mktime reads the fields as local time, and tm_isdst -1 lets it decide daylight saving itself.
// mktime normalises out-of-range fields, so false comes only from a conversion error.
bool LocalTime(int year, int month, int day, int hour, int minute, int second, time_t& out) {
    tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    out = mktime(&local);
    return out != static_cast<time_t>(-1);
}

// Skips spaces and tabs only, not other white space.
const char* SkipSpace(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// The text without the white space at its end.
std::string Trimmed(const char* text) {
    // Drops leading spaces and tabs, and trailing white space of any kind, including a carriage
    // return.
    std::string value(SkipSpace(text));
    while (!value.empty() && isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
    return value;
}

// Compares the two paths from the bundle name onward, so a report for the same bundle at another
// location still matches. With bundle "B", "/x/B/bin/p" and "/y/B/bin/p" agree from "B/bin/p" on.
// An empty bundle name is found at offset 0, so the whole paths must then be equal, and a path
// lacking the bundle name never matches.
bool PathMatches(const char* value, const LCrashReportIdentity& identity) {
    const std::string path = Trimmed(value);
    const std::string exe = identity.exePath != nullptr ? identity.exePath : "";
    const char* bundle = identity.bundleName != nullptr ? identity.bundleName : "";
    const size_t inPath = path.find(bundle);
    const size_t inExe = exe.find(bundle);
    if (inPath == std::string::npos || inExe == std::string::npos) return false;
    return path.compare(inPath, std::string::npos, exe, inExe, std::string::npos) == 0;
}

// One flag per header field: in seen, that the field's first line has been met; in matched, that
// this line agreed with the identity.
struct Seen {
    bool process = false, path = false, identifier = false, version = false, date = false;
};

void JudgeLine(const char* line, const LCrashReportIdentity& identity, Seen& seen, LCrashReportVerdict& verdict,
               Seen& matched) {
    // The line's first word, up to white space, is the key; rest is the value after the following
    // spaces.
    const char* start = SkipSpace(line);
    const char* end = start;
    while (*end != 0 && !isspace(static_cast<unsigned char>(*end))) ++end;
    const std::string word(start, end);
    const char* rest = SkipSpace(end);
    // Only the first line of each key counts; later repeats are ignored even if they would match.
    // Process matches when the product name appears anywhere in its value.
    if (word == "Process:" && !seen.process) {
        seen.process = true;
        matched.process = strstr(rest, identity.product) != nullptr;
    } else if (word == "Path:" && !seen.path) {
        seen.path = true;
        matched.path = PathMatches(rest, identity);
    } else if (word == "Identifier:" && !seen.identifier) {
        seen.identifier = true;
        matched.identifier = Trimmed(rest) == identity.identifier;
    } else if (word == "Version:" && !seen.version) {
        seen.version = true;
        // Only the first word of the value is compared, so any text after a space is ignored.
        const char* after = rest;
        while (*after != 0 && !isspace(static_cast<unsigned char>(*after))) ++after;
        matched.version = std::string(rest, after) == identity.version;
    } else if (word == "Date/Time:" && !seen.date) {
        seen.date = true;
        int year, month, day, hour, minute, second;
        // All six numbers must parse and convert; otherwise dated and date stay unset. On success,
        // verdict.time becomes the report's time.
        if (sscanf(rest, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) == 6 &&
            LocalTime(year, month, day, hour, minute, second, verdict.time)) {
            verdict.dated = true;
            matched.date = true;
        }
    }
}

bool ReadHead(const std::string& path, std::string& text) {
    // O_NOFOLLOW makes the open fail on a symbolic link, so such an entry is skipped. A read error
    // after opening only ends the read; what was read is kept, and the call still succeeds.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    text.resize(kReadLimit);
    size_t length = 0;
    while (length < kReadLimit) {
        const ssize_t got = read(fd, text.data() + length, kReadLimit - length);
        if (got <= 0) break;
        length += static_cast<size_t>(got);
    }
    close(fd);
    text.resize(length);
    return true;
}

bool EndsWith(const std::string& text, const char* tail) {
    const size_t length = strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

}  // namespace

LCrashReportVerdict LCrashReportJudgeIPSName(const char* name, const LCrashReportIdentity&) {
    LCrashReportVerdict verdict;
    // The date follows the first dash, and each %2d takes two digits, so "-123045" at the end
    // yields 12:30:45. The identity is not checked: a parsed, convertible date alone makes the
    // file match.
    const char* dash = strchr(name, '-');
    if (dash == nullptr) return verdict;
    int year, month, day, hour, minute, second;
    if (sscanf(dash + 1, "%d-%d-%d-%2d%2d%2d", &year, &month, &day, &hour, &minute, &second) != 6) return verdict;
    if (!LocalTime(year, month, day, hour, minute, second, verdict.time)) return verdict;
    verdict.dated = true;
    verdict.matches = true;
    return verdict;
}

LCrashReportVerdict LCrashReportJudgeText(const char* text, size_t length, const LCrashReportIdentity& identity) {
    LCrashReportVerdict verdict;
    Seen seen;
    Seen matched;
    size_t at = 0;
    char line[kLineSize + 1];
    // Lines are split at '\n' only, and the last line needs no newline.
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n') ++end;
        // The line is copied into a terminated buffer so JudgeLine can treat it as a C string.
        const size_t count = std::min(end - at, kLineSize);
        memcpy(line, text + at, count);
        line[count] = 0;
        // A zero byte in the line ends it, as in any text reader.
        JudgeLine(line, identity, seen, verdict, matched);
        at = end + 1;
    }
    // All five fields must match; a single missing or differing header line rejects the file.
    verdict.matches = matched.process && matched.path && matched.identifier && matched.version && matched.date;
    return verdict;
}

bool LCrashReportFindLatest(const char* folder, const LCrashReportIdentity& identity, char* path, time_t* time) {
    path[0] = 0;
    DIR* listing = opendir(folder);
    if (listing == nullptr) return false;
    std::vector<std::string> names;
    // The prefix test is case-sensitive, and every entry with the prefix, folders included, is
    // considered.
    const size_t prefix = strlen(identity.product);
    while (const dirent* entry = readdir(listing)) {
        if (strncmp(entry->d_name, identity.product, prefix) == 0) names.emplace_back(entry->d_name);
    }
    closedir(listing);
    // The system's listing order is arbitrary; name order makes ties decide
    // the same way every time.
    std::sort(names.begin(), names.end());

    bool found = false;
    time_t newest = 0;
    std::string newestPath;
    for (const std::string& name : names) {
        const std::string full = std::string(folder) + "/" + name;
        LCrashReportVerdict verdict;
        if (EndsWith(name, ".ips")) {
            verdict = LCrashReportJudgeIPSName(name.c_str(), identity);
        } else {
            std::string text;
            if (!ReadHead(full, text)) continue;
            verdict = LCrashReportJudgeText(text.data(), text.size(), identity);
        }
        if (!verdict.matches) continue;
        // With >=, a later name in sorted order wins when the times tie.
        if (!found || verdict.time >= newest) {
            found = true;
            newest = verdict.time;
            newestPath = full;
        }
    }
    // A path of 260 bytes or more is reported as not found rather than cut, since path takes at
    // most 260 bytes with its terminator.
    if (!found || newestPath.size() >= 260) return false;
    memcpy(path, newestPath.c_str(), newestPath.size() + 1);
    // time is optional; null skips it.
    if (time != nullptr) *time = newest;
    return true;
}

void LCrashReportGetFolder(char* folder) { LFile::GetUserDataFolderAppSubFolder("DiagnosticReports", folder); }

void LCrashReportGetIdentity(LCrashReportIdentity& identity) {
    // Static so the pointers stored in identity stay valid after return; each call rewrites them.
    static char exe[4096];
    static char bundle[260];
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    // readlink writes no terminator, and a failure (-1) leaves an empty exe path.
    exe[length > 0 ? length : 0] = 0;
    char bundlePath[4096];
    LGetBundleFolder(bundlePath, sizeof bundlePath);
    std::string bundleText = bundlePath;
    while (!bundleText.empty() && bundleText.back() == '/') bundleText.pop_back();
    const size_t slash = bundleText.rfind('/');
    const std::string last = slash == std::string::npos ? bundleText : bundleText.substr(slash + 1);
    // A bundle name the executable's path does not hold would match nothing.
    snprintf(bundle, sizeof bundle, "%s", strstr(exe, last.c_str()) != nullptr ? last.c_str() : "");
    identity.product = "Zephon";
    identity.identifier = kLSettingsApplicationID;
    identity.version = kLApplicationVersionText;
    identity.bundleName = bundle;
    identity.exePath = exe;
}

// Searches the default report folder with the current process's identity.
bool LMacGetLatestCrashReport(char* path, time_t* time) {
    char folder[260];
    LCrashReportGetFolder(folder);
    LCrashReportIdentity identity;
    LCrashReportGetIdentity(identity);
    return LCrashReportFindLatest(folder, identity, path, time);
}
