/*
 * Creates a unique folder under the temp folder when built and removes it recursively when
 * destroyed; an empty path means failure.
 */
#include "library/online/related/file_temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"

LFileTempFolder::LFileTempFolder() {
    char caches[260];
    LFile::GetTempFolder(caches);
    if (caches[0] == 0) return;
    // mkdtemp rewrites the X's in place; the length check keeps the whole path inside m_folder.
    std::string pattern = std::string(caches) + "/0XXXXXX";
    if (pattern.size() < sizeof m_folder && mkdtemp(pattern.data()) != nullptr) {
        tstrlcpy(m_folder, pattern.c_str(), sizeof m_folder);
    }
}

LFileTempFolder::~LFileTempFolder() {
    if (m_folder[0] == 0) return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}
