#pragma once
// The program folder of an unpacked installer archive. The maker's
// archives for this system hold the folder itself ("<key>_i.dmg" or
// "<key>.dmg") with the program's bundle at its top level, so there is
// nothing to mount: the folder is its own mapped folder when it is one.

class LDMGMounter {
public:
    explicit LDMGMounter(const char* dmgPath);

    bool IsMounted() const { return m_mapped[0] != 0; }
    const char* GetMappedFolderPath() const { return m_mapped; }

private:
    char m_mapped[260] = {};
};
