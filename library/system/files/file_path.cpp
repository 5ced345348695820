// Path text: taking paths apart and joining them, unique names, display
// forms, escaping and wildcard matching.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/system/files/file.h"
#include "library/system/text_encodings.h"

namespace {

// The longest path text a 260-byte buffer holds besides its terminator.
constexpr size_t kMaxPathBytes = kLPathSize - 1;

// Gives up on a unique name after this many numbered candidates.
constexpr unsigned int kMaxUniqueNameTries = 100000;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Writes text into a 260-byte buffer, cut at 259 bytes without splitting a
// character. out may overlap text only when text was copied out first.
void Put(char* out, const std::string& text) { utf8strlcpy(out, text.c_str(), kLPathSize); }

// The length of the longest head of text of at most limit bytes that ends on
// a character boundary.
size_t CutLength(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text.size();
    // Example: with limit 3 on "ab" followed by a two-byte character, text[3] is a continuation
    // byte, so n steps back to 2 and the head is "ab".
    size_t n = limit;
    // Step back to the first byte of the character that straddles the limit;
    // a sequence has at most six bytes.
    for (int steps = 0; n > 0 && steps < 6 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++steps) --n;
    return n;
}

std::string_view Cut(std::string_view text, size_t limit) { return text.substr(0, CutLength(text, limit)); }

// Offset of the last component (just after the last separator).
size_t LastComponentStart(std::string_view path) {
    // Returns 0 when there is no separator, so the whole path is the last component. A path ending
    // in a separator gives its size, which is an empty component.
    for (size_t i = path.size(); i > 0; --i) {
        if (IsSeparator(path[i - 1])) return i;
    }
    return 0;
}

// The folder part of a joined path: folder cut to 258 bytes and a '/' unless
// it is empty or already ends in a separator.
std::string FolderPrefix(const char* folder) {
    // Cut to 258 bytes so that the added '/' still fits in 259. An empty folder gives an empty
    // prefix, so the name stands alone.
    std::string prefix(Cut(folder, kMaxPathBytes - 1));
    if (!prefix.empty() && !IsSeparator(prefix.back())) prefix += '/';
    return prefix;
}

// folder + name + suffix + extension within 259 bytes, shortening only the
// name; empty when even an empty name leaves no room.
std::string JoinKeepingTail(const std::string& prefix, std::string_view name, std::string_view suffix,
                            std::string_view extension) {
    // Example: prefix "/d/" (3 bytes), suffix "_7" (2) and extension ".txt" (4) leave 250 of the
    // 259 bytes for the name.
    const size_t fixed = prefix.size() + suffix.size() + extension.size();
    if (fixed > kMaxPathBytes) return {};
    std::string result = prefix;
    result += Cut(name, kMaxPathBytes - fixed);
    result += suffix;
    result += extension;
    return result;
}

}  // namespace

// Each public form forwards to its underscore form and returns out, so the call can be used as an
// argument.
char* LFile::GetFileFromPath(char* out, const char* path) {
    _GetFileFromPath(out, path);
    return out;
}

void LFile::_GetFileFromPath(char* out, const char* path) {
    const std::string_view text(path);
    // "/a/b.txt" gives "b.txt". "/a/" gives empty text.
    Put(out, std::string(text.substr(LastComponentStart(text))));
}

char* LFile::GetFileNameFromPath(char* out, const char* path) {
    _GetFileNameFromPath(out, path);
    return out;
}

void LFile::_GetFileNameFromPath(char* out, const char* path) {
    const std::string_view text(path);
    std::string_view name = text.substr(LastComponentStart(text));
    const size_t dot = name.rfind('.');
    // dot > 0 keeps a leading-dot name whole: ".profile" stays ".profile", and "a.tar.gz" becomes
    // "a.tar".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    Put(out, std::string(name));
}

char* LFile::GetFileExtensionFromPath(char* out, const char* path) {
    _GetFileExtensionFromPath(out, path);
    return out;
}

void LFile::_GetFileExtensionFromPath(char* out, const char* path) {
    const std::string_view text(path);
    const std::string_view name = text.substr(LastComponentStart(text));
    const size_t dot = name.rfind('.');
    // Takes everything from the last dot, '.' included: "a.tar.gz" gives ".gz", ".profile" gives
    // ".profile", and a name without a dot gives empty text.
    Put(out, dot == std::string_view::npos ? std::string() : std::string(name.substr(dot)));
}

