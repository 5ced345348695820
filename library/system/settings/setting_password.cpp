/*
 * Keeps settings passwords as references made by password_store, under the item "__" + name, and
 * reads them back. Reading goes through GetPasswordItem. It opens a reference, or it deciphers an
 * old Blowfish value and at once stores that value again as a reference. Passwords of a shared
 * section live in a section of the user's own settings named after it. An old value found in the
 * shared file is deciphered, moved there and deleted from the shared file. The buffer forms copy
 * the result out cut to kLSettingTextSize with utf8strlcpy.
 */
#include "library/system/settings/setting_password.h"

#include <cstdio>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/system/blowfish.h"
#include "library/system/settings/password_store.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"
#include "library/system/text_encodings.h"

namespace {

// Values of the old form: Blowfish under the key of the setting.
void DecipherOldForm(LStringLongTemplate<char>& text) {
    char key[kLSettingTextSize];
    LUserSettingGetString(kLSettingLegacyPasswordKeySection, kLSettingLegacyPasswordKeyName,
                          kLSettingLegacyPasswordKeyDefault, key);
    // An empty legacy key setting makes every old value read as the empty text instead of being
    // deciphered.
    if (key[0] == 0) {
        text.Clear();
        return;
    }
    LBlowFish cipher;
    cipher.SetKey(key);
    LStringLongTemplate<char> plain;
    cipher.StringDecodeBase64(plain, text.c_str());
    text = plain;
}

void PasswordItemName(char* item, const char* name) {
    // For example, the name "Mail" becomes the item "__Mail". A longer name is cut to fit
    // kLSettingTextSize.
    snprintf(item, kLSettingTextSize, "__%s", name);
}

void SharedPasswordSection(char* section, const char* sharedSection) {
    // For example, the shared section "Server" gives "SharedSettingsPasswords/Server" in the
    // user's settings, cut at kLSettingKeySize.
    snprintf(section, kLSettingKeySize, "%s%s", kLSharedSettingPasswordsSection, sharedSection);
}

// Stores the password under the item of the current user, replacing the
// reference that was there. When no store can be had the item is left as it
// was.
void SetPasswordItem(const char* section, const char* item, const char* password) {
    char key[kLSettingKeySize];
    // The full key name of the item serves as the keyring label.
    _LSettingGetFullKeyName(key, section, item);
    LStringLongTemplate<char> old;
    // The old reference is read before saving, so the keyring item it names can still be found
    // once it has been replaced.
    _LUserSettingGetString(section, item, "", old);
    LStringLongTemplate<char> reference;
    if (!LPasswordStoreSave(key, password, reference)) return;
    LUserSettingSetString(section, item, reference.c_str());
    // Only a changed reference is forgotten. LPasswordStoreForget ignores sealed texts and old
    // values.
    if (strcmp(old.c_str(), reference.c_str()) != 0) LPasswordStoreForget(old.c_str());
}

// The password of the item; false when the item is absent.
bool GetPasswordItem(const char* section, const char* item, LStringLongTemplate<char>& password) {
    LStringLongTemplate<char> stored;
    password.Clear();
    if (!_LUserSettingGetString(section, item, "", stored)) return false;
    // An empty stored value is a present item with an empty password, so the call answers true.
    if (stored.IsEmpty()) return true;
    if (LPasswordStoreIsReference(stored.c_str())) {
        // A reference that does not load leaves the password empty, yet the item still counts as
        // present.
        LPasswordStoreLoad(stored.c_str(), password);
        return true;
    }
    password = stored;
    DecipherOldForm(password);
    // The old value is stored again as a reference right away, so it is deciphered only once.
    SetPasswordItem(section, item, password.c_str());
    return true;
}

void CopyOut(char* buffer, const LStringLongTemplate<char>& password) {
    utf8strlcpy(buffer, password.c_str(), kLSettingTextSize);
}

}  // namespace

void LSettingEncrypt(LStringLongTemplate<char>& result, const char* text) {
    result.Clear();
    if (text == nullptr || text[0] == 0) return;
    // A failed seal leaves result empty.
    LPasswordStoreSeal(text, result);
}

void LSettingDecrypt(LStringLongTemplate<char>& text) {
    if (text.IsEmpty()) return;
    if (LPasswordStoreIsReference(text.c_str())) {
        LStringLongTemplate<char> plain;
        // A value that does not open leaves plain empty, so text becomes the empty text.
        LPasswordStoreOpen(text.c_str(), plain);
        text = plain;
        return;
    }
    DecipherOldForm(text);
}

void LSettingDecrypt(char* text) {
    LStringLongTemplate<char> value(text);
    LSettingDecrypt(value);
    CopyOut(text, value);
}

void LUserSettingSetPassword(const char* section, const char* name, const char* password) {
    char item[kLSettingTextSize];
    PasswordItemName(item, name);
    SetPasswordItem(section, item, password);
}

void LUserSettingSetPassword(const char* section, const char* name, const LStringLongTemplate<char>& password) {
    LUserSettingSetPassword(section, name, password.c_str());
}

void LUserSettingGetPassword(const char* section, const char* name, const char*, LStringLongTemplate<char>& password) {
    char item[kLSettingTextSize];
    PasswordItemName(item, name);
    GetPasswordItem(section, item, password);
}

void LUserSettingGetPassword(const char* section, const char* name, const char* defaultValue, char* password) {
    LStringLongTemplate<char> value;
    LUserSettingGetPassword(section, name, defaultValue, value);
    CopyOut(password, value);
}

void LSharedSettingSetPassword(const char* section, const char* name, const char* password) {
    char userSection[kLSettingKeySize];
    SharedPasswordSection(userSection, section);
    char item[kLSettingTextSize];
    PasswordItemName(item, name);
    SetPasswordItem(userSection, item, password);
    // A value of the old form must not stay readable in the shared file.
    if (LSharedSettingTestExists(section, item)) _LSharedSettingDeleteValue(section, item);
}

void LSharedSettingGetPassword(const char* section, const char* name, const char*, LStringLongTemplate<char>& password) {
    char userSection[kLSettingKeySize];
    SharedPasswordSection(userSection, section);
    char item[kLSettingTextSize];
    PasswordItemName(item, name);
    // True means the item exists in the user's section, even when empty. Only an absent item falls
    // back to the shared file.
    if (GetPasswordItem(userSection, item, password)) return;
    LStringLongTemplate<char> old;
    _LSharedSettingGetString(section, item, "", old);
    if (old.IsEmpty()) return;
    password = old;
    // This handles a sealed value as well as the old form. LSharedSettingSetPassword then stores
    // the password for the user and deletes the shared item.
    LSettingDecrypt(password);
    LSharedSettingSetPassword(section, name, password.c_str());
}

void LSharedSettingGetPassword(const char* section, const char* name, const char* defaultValue, char* password) {
    LStringLongTemplate<char> value;
    LSharedSettingGetPassword(section, name, defaultValue, value);
    CopyOut(password, value);
}
