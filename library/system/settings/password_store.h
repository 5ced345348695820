#pragma once
// Where the passwords of the settings are kept. A password never stands in a
// settings file itself: the settings hold a reference to it instead.
//
// - "keyring:1:<id>": the password is an item of the desktop keyring (the
//   Secret Service on the session bus), found by the settings domain and a
//   random id. Used wherever a keyring answers.
// - "sealed:1:<Base64>": elsewhere, the password sealed with AES-256-GCM
//   under a random key of the user, kept in the file "password.key" (mode
//   0600) of the user's settings folder, and bound to the settings domain.
//
// An empty password is kept as the empty text: there is nothing to protect.

#include "library/foundation/string_long.h"

// True for either form of reference.
bool LPasswordStoreIsReference(const char* text);
bool LPasswordStoreIsKeyringReference(const char* text);

// Keeps the password and gives the reference to store in the settings; the
// label names the item in the keyring. False, with the reference empty, when
// neither the keyring nor the user's key can be had.
bool LPasswordStoreSave(const char* label, const char* password, LStringLongTemplate<char>& reference);
// The password a reference stands for. False, with the password empty, when
// the keyring item is gone, the keyring cannot be reached, or a sealed value
// does not open (changed, another user's key, another domain).
bool LPasswordStoreLoad(const char* reference, LStringLongTemplate<char>& password);
// Removes the keyring item of a keyring reference; nothing for other texts.
void LPasswordStoreForget(const char* reference);

// The sealed form alone, under the user's key (made when missing), bound to
// the settings domain. False, with the result empty, when the key cannot be
// had or the value does not open.
bool LPasswordStoreSeal(const char* password, LStringLongTemplate<char>& sealed);
bool LPasswordStoreOpen(const char* sealed, LStringLongTemplate<char>& password);

// The path of the user's key file; empty when the settings folder cannot be
// had.
void LPasswordStoreGetKeyFilePath(LStringLongTemplate<char>& path);
