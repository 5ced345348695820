// File and folder names: validation, usable names from any text, MIME types
// and size texts.

#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/text_encodings.h"

namespace {

// Maps a code from LFileOrFolderNameValidate to the text IsFileValid reports. Any code not listed,
// 0 included, gets the general text.
const char* FileNameMessage(int code) {
    switch (code) {
    case 1: return "File name is blank. Please provide a file name.";
    case 2: return "File name may not be more than 260 characters long";
    case 3: return "File name may not end with a space or period";
    case 4: return "File name may not start with a period";
    case 5: return "File name may not contain control characters";
    case 6: return "File name may not contain characters : / \\";
    case 7: return "File name is reserved for use by the operating system";
    default: return "Invalid file name";
    }
}

// The message of a folder component's code; code 7 names the component.
std::string FolderComponentMessage(int code, const std::string& component) {
    switch (code) {
    case 1: return "Folder name must not be empty";
    case 3: return "Folder name must not end with a space or period";
    case 4: return "Folder name must not start with a period";
    case 5: return "Folder name must not contain control characters";
    case 6: return "Folder component must not contain character :";
    case 7: return "'" + component + "' is reserved for use by the operating system";
    default: return "Invalid folder";
    }
}

// A null message is skipped, so callers that only want the bool may pass null. Otherwise the text
// is copied into a buffer of kLPathSize bytes.
void SetMessage(char* message, const std::string& text) {
    if (message != nullptr) utf8strlcpy(message, text.c_str(), kLPathSize);
}

// Both separators count, so a path written with backslashes splits the same way as one written
// with slashes.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

struct MimeType {
    const char* extension;
    const char* type;
};

// Searched in order by a case-insensitive comparison of the whole extension, '.' included, so
// ".JPG" finds image/jpg. The first match wins.
constexpr MimeType kMimeTypes[] = {
    {".txt", "text/plain"}, {".pdf", "application/pdf"}, {".jpeg", "image/jpeg"}, {".jpg", "image/jpg"},
    {".bmp", "image/bmp"},  {".gif", "image/gif"},       {".png", "image/png"},   {".mid", "audio/mid"},
    {".midi", "audio/mid"}, {".mp3", "audio/mpeg"},      {".wav", "audio/vnd.wav"}, {".mp4", "video/mp4"},
};

}  // namespace

// Returns 0 for a usable name, otherwise the code of the first check that fails: 1 for empty, 2
// for kLPathSize bytes or more, 4 for a leading '.', then per byte 5 for a byte below 32 and 6 for
// ':', '\\' or '/'. For example, "a:b" gives 6 and a name holding a tab gives 5. name must not be
// null.
int LFileOrFolderNameValidate(const char* name) {
    if (name[0] == 0) return 1;
    if (strlen(name) >= kLPathSize) return 2;
    if (name[0] == '.') return 4;
    for (const char* p = name; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32) return 5;
        if (c == ':' || c == '\\' || c == '/') return 6;
    }
    return 0;
}

bool LFileNameIsReserved(const char*) { return false; }

// ASCII only: the bytes of a UTF-8 sequence count as neither a letter nor a number.
bool LFileIsLetterOrNumber(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// list must end with nullptr. The comparison ignores case, so ".PNG" matches ".png".
bool LIsFileExtensionInList(const char* const* list, const char* extension) {
    for (; *list != nullptr; ++list) {
        if (tstricmp(*list, extension) == 0) return true;
    }
    return false;
}

bool LFile::IsFileValid(const char* name, char* message) {
    // Cleared first so that a valid name leaves the message empty.
    SetMessage(message, "");
    const int code = LFileOrFolderNameValidate(name);
    if (code == 0) return true;
    SetMessage(message, FileNameMessage(code));
    return false;
}

bool LFile::IsFolderValid(const char* path, char* message) {
    SetMessage(message, "");
    if (path[0] == 0) {
        SetMessage(message, "Folder must not be empty");
        return false;
    }
    if (strlen(path) >= kLPathSize) {
        SetMessage(message, "Folder must be less than 260 character long");
        return false;
    }
    // Only absolute paths pass. Each component between separators is then checked as a name.
    if (path[0] != '/') {
        SetMessage(message, "Folder must begin with /");
        return false;
    }
    // The leading '/' is skipped so the first component does not come out empty.
    const std::string rest = path + 1;
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = start;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::string component = rest.substr(start, end - start);
        const int code = LFileOrFolderNameValidate(component.c_str());
        if (code != 0) {
            SetMessage(message, FolderComponentMessage(code, component));
            return false;
        }
        // Steps past the separator. "/a//b" yields an empty component and fails with code 1. "/a/"
        // ends the loop without an empty component, because start reaches the size. "/" alone is
        // valid.
        start = end + 1;
    }
    return true;
}

// Drops control bytes, ':' and both separators. Periods are dropped only while nothing has been
// kept yet, so "..a:b" becomes "ab". Returns false when nothing remains.
bool LFile::PreprocessName(const char* source, char* name) {
    std::string kept;
    for (const char* p = source; *p != 0; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 32 || c == ':' || c == '\\' || c == '/') continue;
        if (c == '.' && kept.empty()) continue;
        kept += *p;
    }
    utf8strlcpy(name, kept.c_str(), kLPathSize);
    return name[0] != 0;
}

// extension includes its '.'. An unknown extension gets the generic binary type.
const char* LFile::GetMimeTypeFromFileExtension(const char* extension) {
    for (const MimeType& mime : kMimeTypes) {
        if (tstricmp(mime.extension, extension) == 0) return mime.type;
    }
    return "application/octet-stream";
}

// Integer division truncates: 1536 bytes gives "1 KB" and 1048575 gives "1023 KB". text must hold
// kLPathSize bytes.
void LFile::GetSizeFormattedBytes(uint64_t bytes, char* text) {
    constexpr uint64_t kKB = 1024;
    const unsigned long long value = bytes;
    if (bytes >= kKB * kKB * kKB * kKB) {
        snprintf(text, kLPathSize, "%llu TB", value / (kKB * kKB * kKB * kKB));
    } else if (bytes >= kKB * kKB * kKB) {
        snprintf(text, kLPathSize, "%llu GB", value / (kKB * kKB * kKB));
    } else if (bytes >= kKB * kKB) {
        snprintf(text, kLPathSize, "%llu MB", value / (kKB * kKB));
    } else if (bytes >= kKB) {
        snprintf(text, kLPathSize, "%llu KB", value / kKB);
    } else {
        snprintf(text, kLPathSize, "%llu Bytes", value);
    }
}

// Two decimals from 1 MB up, so 1572864 bytes gives "1.50 MB". Below 1 MB it falls back to whole
// counts, so 1536 gives "1 KB".
void LFile::GetExactSizeFormattedBytes(uint64_t bytes, char* text) {
    constexpr double kKB = 1024.0;
    const double value = static_cast<double>(bytes);
    if (value >= kKB * kKB * kKB * kKB) {
        snprintf(text, kLPathSize, "%.2lf TB", value / (kKB * kKB * kKB * kKB));
    } else if (value >= kKB * kKB * kKB) {
        snprintf(text, kLPathSize, "%.2lf GB", value / (kKB * kKB * kKB));
    } else if (value >= kKB * kKB) {
        snprintf(text, kLPathSize, "%.2lf MB", value / (kKB * kKB));
    } else {
        GetSizeFormattedBytes(bytes, text);
    }
}
