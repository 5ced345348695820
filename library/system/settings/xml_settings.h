#pragma once
// Small settings files in XML: one top-level element per section, named by
// the section, holding one element per setting, named by the setting, whose
// attribute "value" is its text. Each call reads the whole file; a write
// rewrites it whole, under a lock that a second writer does not wait for:
// its change is dropped. Names match exactly; the first element of a name
// wins.
//
// The user hidden settings are such a file of the program: "<name>.xml" in
// the folder ".trelmsoftware" of the program's user data folder, named after
// the last part of the settings domain ("zephon.xml", or "zephonvadhelper.xml"
// for the helper service's deliverable).

// The value (cut at 259 bytes) into a 260-byte buffer, or the default when
// the file, the section, the setting or its "value" is missing; answers value.
char* LXMLSettingGetString(const char* file, const char* section, const char* name, const char* defaultValue,
                           char* value);
// Sets the value, adding the section at the end of the file and the setting
// at the end of its section when they are missing, and writes the file anew
// (created with mode 0666 less the umask when missing). Nothing is written
// when the file cannot be opened or another process holds its lock.
void LXMLSettingSetString(const char* file, const char* section, const char* name, const char* value);

// The path of the user hidden settings file into a 260-byte buffer; its
// folder is created when missing.
void LUserHiddenSettingsGetPath(char* path);
void LUserHiddenSettingSetString(const char* section, const char* name, const char* value);
char* _LUserHiddenSettingGetString(const char* section, const char* name, const char* defaultValue, char* value);
