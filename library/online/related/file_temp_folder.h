#pragma once
// One new private folder (mode 0700) in the user's caches folder, deleted
// with everything in it when the object goes.

class LFileTempFolder {
public:
    LFileTempFolder();
    ~LFileTempFolder();
    LFileTempFolder(const LFileTempFolder&) = delete;
    LFileTempFolder& operator=(const LFileTempFolder&) = delete;

    // Empty when the folder could not be made.
    const char* GetFolder() const { return m_folder; }

private:
    char m_folder[260] = {};
};