char* LFile::GetFolderFromPath(char* out, const char* path) {
    _GetFolderFromPath(out, path);
    return out;
}

void LFile::_GetFolderFromPath(char* out, const char* path) {
    std::string_view text(path);
    // Only the first kLPathSize bytes are searched for a separator.
    text = text.substr(0, kLPathSize);
    size_t last = std::string_view::npos;
    for (size_t i = text.size(); i > 0; --i) {
        if (IsSeparator(text[i - 1])) {
            last = i - 1;
            break;
        }
    }
    if (last == std::string_view::npos) {
        out[0] = 0;
        return;
    }
    // A lone leading separator is the root itself.
    if (last == 0) {
        Put(out, std::string(text.substr(0, 1)));
        return;
    }
    // "/a/b/c" gives "/a/b" and "a\\b" gives "a". A trailing separator is the last one found, so
    // "/a/b/" gives "/a/b".
    Put(out, std::string(text.substr(0, last)));
}

char* LFile::GetBaseFolderFromPath(char* out, const char* path) {
    _GetBaseFolderFromPath(out, path);
    return out;
}

// The search starts at offset 2, so separators in the first two bytes are passed over. "/a/b"
// gives "/a" and "//srv/x" gives "//srv". Without a later separator the whole path is returned.
void LFile::_GetBaseFolderFromPath(char* out, const char* path) {
    const std::string_view text(path);
    for (size_t i = 2; i < text.size(); ++i) {
        if (IsSeparator(text[i])) {
            Put(out, std::string(text.substr(0, i)));
            return;
        }
    }
    Put(out, std::string(text));
}

char* LFile::ApplyNewFileExtension(char* out, const char* path, const char* extension) {
    _ApplyNewFileExtension(out, path, extension);
    return out;
}

void LFile::_ApplyNewFileExtension(char* out, const char* path, const char* extension) {
    // The path is cut to 259 bytes first. When the last component has no dot, or its dot is the
    // path's very first byte, the extension is appended. Otherwise everything from the last dot is
    // replaced, so "/a/b.txt" with ".md" gives "/a/b.md".
    const std::string_view text = Cut(path, kMaxPathBytes);
    const size_t start = LastComponentStart(text);
    const size_t dot = text.substr(start).rfind('.');
    std::string result;
    if (dot == std::string_view::npos || start + dot == 0) {
        result = text;
    } else {
        result = text.substr(0, start + dot);
    }
    result += extension;
    Put(out, result);
}

char* LFile::MakeFilePath(char* out, const char* folder, const char* name) {
    _MakeFilePath(out, folder, name, "");
    return out;
}

char* LFile::MakeFilePath(char* out, const char* folder, const char* name, const char* extension) {
    _MakeFilePath(out, folder, name, extension);
    return out;
}

void LFile::_MakeFilePath(char* out, const char* folder, const char* name, const char* extension) {
    // Puts at most one '/' between folder and name. name and extension are not shortened, so an
    // over-long result is cut at 259 bytes by Put and can lose its extension.
    std::string result = FolderPrefix(folder);
    result += name;
    result += extension;
    Put(out, result);
}

char* LFile::MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name, const char* extension) {
    _MakeUniqueOrderedFilePath(out, folder, name, extension);
    return out;
}

// Tries name+extension, then name_0, name_1 and so on, each checked with TestFileExists. The last
// candidate tested is name_99999. Only the name part is shortened, which keeps the "_n" and the
// extension. out ends up empty when the folder leaves no room or every candidate exists.
void LFile::_MakeUniqueOrderedFilePath(char* out, const char* folder, const char* name, const char* extension) {
    const std::string prefix = FolderPrefix(folder);
    std::string candidate = JoinKeepingTail(prefix, name, "", extension);
    for (unsigned int counter = 0; !candidate.empty() && counter <= kMaxUniqueNameTries; ++counter) {
        if (!TestFileExists(candidate.c_str())) {
            Put(out, candidate);
            return;
        }
        std::string suffix(1, '_');
        suffix += std::to_string(counter);
        candidate = JoinKeepingTail(prefix, name, suffix, extension);
    }
    out[0] = 0;
}

char* LFile::CompactFilePath(char* out, const char* path, size_t maxChars) {
    _CompactFilePath(out, path, maxChars);
    return out;
}

