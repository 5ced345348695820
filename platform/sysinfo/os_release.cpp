/*
 * Reads the distribution's description from an os-release file and the kernel's name, release and
 * machine from uname, then joins them into a single line for diagnostics. ParseOsRelease walks the
 * file line by line, keeps only the five keys that FieldOf maps to OsRelease members and unquotes
 * their values. DescribeOperatingSystem joins whatever parts are known, and
 * DescribeRunningOperatingSystem chains the readers and the describer together.
 */
#include "platform/sysinfo/os_release.h"

#include <sys/utsname.h>

#include "platform/sysinfo/memory_info.h"

namespace sysinfo {

namespace {

std::string_view Trim(std::string_view text) {
    // Strips '\r' as well as spaces and tabs, so files with CRLF line ends parse the same as LF
    // files.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::string Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        // Single-quoted values are taken literally, with no escapes.
        return std::string(value.substr(1, value.size() - 2));
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        std::string text;
        for (size_t i = 0; i < value.size(); ++i) {
            // A backslash makes the next character literal: "a\"b" gives a"b. A backslash at the
            // very end is kept as it is.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            text += value[i];
        }
        return text;
    }
    // Unquoted values, and values with unmatched quotes, are returned unchanged.
    return std::string(value);
}

std::string* FieldOf(OsRelease& release, std::string_view key) {
    if (key == "NAME") return &release.name;
    if (key == "VERSION") return &release.version;
    if (key == "VERSION_ID") return &release.versionId;
    if (key == "ID") return &release.id;
    if (key == "PRETTY_NAME") return &release.prettyName;
    // Null tells the parser to skip the line.
    return nullptr;
}

void AppendPart(std::string& text, const std::string& part, const char* separator) {
    if (part.empty()) return;
    // The separator is added only between two parts, never before the first one.
    if (!text.empty()) text += separator;
    text += part;
}

}  // namespace

bool ParseOsRelease(std::string_view text, OsRelease& release) {
    release = OsRelease();
    bool found = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        // A key that appears twice keeps its later value.
        std::string* field = FieldOf(release, Trim(line.substr(0, equals)));
        if (field == nullptr) continue;
        *field = Unquote(Trim(line.substr(equals + 1)));
        // Counts as found even when the value is empty.
        found = true;
    }
    return found;
}

bool ReadOsRelease(OsRelease& release) {
    std::string text;
    // When the first file cannot be read, the second one is tried.
    if (!ReadSmallFile("/etc/os-release", text) && !ReadSmallFile("/usr/lib/os-release", text)) {
        release = OsRelease();
        return false;
    }
    return ParseOsRelease(text, release);
}

bool ReadKernelInfo(KernelInfo& kernel) {
    kernel = KernelInfo();
    struct utsname names {};
    if (uname(&names) != 0) return false;
    kernel.name = names.sysname;
    kernel.release = names.release;
    kernel.machine = names.machine;
    return true;
}

std::string DescribeOperatingSystem(const OsRelease& release, const KernelInfo& kernel) {
    std::string distribution = release.prettyName;
    if (distribution.empty()) {
        // With the pretty name empty, name "Debian GNU/Linux" and version "12 (bookworm)" give
        // "Debian GNU/Linux 12 (bookworm)".
        AppendPart(distribution, release.name, "");
        AppendPart(distribution, release.version, " ");
    }
    std::string system;
    AppendPart(system, kernel.name, " ");
    AppendPart(system, kernel.release, " ");
    AppendPart(system, kernel.machine, " ");
    std::string text = distribution;
    // When both halves are empty, the result is an empty string.
    AppendPart(text, system, "; ");
    return text;
}

std::string DescribeRunningOperatingSystem() {
    OsRelease release;
    // Results are ignored: on failure each reader resets its output, so the missing parts are
    // simply left out.
    ReadOsRelease(release);
    KernelInfo kernel;
    ReadKernelInfo(kernel);
    return DescribeOperatingSystem(release, kernel);
}

}  // namespace sysinfo
