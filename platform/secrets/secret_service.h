#pragma once
// Passwords in the desktop keyring: the Secret Service on the session bus
// (GNOME Keyring, KWallet and others), through libsecret. Each password is an
// item of the default collection named by two attributes: the settings domain
// and the settings key it belongs to. Calls block until the service answers;
// the service may ask the user to unlock the keyring.

#include <string>

namespace platform::secrets {

// Stores or replaces the item. False when no Secret Service answers (no
// session bus, no service) or the service refuses.
bool StorePassword(const char* label, const char* domain, const char* key, const char* password);

enum class LookupResult { Found, Missing, Unavailable };
// The password of the item; Missing when the service has no such item.
LookupResult LookupPassword(const char* domain, const char* key, std::string& password);

// Removes the item; true when it is gone or was never there.
bool ClearPassword(const char* domain, const char* key);

}  // namespace platform::secrets
