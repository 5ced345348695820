#pragma once
// The per-version installation work of the application bundle: the
// referral text, the shared files from the bundle's "install" folder, the
// desktop's application entry (the dock) and the preset file type.

#include <string>

inline constexpr const char* kLInstallDesktopEntryName = "com.trelmsoftware.zephon.desktop";
inline constexpr const char* kLInstallPresetMimeType = "application/x-zephon-preset";
inline constexpr const char* kLInstallMimePackageName = "com.trelmsoftware.zephon.xml";

class LInstaller {
public:
    // The bundle this run installs: the running bundle, after a move the
    // copy in the applications folder.
    static char szBundlePath[260];

    explicit LInstaller(const char* userName);

    void RunInstaller();
    void _InstallCommon();
    // The first line of the bundle's "resources/ref.txt" (empty without
    // one) into Software/Ref of the user's and the shared settings.
    void SetRefString();
    // The bundle's "resources/install" folder into out (260 bytes); empty
    // without a resources folder.
    void GetApplicationBundleInstallFolder(char* out) const;
    void _InstallFilesFromBundleInstallFolder();
    // Starts the bundle's program as the user.
    void RunTheProgram() const;

    // Makes the application the desktop's handler of the extension's type
    // (only ".zpn" has one); true when the handler was set.
    static bool SetDefaultApplicationForFileExtension(const char* extension);
    static void AddFileTypeRun(const char* extension, const char* description, const char* executable);
    // Adds the application's entry to the desktop's applications once: an
    // entry whose program already lies in a bundle of this name stays.
    static void AddToDock(const char* bundlePath);

    const char* GetProgramFolder() const { return m_programFolder; }
    const char* GetUserName() const { return m_userName; }

private:
    char m_programFolder[260] = {};
    char m_userName[260] = {};
};

// The texts of the desktop entry for a bundle and of the preset type's
// shared-mime-info package.
std::string LInstallDesktopEntryText(const char* bundlePath);
std::string LInstallMimePackageText();

// Builds an installer (the user name after "-installer -username") and runs
// it; 1.
int LInstallerMain();