void LFile::_CompactFilePath(char* out, const char* path, size_t maxChars) {
    // Counts characters, not bytes. For maxChars 10, head is 3 and tail is 4, so a 20-character
    // path keeps its first 3 and last 4 characters around "...", 10 in all. A path with fewer than
    // maxChars characters is copied whole.
    const size_t count = utf8strlen(path);
    if (count < maxChars) {
        Put(out, path);
        return;
    }
    if (maxChars < 5) {
        // Below 5 only part of "..." is written: maxChars 3 gives "..", and 0 or 1 gives empty
        // text.
        Put(out, std::string("...").substr(0, maxChars > 0 ? maxChars - 1 : 0));
        return;
    }
    const size_t head = (maxChars - 4 + 1) / 2;
    const size_t tail = maxChars - head - 3;
    std::string result(path, LCharsetsUTF8CharIndexToByteIndex(path, head));
    result += "...";
    result += path + LCharsetsUTF8CharIndexToByteIndex(path, count - tail);
    Put(out, result);
}

char* LFile::EscapeFilePath(const char* path, char* out) {
    // Whole characters only, and an escape never without the character it
    // escapes, so a cut never leaves a dangling backslash.
    size_t length = 0;
    // Puts a backslash before each '"' and '`'. A multi-byte sequence cut short by the terminator
    // is copied only up to it. out must hold kLPathSize bytes.
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    while (*p != 0) {
        size_t n = LGetUTF8CharacterByteCount(*p);
        for (size_t i = 1; i < n; ++i) {
            if (p[i] == 0) {
                n = i;
                break;
            }
        }
        const bool escape = *p == '"' || *p == '`';
        if (length + n + (escape ? 1 : 0) > kMaxPathBytes) break;
        if (escape) out[length++] = '\\';
        for (size_t i = 0; i < n; ++i) out[length++] = static_cast<char>(p[i]);
        p += n;
    }
    out[length] = 0;
    return out;
}

// Lower-cases copies of both texts, then runs the case-sensitive IsMatch wildcard match on them.
bool LFile::IsMatchInsensitive(const char* pattern, const char* text) {
    char lowerPattern[kLPathSize];
    char lowerText[kLPathSize];
    tlstrcpy(lowerPattern, pattern);
    tlstrcpy(lowerText, text);
    tstrlwr(lowerPattern);
    tstrlwr(lowerText);
    return IsMatch<char>(lowerPattern, lowerText);
}

char* LFile::MakeFilePathF(char* out, const char* folder, const char* format, ...) {
    // The name is formatted into a fixed buffer of kLPathSize bytes, then joined exactly as
    // MakeFilePath does.
    char name[kLPathSize];
    {
        LFixedLengthStringWriterTemplate<char> writer(name, sizeof name);
        va_list args;
        va_start(args, format);
        tplprintf(writer, format, args);
        va_end(args);
    }
    return MakeFilePath(out, folder, name);
}

bool LFile::_MakeFilePathSecure(char* out, const char* folder, const char* name, const char* extension) {
    out[0] = 0;
    const std::string leaf = std::string(name) + extension;
    // Each failure leaves out empty. This one rejects an empty, ".", ".." or '/'-containing leaf.
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos) return false;
    std::string joined = FolderPrefix(folder);
    if (joined.size() < strlen(folder)) return false;  // the folder itself was cut
    joined += leaf;
    if (joined.size() > kMaxPathBytes) return false;
    // An existing link of that name must not lead out of the folder.
    char* realFolder = realpath(folder[0] != 0 ? folder : ".", nullptr);
    char* realTarget = realpath(joined.c_str(), nullptr);
    bool inside = true;
    // When either realpath fails, as it does for a target that does not exist yet, the containment
    // test is skipped and inside stays true.
    if (realFolder != nullptr && realTarget != nullptr) {
        std::string prefix = realFolder;
        if (prefix.back() != '/') prefix += '/';
        inside = std::string(realTarget).compare(0, prefix.size(), prefix) == 0;
    }
    free(realFolder);
    free(realTarget);
    if (!inside) return false;
    Put(out, joined);
    return true;
}

