/*
 * Builds and parses the Exec values of desktop entry files on two levels. Each argument is quoted,
 * with backslash escapes and doubled percent signs, and then the whole line gets the file's string
 * escapes. LDesktopEntryExecArguments undoes these in reverse order, so an argument list written
 * by LDesktopEntryExecValue comes back from it unchanged. LDesktopEntryGetValue finds a key's raw
 * value in the "[Desktop Entry]" group.
 */
#include "library/online/launch/desktop_entry.h"

#include <cstring>
#include <sstream>

namespace {

// The characters that keep a meaning inside a quoted argument.
bool NeedsBackslash(char c) { return c == '"' || c == '`' || c == '$' || c == '\\'; }

// The string level of the file: a backslash starts an escape of its own.
std::string EscapeString(const std::string& text) {
    std::string out;
    // Each control character becomes two characters, e.g. a tab becomes "\t".
    for (const char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeString(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        // "\s" becomes a space; any other escaped character stands for itself, so "\\" gives one
        // backslash.
        out += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    return out;
}

}  // namespace

std::string LDesktopEntryExecValue(const std::vector<std::string>& argv) {
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty()) line += ' ';
        line += '"';
        for (const char c : argument) {
            // At the quoting level, a"b becomes "a\"b".
            if (NeedsBackslash(c)) line += '\\';
            line += c;
            // A field code would be replaced by the launcher.
            if (c == '%') line += '%';
        }
        line += '"';
    }
    // The backslashes added by quoting are doubled here, so "a\"b" is stored as "a\\"b".
    return EscapeString(line);
}

std::vector<std::string> LDesktopEntryExecArguments(const std::string& value) {
    const std::string line = UnescapeString(value);
    std::vector<std::string> arguments;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == line.size()) break;
        std::string argument;
        bool quoted = false;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            // A backslash escapes only inside quotes; outside them it is kept literally.
            if (quoted && c == '\\' && i + 1 < line.size()) {
                argument += line[++i];
            } else if (c == '"') {
                // Quotes are dropped and only toggle the state, so "" still yields an empty
                // argument.
                quoted = !quoted;
            } else if (!quoted && (c == ' ' || c == '\t')) {
                break;
            } else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
                argument += '%';
                ++i;
            } else {
                argument += c;
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

bool LDesktopEntryGetValue(const std::string& text, const char* key, std::string& value) {
    std::istringstream lines(text);
    bool inMain = false;
    const size_t keyLength = std::strlen(key);
    for (std::string line; std::getline(lines, line);) {
        // Lines ending in CRLF are read like plain LF lines.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // Any other group header ends the main group, so keys of later groups are never
            // returned.
            inMain = line == "[Desktop Entry]";
            continue;
        }
        // The key must be followed only by spaces and '=', so the key "Exec" does not match
        // "ExecPath=x".
        if (!inMain || line.compare(0, keyLength, key) != 0) continue;
        size_t at = keyLength;
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size() || line[at] != '=') continue;
        ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        // The first match wins, and its string escapes are left in place.
        value = line.substr(at);
        return true;
    }
    return false;
}
