/*
 * Verifies an Ed25519 signature with OpenSSL's one-shot EVP interface. The raw 32-byte public key
 * becomes an EVP key, and the whole message is checked in a single EVP_DigestVerify call.
 */
#include "platform/net/ed25519.h"

#include <openssl/evp.h>

namespace platform::net {

bool Ed25519Verify(const uint8_t* publicKey, const void* message, size_t size, const uint8_t* signature) {
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey, kEd25519PublicKeySize);
    if (key == nullptr) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool valid = false;
    if (context != nullptr && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        valid = EVP_DigestVerify(context, signature, kEd25519SignatureSize, static_cast<const unsigned char*>(message),
                                 size) == 1;
    }
    // Both frees run on every path once the key exists, and freeing a null context does nothing.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

}  // namespace platform::net
