#pragma once
// Settings of the installation and distribution that live in the file
// "SharedSettings.xml" of the shared data folder rather than in the user's
// preferences. Each top-level element of the file is a section named by the
// section; each child of a section is a setting named by the setting's name,
// whose value is its attribute "value". Every get loads the whole file and
// every set loads it and writes it again; nothing is kept in memory.
//
// Section and setting names become element names unchanged, so they must not
// hold white space, '/', '=', '>', '&' or quotes. Names match exactly; the
// first element of a name wins.

#include "library/system/settings/setting_text.h"
#include "library/system/xml/xml_document.h"

// Loads the file into the document; a missing or unreadable file leaves it
// empty, a file with a syntax error leaves what the parser built. Always true.
bool LSharedSettingsLoad(LXMLDocument& document);

// Replaces the file with the document, written formatted. The new text goes
// to a file beside it that is flushed to disk and renamed over it, so the
// file is never seen half-written. Failures are not reported.
void LSharedSettingsSave(const LXMLDocument& document);

// The value (cut at 259 bytes) into a 260-byte buffer, or the default when
// the section, the setting or its "value" attribute is missing; answers value.
char* _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* value);
char* LSharedSettingGetString(const char* section, const char* name, const char* defaultValue, char* value);
// The whole value into the string.
void _LSharedSettingGetString(const char* section, const char* name, const char* defaultValue,
                              LStringLongTemplate<char>& value);

// Sets the value, adding the section and the setting at the end when they
// are missing, and saves the file. Changes from several processes are made
// one after the other under a lock, so none is lost. A file with a syntax
// error is renamed aside whole (".corrupt", or ".corrupt.N" when that is
// taken), reported once on standard error, and the set starts from an empty
// file. A file that cannot be read at all (no access, too little memory) is
// left as it is and the change is dropped; so is the change when the lock
// cannot be had within 5 seconds.
void LSharedSettingSetString(const char* section, const char* name, const char* value);

// In the first section of that name: removes the setting and its password
// item "__" + name, then saves; nothing when the section is missing. Changes
// are made under the lock as for LSharedSettingSetString.
void LSharedSettingDeleteItem(const char* section, const char* name);
// Removes only that setting, as LSharedSettingDeleteItem does.
void _LSharedSettingDeleteValue(const char* section, const char* name);
// Removes the first section of that name with all its settings and saves.
void LSharedSettingDeleteSection(const char* section);
// A section of that name exists.
bool LSharedSettingTestKeyExists(const char* section);
// The section has a setting of that name.
bool LSharedSettingTestExists(const char* section, const char* name);

// Typed values in the text forms of the user settings; an empty or missing
// value gives the default.
template <class T>
T LSharedSettingGet(const char* section, const char* name, T defaultValue) {
    char text[260];
    _LSharedSettingGetString(section, name, "", text);
    return LFromSettingString(text, defaultValue);
}

template <class T>
void LSharedSettingSet(const char* section, const char* name, T value) {
    char text[260];
    LToSettingString(text, value);
    LSharedSettingSetString(section, name, text);
}

inline int LSharedSettingGetInt(const char* section, const char* name, int defaultValue) {
    return LSharedSettingGet<int>(section, name, defaultValue);
}

inline void LSharedSettingSetInt(const char* section, const char* name, int value) {
    LSharedSettingSet<int>(section, name, value);
}