char* LFile::MakeAbsoluteFilePath(char* out, const char* base, const char* relative, const char* extension) {
    // A relative text that starts with a separator, or whose first component holds ':', is taken
    // as already absolute and joined onto nothing. Otherwise each leading "./" is dropped and each
    // leading ".." removes base's last component: base "/a/b/c" with "../../d" gives "/a/d".
    std::string_view rest(relative);
    const size_t firstEnd = rest.find_first_of("/\\");
    const std::string_view firstComponent = rest.substr(0, firstEnd);
    if ((!rest.empty() && IsSeparator(rest[0])) || firstComponent.find(':') != std::string_view::npos) {
        _MakeFilePath(out, "", relative, extension);
        return out;
    }
    std::string working(base);
    while (!rest.empty() && rest[0] == '.') {
        if (rest.size() >= 2 && IsSeparator(rest[1])) {
            rest.remove_prefix(2);
            continue;
        }
        const bool up = rest.size() >= 2 && rest[1] == '.' && (rest.size() == 2 || IsSeparator(rest[2]));
        if (!up) break;
        // A base under two bytes stops the climb and leaves the ".." in the text. A two-byte base
        // such as "/a" is kept while the ".." is consumed.
        if (working.size() < 2) break;
        if (working.size() > 2) {
            std::string_view trimmed(working);
            if (IsSeparator(trimmed.back())) trimmed.remove_suffix(1);
            const size_t cut = trimmed.find_last_of("/\\");
            // The root stays when the last component goes.
            working = cut == std::string_view::npos ? std::string() : std::string(trimmed.substr(0, cut == 0 ? 1 : cut));
        }
        // Drops ".." with its separator, or only ".." when it ends the text.
        rest.remove_prefix(rest.size() >= 3 ? 3 : 2);
    }
    _MakeFilePath(out, working.c_str(), std::string(rest).c_str(), extension);
    return out;
}

bool LFile::GetRelativePathFromAbsolutePath(char* relative, const char* base, const char* path) {
    // Compares base, without its trailing separators, with the head of path, treating '/' and '\\'
    // as equal. The match must end at a separator or at the end of path. With base "/a/b",
    // "/a/b/c/d" gives "c/d", "/a/b" gives empty text, and "/a/bc" gives false.
    relative[0] = 0;
    std::string_view head(base);
    while (!head.empty() && IsSeparator(head.back())) head.remove_suffix(1);
    const std::string_view text(path);
    if (text.size() < head.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
        const bool same = head[i] == text[i] || (IsSeparator(head[i]) && IsSeparator(text[i]));
        if (!same) return false;
    }
    std::string_view rest = text.substr(head.size());
    if (!rest.empty() && !IsSeparator(rest[0])) return false;
    if (!rest.empty()) rest.remove_prefix(1);
    Put(relative, std::string(rest));
    return true;
}

namespace {

// The way up from the rest of base and down the rest of target, both taken
// from offset on; at most 259 bytes.
void RelativeFrom(char* out, const std::string& base, const char* target, size_t offset) {
    std::string result;
    // Each '/' left in base past offset is one folder to climb.
    for (size_t i = offset; i < base.size(); ++i) {
        if (base[i] == '/') result += "../";
    }
    std::string_view down(target);
    down = down.substr(offset < down.size() ? offset : down.size());
    if (!down.empty() && down[0] == '/') down.remove_prefix(1);
    result += down;
    Put(out, result);
}

std::string WithSlash(const char* base) {
    std::string slashed(base);
    if (slashed.empty() || slashed.back() != '/') slashed += '/';
    return slashed;
}

// Compares byte by byte, so the common part can end inside a component.
size_t CommonLength(const std::string& a, const char* b) {
    size_t i = 0;
    while (i < a.size() && b[i] != 0 && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

bool LFile::MakeRelativeFolder(char* out, const char* base, const char* target) {
    // Example: base "/a/b" becomes "/a/b/", which shares 3 bytes with target "/a/c/d". The one '/'
    // after those bytes gives "../" and the target from offset 3 gives "c/d", so the result is
    // "../c/d".
    const std::string slashed = WithSlash(base);
    RelativeFrom(out, slashed, target, CommonLength(slashed, target));
    return true;
}

bool LFile::MakeRelativeFilePath(char* out, const char* base, const char* file) {
    const std::string slashed = WithSlash(base);
    const size_t common = CommonLength(slashed, file);
    // The common length is backed up to just after the last '/' inside it, so a shared head of a
    // component is not split. Base "/a/b" and file "/a/bc.txt" share 4 bytes, but start is 3,
    // giving "../bc.txt".
    const size_t lastSlash = slashed.rfind('/', common == 0 ? 0 : common - 1);
    const size_t start = (common == 0 || lastSlash == std::string::npos) ? 0 : lastSlash + 1;
    RelativeFrom(out, slashed, file, start);
    return true;
}

bool LFile::GetOSRefForPath(const char* path, char* reference) {
    // Here the reference is the path text itself, and the call returns true for any path.
    tlstrcpy(reference, path);
    return true;
}
