#include "library/system/settings/shared_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"
#include "library/system/files/standard_folders.h"
#include "library/system/settings/setting_password.h"
#include "library/system/settings/user_settings.h"

namespace {

constexpr unsigned int kLockWaitMS = 5000;
constexpr unsigned int kLockPollMS = 2;
constexpr mode_t kNewFileMode = 0644;

std::string SettingsPath() {
    char path[kLPathSize];
    GetSharedFileWithinSharedFolder(path);
    return path;
}

// Every change of the file is made while holding an exclusive lock on a file
// beside it, so that a change is always applied to the latest file. The lock
// is not taken on the settings file itself: that one is replaced by a rename.
// The lock is tried every few milliseconds: with the doubling pauses of a
// timed open, a process saving in a loop holds it at each of the few tries
// and the waiter's change is lost.
class SettingsChangeLock {
public:
    explicit SettingsChangeLock(const std::string& settingsPath) {
        const int descriptor = open((settingsPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kNewFileMode);
        if (descriptor < 0) return;
        for (unsigned int waited = 0;; waited += kLockPollMS) {
            if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
                held = descriptor;
                return;
            }
            if (errno != EWOULDBLOCK || waited >= kLockWaitMS) break;
            usleep(kLockPollMS * 1000);
        }
        close(descriptor);
    }

    ~SettingsChangeLock() {
        if (held >= 0) close(held);
    }
    SettingsChangeLock(const SettingsChangeLock&) = delete;
    SettingsChangeLock& operator=(const SettingsChangeLock&) = delete;

    bool IsHeld() const { return held >= 0; }

private:
    int held = -1;
};

// A free name beside path for a damaged file: ".corrupt", or ".corrupt.N"
// when earlier damaged files are kept there already.
std::string CorruptPathFor(const std::string& path) {
    std::string aside = path + ".corrupt";
    for (int number = 1; LFile::TestFileExists(aside.c_str()) && number < 1000; ++number)
        aside = path + ".corrupt." + std::to_string(number);
    return aside;
}

// Loads the file for a change. A missing file reads as empty. A file with a
// syntax error is moved aside whole and the change starts from an empty set,
// so one damaged file cannot block every later save. A file that could not be
// read at all (too little memory, no access) is left alone.
enum class LoadOutcome { Loaded, Damaged, Unreadable };

LoadOutcome LoadForChange(LXMLDocument& document, const std::string& path) {
    if (!LFile::TestFileExists(path.c_str())) return LoadOutcome::Loaded;
    char error[260];
    LProcessInterfaceVoid process;
    if (document.LoadFromFile(process, path.c_str(), error) != 0) return LoadOutcome::Unreadable;
    if (error[0] == 0) return LoadOutcome::Loaded;

    const std::string aside = CorruptPathFor(path);
    if (rename(path.c_str(), aside.c_str()) != 0) {
        LTRACEUNIXERRORMSG("LSharedSettingSetString, moving a damaged file aside FAILED: ");
        return LoadOutcome::Unreadable;
    }
    fprintf(stderr, "Zephon: %s was damaged (%s); kept as %s, the shared settings start anew.\n", path.c_str(),
            error, aside.c_str());
    return LoadOutcome::Damaged;
}

// Keeps the permissions of the file it replaces, without write access for
// others.
mode_t ReplacementMode(const std::string& path) {
    struct stat status;
    if (stat(path.c_str(), &status) != 0) return kNewFileMode;
    return status.st_mode & 0644;
}

void SyncFolderOf(const std::string& path) {
    char folder[kLPathSize];
    LFile::GetFolderFromPath(folder, path.c_str());
    const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    fsync(descriptor);
    close(descriptor);
}

// Writes the document to a new file beside path, flushes it to disk and
// renames it over path.
bool SaveReplacing(const LXMLDocument& document, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        LTRACEUNIXERRORMSG("LSharedSettingsSave mkostemp FAILED: ");
        return false;
    }
    LWriteFile file(descriptor);
    bool saved = fchmod(descriptor, ReplacementMode(path)) == 0 && document.SaveToFileFormatted(file) &&
                 fsync(descriptor) == 0;
    file.Close();
    saved = saved && rename(temporary.c_str(), path.c_str()) == 0;
    if (!saved) {
        LTRACEUNIXERRORMSG("LSharedSettingsSave FAILED: ");
        unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

// Applies a change to the file: under the change lock, loads it, lets change
// edit the document (it answers false when there is nothing to save) and
// saves it.
template <class Change>
void ChangeFile(Change change) {
    const std::string path = SettingsPath();
    SettingsChangeLock lock(path);
    if (!lock.IsHeld()) return;
    LXMLDocument loaded;
    const LoadOutcome outcome = LoadForChange(loaded, path);
    if (outcome == LoadOutcome::Unreadable) return;
    LXMLDocument empty;
    LXMLDocument& document = outcome == LoadOutcome::Damaged ? empty : loaded;
    if (!change(document.GetRootElement()) && outcome == LoadOutcome::Loaded) return;
    SaveReplacing(document, path);
}

LXMLElement* FindOrAppend(LXMLElement& parent, const char* name) {
    LXMLElement* element = parent.GetElement(name);
    if (element != nullptr) return element;
    element = new LXMLElement;
    element->SetElementName(name);
    parent.AddElement(element);
    return element;
}

}  // namespace

bool LSharedSettingsLoad(LXMLDocument& document) {
    char error[260];
    document.LoadFromFile(SettingsPath().c_str(), error);
    return true;
}

void LSharedSettingsSave(const LXMLDocument& document) {
    const std::string path = SettingsPath();
    SettingsChangeLock lock(path);
    if (!lock.IsHeld()) return;
    SaveReplacing(document, path);
}

char* _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    LXMLDocument document;
    LSharedSettingsLoad(document);
    const LXMLElement* sectionElement = document.GetRootElement().GetElement(section);
    const LXMLElement* setting = sectionElement != nullptr ? sectionElement->GetElement(name) : nullptr;
    const char* text = setting != nullptr ? setting->GetAttribute("value", defaultValue) : defaultValue;
    if (text != value) tlstrcpy(value, text);
    return value;
}

char* LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    return _LSharedSettingGetString(section, name, defaultValue, value);
}

void _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue,
                              LStringLongTemplate<char>& value) {
    LXMLDocument document;
    LSharedSettingsLoad(document);
    const LXMLElement* sectionElement = document.GetRootElement().GetElement(section);
    const LXMLElement* setting = sectionElement != nullptr ? sectionElement->GetElement(name) : nullptr;
    const char* text = setting != nullptr ? setting->GetAttribute("value", defaultValue) : defaultValue;
    if (text != value.c_str()) value = text;
}

void LSharedSettingSetString(const char* section, const char* name, const char* value) {
    ChangeFile([&](LXMLElement& root) {
        LXMLElement* setting = FindOrAppend(*FindOrAppend(root, section), name);
        setting->SetAttribute("value", value);
        return true;
    });
}

// The passwords of a section, which the current user keeps.
void SharedPasswordsSection(char* userSection, const char* section) {
    snprintf(userSection, kLSettingKeySize, "%s%s", kLSharedSettingPasswordsSection, section);
}

void LSharedSettingDeleteItem(const char* section, const char* name) {
    char password[260];
    snprintf(password, sizeof password, "__%s", name);
    char userSection[kLSettingKeySize];
    SharedPasswordsSection(userSection, section);
    _LSettingDeleteItem(kCFPreferencesCurrentUser, userSection, password);
    ChangeFile([&](LXMLElement& root) {
        LXMLElement* sectionElement = root.GetElement(section);
        if (sectionElement == nullptr) return false;
        sectionElement->DeleteElement(name);
        sectionElement->DeleteElement(password);
        return true;
    });
}

void _LSharedSettingDeleteValue(const char* section, const char* name) {
    ChangeFile([&](LXMLElement& root) {
        LXMLElement* sectionElement = root.GetElement(section);
        if (sectionElement == nullptr || sectionElement->GetElement(name) == nullptr) return false;
        sectionElement->DeleteElement(name);
        return true;
    });
}

void LSharedSettingDeleteSection(const char* section) {
    char userSection[kLSettingKeySize];
    SharedPasswordsSection(userSection, section);
    _LSettingDeleteSection(kCFPreferencesCurrentUser, userSection);
    ChangeFile([&](LXMLElement& root) {
        if (root.GetElement(section) == nullptr) return false;
        root.DeleteElement(section);
        return true;
    });
}

bool LSharedSettingTestKeyExists(const char* section) {
    LXMLDocument document;
    LSharedSettingsLoad(document);
    return document.GetRootElement().GetElement(section) != nullptr;
}

bool LSharedSettingTestExists(const char* section, const char* name) {
    LXMLDocument document;
    LSharedSettingsLoad(document);
    const LXMLElement* sectionElement = document.GetRootElement().GetElement(section);
    return sectionElement != nullptr && sectionElement->GetElement(name) != nullptr;
}
