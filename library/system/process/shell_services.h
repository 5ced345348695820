#pragma once
// Handing files, folders and web addresses to the desktop: the file manager
// shows items selected, the default application opens a web page or a local
// file. Nothing is reported; a request that cannot be carried out is dropped.
// No shell is involved.

#include <cstddef>

#include "library/system/cf/cf_types.h"

// Shows path in a file-manager window: for a folder, the first plain file in
// it selected (the folder itself when it has none); otherwise path itself.
void LRevealInFinder(const char* path);
void LOpenFolder(const char* path);
void LOpenFolderSelected(const char* path);

// Shows those of the named items of folder that exist, selected; the folder
// itself when none exists.
void LOpenFolderAndSelectItems(const char* folder, const char* const* names, size_t count);

// Where the text given to LOpenWebPage comes from.
enum class LWebPageSource {
    // Texts from outside the program (server notifications, links in
    // documents): only http and https addresses open.
    Outside,
    // The program's own texts: local files ("file://" followed by a path, or
    // an absolute path) open as well.
    Program,
};

// Opens a web address in the user's browser. A text without a scheme is
// taken as an http address ("www.example.com"); any scheme but http and https
// is refused, and local files open only for the program's own texts.
void LOpenWebPage(const char* text, LWebPageSource source = LWebPageSource::Outside);

// A URL of the text (+1, owned by the caller), or null. When the text holds
// characters a URL cannot, they are percent-escaped as UTF-8, while the
// characters with a meaning in URLs stay as they are.
CFURLRef LCreateNSURL(const char* text);
