/*
 * Stores, looks up and clears keyring passwords through libsecret's synchronous calls. Every item
 * is addressed by the same schema with a domain and a key attribute, passed as a null-terminated
 * variadic list. Any GError is freed and reduced to a return value.
 */
#include "platform/secrets/secret_service.h"

#include <libsecret/secret.h>


namespace platform::secrets {

namespace {

// The attribute list ends with a null-named entry. All three calls use this one schema, so an item
// stored here is found again by lookup and clear.
const SecretSchema kSchema = {
    "com.trelmsoftware.zephon.Password",
    SECRET_SCHEMA_NONE,
    {
        {"domain", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"key", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// Failures are expected where no keyring runs: the caller falls back.
void Drop(GError* error) {
    if (error != nullptr) g_error_free(error);
}

}  // namespace

bool StorePassword(const char* label, const char* domain, const char* key, const char* password) {
    GError* error = nullptr;
    // Stores into the default collection with no cancellable. A matching item is replaced rather
    // than duplicated.
    const gboolean stored = secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, label, password, nullptr,
                                                       &error, "domain", domain, "key", key, nullptr);
    Drop(error);
    return stored != FALSE;
}

LookupResult LookupPassword(const char* domain, const char* key, std::string& password) {
    password.clear();
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(&kSchema, nullptr, &error, "domain", domain, "key", key, nullptr);
    // The error is checked before the result: a failed call is Unavailable, while a successful
    // call that matched nothing is Missing.
    if (error != nullptr) {
        Drop(error);
        return LookupResult::Unavailable;
    }
    if (found == nullptr) return LookupResult::Missing;
    password = found;
    // Freed with libsecret's own function only after the text has been copied into password.
    secret_password_free(found);
    return LookupResult::Found;
}

bool ClearPassword(const char* domain, const char* key) {
    GError* error = nullptr;
    // The boolean result is ignored because it is also false when nothing matched. Only an error
    // counts as failure, so an absent item gives true.
    secret_password_clear_sync(&kSchema, nullptr, &error, "domain", domain, "key", key, nullptr);
    if (error == nullptr) return true;
    Drop(error);
    return false;
}

}  // namespace platform::secrets
