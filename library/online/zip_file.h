#pragma once
// Unpacking zip archives in-process. Nothing of an archive lands unless all
// of it can: every entry is checked first (no absolute name, no "..", no
// link, no device), the archive is unpacked into a new private folder inside
// the target folder, and only then is each of its top-level items renamed
// into place, replacing what stood there under that name. Folders and
// programs get 0755, every other file 0644.

class LZipFile {
public:
    // The archive's path (cut at 259 bytes).
    explicit LZipFile(const char* path);

    const char* GetPath() const { return m_path; }
    // The folder of the archive's path.
    const char* GetFolder() const { return m_folder; }

    // Unpacks every entry into folder (made when missing); false, with
    // nothing changed in folder, when the archive cannot be read or holds an
    // entry that is refused.
    bool ExtractAllFiles(const char* folder) const;

private:
    char m_path[260];
    char m_folder[260];
};

bool LZipFileExtractAllFiles(const char* zip, const char* folder);
