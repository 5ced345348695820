#pragma once
// The decisions of the file and folder panels (LFile::Browse...), apart from
// the panels themselves.

#include <string>

// The name a save panel proposes: the proposed path's file name without its
// extension ("Untitled" without one), then the default extension, with a '.'
// put between when the extension has none.
std::string LSavePanelProposedName(const char* path, const char* defaultExtension);

enum class LSaveExtensionQuestion { kNone, kMissing, kDifferent };

// What to ask about the chosen path's extension: a missing one; one that
// differs from the default (ignoring case, and the dot when the default has
// none) while the filter holds at most one extension; else nothing.
// chosenExtension receives the extension with its dot.
LSaveExtensionQuestion LSavePanelExtensionQuestion(const char* chosenPath, const char* defaultExtension,
                                                   size_t filterExtensionCount, std::string& chosenExtension);

// The folder a folder panel starts in: the start folder when it is not empty
// and exists, else path when it is not empty and exists, else Documents.
std::string LBrowseFolderStart(const char* startFolder, const char* path);
