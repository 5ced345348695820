#pragma once
// Passwords in the settings. They are kept in the desktop keyring where one
// runs, else sealed under the user's own random key (see password_store.h);
// the settings hold only a reference under the item "__" + name.
//
// Older versions stored a password as its text enciphered with Blowfish under
// one key for every program and user, in Base64 with a line break after each
// 76 characters. Such values are still read, with the key of the setting
// "Passwords"/"LegacyKey", and each one read is stored again the safe way.

#include "library/foundation/string_long.h"

inline constexpr const char* kLSettingLegacyPasswordKeySection = "Passwords";
inline constexpr const char* kLSettingLegacyPasswordKeyName = "LegacyKey";
inline constexpr const char* kLSettingLegacyPasswordKeyDefault = "cobaltriverjam604";
// The user's section of the passwords of a shared settings section.
inline constexpr const char* kLSharedSettingPasswordsSection = "SharedSettingsPasswords/";

// The sealed form of a password under the user's key, bound to the settings
// domain; empty for an empty or null text, and when the key cannot be had.
void LSettingEncrypt(LStringLongTemplate<char>& result, const char* text);
// Deciphers in place a sealed value or a value of the old Blowfish form
// (Base64 of zero-padded 8-byte blocks, read up to the first zero byte; line
// breaks and padding are skipped). The buffer holds 260 characters. A value
// that does not open, or an empty one, gives the empty text.
void LSettingDecrypt(char* text);
void LSettingDecrypt(LStringLongTemplate<char>& text);

// The current user's password under "__" + name of the section.
void LUserSettingSetPassword(const char* section, const char* name, const char* password);
void LUserSettingSetPassword(const char* section, const char* name, const LStringLongTemplate<char>& password);
// An absent item reads as the empty text; the default plays no part. The
// buffer form holds 260 characters.
void LUserSettingGetPassword(const char* section, const char* name, const char* defaultValue,
                             LStringLongTemplate<char>& password);
void LUserSettingGetPassword(const char* section, const char* name, const char* defaultValue, char* password);

// The passwords of the shared settings. They are kept for the current user
// like the user's own (in the section "SharedSettingsPasswords/" + section of
// the user's settings), never in the shared file, which other users can read.
// A value of the old form found in the shared file is moved to the user's
// store and removed from the file.
void LSharedSettingSetPassword(const char* section, const char* name, const char* password);
void LSharedSettingGetPassword(const char* section, const char* name, const char* defaultValue,
                               LStringLongTemplate<char>& password);
void LSharedSettingGetPassword(const char* section, const char* name, const char* defaultValue, char* password);
