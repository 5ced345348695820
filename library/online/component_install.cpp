/*
 * Puts components into the component folder: single files and folders by copying, and zip archives
 * by extraction. Each install then applies the component modes to the result.
 * LComponentGetExpectedPath decides where an install must leave the component, and each installer
 * checks that place afterwards rather than trusting the copy or extraction. The bundle pass
 * installs each entry not yet installed, deriving the component name from the entry's name.
 */
#include "library/online/component_install.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/online/component_modes.h"
#include "library/online/components.h"
#include "library/online/zip_file.h"
#include "library/system/files/file.h"

namespace {

bool Exists(const char* path) {
    struct stat info;
    // lstat is used, so a link counts as present even when its target is missing.
    return lstat(path, &info) == 0;
}

// The name of a bundle entry: its file name without the last extension and
// without a final "i" or "a" (ffmpeg16i.zip gives "ffmpeg16").
void BundleEntryName(const char* entry, char* name) {
    LFile::GetFileNameFromPath(name, entry);
    const size_t length = strlen(name);
    // Example: entry "abc16a.zip" loses ".zip" and then "a", giving "abc16"; a name ending in
    // neither letter is kept whole.
    if (length != 0 && (name[length - 1] == 'i' || name[length - 1] == 'a')) name[length - 1] = 0;
}

}  // namespace

bool LComponentGetExpectedPath(const char* name, char* path) {
    char folder[kLPathSize];
    if (!LComponentGetFolder(folder)) return false;
    // Only libunrarx64 takes a suffix; every other component's path is the bare name.
    LFile::MakeFilePath(path, folder, name, tstrcmp(name, "libunrarx64") == 0 ? ".so" : "");
    return true;
}

LProcessResult LComponentInstallNormalComponent(const char* name, const char* file) {
    char target[kLPathSize];
    if (!LComponentGetExpectedPath(name, target)) return 2;
    // The copy's outcome is not checked; whether the target exists afterwards decides the result.
    LFile::CopyFile(file, target);
    if (!LFile::IsFile(target)) return 2;
    LComponentApplyModes(target);
    return 0;
}

LProcessResult LComponentInstallUnzippedComponent(const char* name, const char* folder) {
    char target[kLPathSize];
    if (!LComponentGetExpectedPath(name, target)) return 2;
    LFile::CopyFolderFiles(folder, target);
    if (!LFile::TestFolderExists(target)) return 2;
    LComponentApplyModes(target);
    return 0;
}

LProcessResult LComponentInstallZipComponentOptionallyDeleteZipFile(const char* name, const char* zip, bool deleteZip) {
    char folder[kLPathSize];
    char expected[kLPathSize];
    if (!LComponentGetFolder(folder) || !LComponentGetExpectedPath(name, expected)) return 2;
    // Extraction goes into the component folder itself, so the archive must produce an entry with
    // the component's name for the check below to pass.
    if (!LZipFileExtractAllFiles(zip, folder)) return 2;
    // The zip is deleted before the check, so it is gone even when the component then proves
    // missing.
    if (deleteZip) LFile::DeleteFile(zip);
    if (!Exists(expected)) return 2;
    LComponentApplyModes(expected);
    if (LFile::IsFolder(expected)) {
        char installer[kLPathSize];
        LFile::MakeFilePath(installer, expected, "InstallComponent.app");
        if (Exists(installer)) LFile::DeleteFolderTree(installer);
    }
    return 0;
}

LProcessResult LComponentInstallZipComponent(const char* name, const char* zip) {
    return LComponentInstallZipComponentOptionallyDeleteZipFile(name, zip, false);
}

LProcessResult LComponentInstallZipComponentAndDeleteZipFile(const char* name, const char* zip) {
    return LComponentInstallZipComponentOptionallyDeleteZipFile(name, zip, true);
}

void LComponentInstallBundledComponentsFromResourcesFolder() {
    char bundle[kLPathSize];
    LComponentGetBundlesComponentsFolder(bundle);
    if (bundle[0] == 0 || !LFile::TestFolderExists(bundle)) return;
    for (LFile::FolderIterator it(bundle); it.IsValid(); it.Next()) {
        char name[kLPathSize];
        BundleEntryName(it.GetFile(), name);
        // The "arm64" entry, names left empty and components already installed are skipped, so
        // rerunning installs only what is missing.
        if (tstrcmp(it.GetFile(), "arm64") == 0 || name[0] == 0 || LComponentIsComponentInstalled(name)) continue;
        char entry[kLPathSize];
        it.GetFullPath(entry);
        if (it.IsFolder()) {
            // Empty folders are passed over.
            if (!LFolderIsEmpty(entry)) LComponentInstallUnzippedComponent(name, entry);
            continue;
        }
        char extension[kLPathSize];
        LFile::GetFileExtensionFromPath(extension, entry);
        // The extension is compared without regard to case, so ".ZIP" is unpacked too.
        if (strcasecmp(extension, ".zip") == 0) {
            LComponentInstallZipComponent(name, entry);
        } else {
            LComponentInstallNormalComponent(name, entry);
        }
    }
}

void LComponentSetPermissionsForAllComponents() {
    char folder[kLPathSize];
    if (!LComponentGetFolder(folder)) return;
    // Modes are rewritten only when some item under the folder differs from its wanted mode.
    if (LComponentHasWrongModes(folder)) LComponentApplyModes(folder);
}
