/*
 * Keeps settings in a small XML file as section elements whose child elements carry the text in a
 * "value" attribute. Each read and write loads the whole file. A write changes one setting and
 * rewrites the whole file under an exclusive lock. The hidden-settings calls use a per-user file
 * named after the last component of the current preferences domain.
 */
#include "library/system/settings/xml_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"
#include "library/system/settings/user_settings.h"
#include "library/system/xml/xml_document.h"

namespace {

constexpr char kHiddenFolderName[] = ".trelmsoftware";

LXMLElement* FindOrAppend(LXMLElement& parent, const char* name) {
    LXMLElement* element = parent.GetElement(name);
    return element != nullptr ? element : parent.AddElement(name);
}

// The load's error text is discarded, so a missing or unreadable file is handled by the callers
// exactly like one without the setting.
void Load(LXMLDocument& document, const char* file) {
    char error[260];
    LProcessInterfaceVoid process;
    document.LoadFromFile(process, file, error);
}

// Every top-level node, as the formatted writer writes it, in one write.
void Write(const LXMLDocument& document, const char* file) {
    // The flags omit O_TRUNC, so opening does not empty a file whose lock belongs to someone else;
    // truncation waits for the lock.
    const int descriptor = open(file, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0) return;
    LWriteFile out(descriptor);
    // The lock does not block: if another holder has it, this write is dropped.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) return;
    if (ftruncate(descriptor, 0) != 0) return;
    LStringLongTemplate<char> text;
    for (LXMLElement::ConstElementIterator it(document.GetRootElement()); it.IsValid(); it.Next()) {
        it.GetElement()->SaveToBuffer(text, 0);
    }
    // The text is built in full first and then written in a single call.
    out.Write(text.c_str(), text.GetLength());
}

}  // namespace

char* LXMLSettingGetString(const char* file, const char* section, const char* name, const char* defaultValue,
                           char* value) {
    LXMLDocument document;
    Load(document, file);
    const LXMLElement* sectionElement = document.GetRootElement().GetElement(section);
    const LXMLElement* setting = sectionElement != nullptr ? sectionElement->GetElement(name) : nullptr;
    const char* text = setting != nullptr ? setting->GetAttribute("value", defaultValue) : defaultValue;
    // Skipped when the chosen text already is the caller's buffer, to avoid a copy onto itself.
    if (text != value) tlstrcpy(value, text);
    return value;
}

void LXMLSettingSetString(const char* file, const char* section, const char* name, const char* value) {
    LXMLDocument document;
    Load(document, file);
    // Missing section and setting elements are appended, so the first write to a new file creates
    // both.
    FindOrAppend(*FindOrAppend(document.GetRootElement(), section), name)->SetAttribute("value", value);
    Write(document, file);
}

void LUserHiddenSettingsGetPath(char* path) {
    char folder[kLPathSize];
    LFile::GetUserDataFolderApp(folder);
    LFile::MakeFilePath(folder, folder, kHiddenFolderName);
    // The folder is created on every call, so the path is usable as soon as it is returned.
    LFile::CreateFolderTree(folder);
    const char* domain = LSettingsGetApplicationID();
    const char* dot = strrchr(domain, '.');
    // The file takes the last dot-separated part of the domain, so a domain "a.b.c" gives "c.xml";
    // a domain without a dot is used whole.
    LFile::MakeFilePath(path, folder, dot != nullptr ? dot + 1 : domain, ".xml");
}

void LUserHiddenSettingSetString(const char* section, const char* name, const char* value) {
    char path[kLPathSize];
    LUserHiddenSettingsGetPath(path);
    LXMLSettingSetString(path, section, name, value);
}

char* _LUserHiddenSettingGetString(const char* section, const char* name, const char* defaultValue, char* value) {
    char path[kLPathSize];
    LUserHiddenSettingsGetPath(path);
    return LXMLSettingGetString(path, section, name, defaultValue, value);
}
