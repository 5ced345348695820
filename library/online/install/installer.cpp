/*
 * Runs the per-version install of the application bundle and registers its desktop integration.
 * RunInstaller goes through _InstallCommon, which first stores the referral text found in the
 * bundle's resources into both settings stores and then copies the bundle's install folder into
 * the program folder. After that it hands over to LUnixInstallCommon. Every bundle location
 * derives from the static szBundlePath, so that must be set before an installer runs; while it is
 * empty the referral is stored empty and nothing is copied. The desktop entry and MIME package
 * texts built here are written into the user's data folder by AddToDock and
 * SetDefaultApplicationForFileExtension.
 */
#include "library/online/install/installer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/online/install/install_files.h"
#include "library/online/install/install_process.h"
#include "library/online/install/install_run.h"
#include "library/online/launch/desktop_entry.h"
#include "library/online/launch/user_tools.h"
#include "library/system/files/file.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"

// One path shared by every LInstaller and by the static members, which have no object to hold it.
char LInstaller::szBundlePath[260] = {};

namespace {

// Gives the whole file as bytes; a missing or unreadable file yields an empty string, which
// AddToDock reads as an entry without an Exec value.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Keeps what follows the last slash, e.g. "/opt/apps/B.app" gives "B.app"; a path without a slash
// comes back whole.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// A null user name is stored as the empty string.
LInstaller::LInstaller(const char* userName) {
    LFile::GetInstallFilesProgramFolder(m_programFolder);
    tstrlcpy(m_userName, userName != nullptr ? userName : "", sizeof m_userName);
}

void LInstaller::RunInstaller() {
    // The bundle's own files and settings come first, then the platform part.
    _InstallCommon();
    LUnixInstallCommon();
}

void LInstaller::_InstallCommon() {
    SetRefString();
    _InstallFilesFromBundleInstallFolder();
}

void LInstaller::SetRefString() {
    char ref[260] = {};
    char folder[260];
    GetApplicationBundleInstallFolder(folder);
    if (folder[0] != 0) {
        // The install folder's sibling.
        std::string path = folder;
        // Swaps the last path component for ref.txt: ".../Contents/Resources/resources/install"
        // becomes ".../Contents/Resources/resources/ref.txt".
        path = path.substr(0, path.rfind('/')) + "/ref.txt";
        FILE* file = fopen(path.c_str(), "r");
        if (file != nullptr) {
            // An empty file gives no line, and ref is reset rather than left with whatever fgets
            // wrote.
            if (fgets(ref, sizeof ref, file) == nullptr) ref[0] = 0;
            fclose(file);
        }
        // Cuts the line break fgets keeps, e.g. "abc\n" becomes "abc"; a text without one is left
        // as it is.
        ref[std::strcspn(ref, "\r\n")] = 0;
    }
    // Written to both stores even when no file was read, as the empty string.
    LUserSettingSetString("Software", "Ref", ref);
    LSharedSettingSetString("Software", "Ref", ref);
}

void LInstaller::GetApplicationBundleInstallFolder(char* out) const {
    out[0] = 0;
    if (szBundlePath[0] == 0) return;
    const std::string resources = std::string(szBundlePath) + "/Contents/Resources";
    // Only the Resources folder is tested here; _InstallFilesFromBundleInstallFolder tests the
    // install folder itself before copying.
    if (!LFile::TestFolderExists(resources.c_str())) return;
    tstrlcpy(out, (resources + "/resources/install").c_str(), 260);
}

void LInstaller::_InstallFilesFromBundleInstallFolder() {
    char folder[260];
    GetApplicationBundleInstallFolder(folder);
    // No group or world write is given to the shared files.
    if (folder[0] != 0 && LFile::TestFolderExists(folder)) LInstallCopyFolderFiles(folder, folder, m_programFolder);
}

void LInstaller::RunTheProgram() const {
    char program[260];
    // The program path is derived from the bundle path by LInstallGetProgramOfBundle.
    LInstallGetProgramOfBundle(program, szBundlePath);
    LInstallProcessRunNonElevated(program);
}

std::string LInstallDesktopEntryText(const char* bundlePath) {
    char program[260];
    // The program is quoted by LDesktopEntryExecValue, which doubles any '%' in the path, so the "
    // %F" added after it is the only field code; through it the launcher passes the files being
    // opened.
    LInstallGetProgramOfBundle(program, bundlePath);
    return std::string("[Desktop Entry]\n") +
           "Type=Application\n"
           "Name=Zephon\n"
           "Comment=Zephon Audio Effect Processor\n"
           "Exec=" + LDesktopEntryExecValue({program}) + " %F\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;\n"
           "MimeType=" + kLInstallPresetMimeType + ";\n"
           "StartupNotify=true\n";
}

// The glob ties files ending in ".zpn" to the preset MIME type;
// SetDefaultApplicationForFileExtension installs this package.
std::string LInstallMimePackageText() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + kLInstallPresetMimeType + "\">\n"
           "    <comment>Zephon Audio Effect Processor Preset File</comment>\n"
           "    <glob pattern=\"*.zpn\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

bool LInstaller::SetDefaultApplicationForFileExtension(const char* extension) {
    if (extension == nullptr) return false;
    // The leading dot is optional: ".zpn" and "zpn" are treated alike, and any other extension
    // gives false without touching the disk.
    if (extension[0] == '.') ++extension;
    if (std::strcmp(extension, "zpn") != 0) return false;
    const std::string data = LUserToolsDataFolder();
    if (data.empty()) return false;
    const std::string packages = data + "/mime/packages";
    if (!LUserToolsMakeFolders(packages) ||
        !LUserToolsWriteFile(packages + "/" + kLInstallMimePackageName, LInstallMimePackageText(), 0644)) {
        return false;
    }
    // The database tool's result is ignored; only the exit status of xdg-mime decides the answer.
    LUserToolRun({"update-mime-database", data + "/mime"});
    return LUserToolRun({"xdg-mime", "default", kLInstallDesktopEntryName, kLInstallPresetMimeType}) == 0;
}

void LInstaller::AddFileTypeRun(const char* extension, const char*, const char*) {
    // The handler is always the entry named by kLInstallDesktopEntryName, whatever the other two
    // arguments hold.
    SetDefaultApplicationForFileExtension(extension);
}

void LInstaller::AddToDock(const char* bundlePath) {
    if (bundlePath == nullptr || bundlePath[0] == 0) return;
    const std::string data = LUserToolsDataFolder();
    if (data.empty()) return;
    const std::string folder = data + "/applications";
    const std::string path = folder + "/" + kLInstallDesktopEntryName;
    std::string exec;
    // Only the first Exec argument is checked, as a substring: for the bundle "/x/B.app", an entry
    // running "/home/u/B.app/Contents/..." is kept as it is.
    if (LDesktopEntryGetValue(ReadText(path), "Exec", exec)) {
        const std::vector<std::string> arguments = LDesktopEntryExecArguments(exec);
        if (!arguments.empty() && arguments[0].find(FileName(bundlePath)) != std::string::npos) return;
    }
    // Reached when there is no entry or its program lies elsewhere; an existing file is replaced.
    if (!LUserToolsMakeFolders(folder) || !LUserToolsWriteFile(path, LInstallDesktopEntryText(bundlePath), 0644)) return;
    LUserToolRun({"update-desktop-database", folder});
}

int LInstallerMain() {
    const char* userName = "";
    // "-username" must be argument 2 with the name after it, so at least four arguments are
    // needed; otherwise the name stays empty.
    if (LGetCommandLineArgumentCount() > 3 && std::strcmp(LGetCommandLineArgument(2), "-username") == 0) {
        userName = LGetCommandLineArgument(3);
    }
    LInstaller installer(userName);
    installer.RunInstaller();
    // The answer is 1 whatever the install did.
    return 1;
}
