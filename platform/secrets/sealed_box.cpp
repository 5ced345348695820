/*
 * Seals and opens small secrets with AES-256-GCM through OpenSSL's EVP interface, using getrandom
 * for a fresh nonce on each seal. Seal writes nonce, ciphertext and tag into one string, and Open
 * reads back the same layout. Both pass the context text as additional authenticated data, so it
 * must match exactly. Both clear their output first and move a result into it only after every
 * cipher step has succeeded; Open overwrites a rejected plaintext with Wipe before returning.
 */
#include "platform/secrets/sealed_box.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace platform::secrets {

namespace {

// Lets unique_ptr free the cipher context on every return path, including the early failures.
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// OpenSSL takes int lengths; secrets here are far smaller.
bool FitsInt(size_t size) {
    // 1 << 30 is 1073741824, well below INT_MAX, so the int(...) casts below never turn negative.
    return size < (size_t{1} << 30);
}

}  // namespace

// Loops because getrandom may return fewer bytes than asked. EINTR retries, and any other error
// fails.
bool RandomBytes(void* out, size_t size) {
    auto* bytes = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t got = getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Advances past the bytes already filled, so the next call only asks for the rest.
        bytes += got;
        size -= size_t(got);
    }
    return true;
}

bool Seal(const unsigned char* key, std::string_view plain, std::string_view context, std::string& sealed) {
    sealed.clear();
    if (!FitsInt(plain.size()) || !FitsInt(context.size())) return false;
    // A fresh 12-byte nonce for every seal. This is GCM's default IV length, so no IV-length
    // control call is needed.
    unsigned char nonce[kSealNonceSize];
    if (!RandomBytes(nonce, sizeof nonce)) return false;
    CipherContext cipher(EVP_CIPHER_CTX_new());
    if (!cipher) return false;
    // Sized up front: a 5-byte plaintext gives 12 + 5 + 16 = 33 bytes.
    std::string out(kSealNonceSize + plain.size() + kSealTagSize, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    memcpy(bytes, nonce, sizeof nonce);
    int length = 0;
    int finalLength = 0;
    // The order is required. Context goes in as AAD (null output pointer) before any plaintext.
    // GCM's final step writes no bytes, so the tag lands at nonce + plain.size(). The chain stops
    // at the first call that fails.
    const bool done =
        EVP_EncryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
        (context.empty() ||
         EVP_EncryptUpdate(cipher.get(), nullptr, &length, Bytes(context), int(context.size())) == 1) &&
        EVP_EncryptUpdate(cipher.get(), bytes + kSealNonceSize, &length, Bytes(plain), int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(cipher.get(), bytes + kSealNonceSize + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, int(kSealTagSize),
                            bytes + kSealNonceSize + plain.size()) == 1;
    if (!done) return false;
    sealed = std::move(out);
    return true;
}

bool Open(const unsigned char* key, std::string_view sealed, std::string_view context, std::string& plain) {
    plain.clear();
    // The minimum is 28 bytes. Exactly 28 opens to an empty plaintext.
    if (sealed.size() < kSealNonceSize + kSealTagSize || !FitsInt(sealed.size()) || !FitsInt(context.size())) {
        return false;
    }
    // For example, 61 sealed bytes give 61 - 12 - 16 = 33 plaintext bytes.
    const size_t size = sealed.size() - kSealNonceSize - kSealTagSize;
    CipherContext cipher(EVP_CIPHER_CTX_new());
    if (!cipher) return false;
    std::string out(size, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(out.data());
    unsigned char tag[kSealTagSize];
    memcpy(tag, Bytes(sealed) + kSealNonceSize + size, sizeof tag);
    int length = 0;
    int finalLength = 0;
    // Init takes the first 12 sealed bytes as the nonce. The expected tag must be set before
    // DecryptFinal, which fails if the key, nonce, ciphertext or context differs from sealing.
    const bool opened =
        EVP_DecryptInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key, Bytes(sealed)) == 1 &&
        (context.empty() ||
         EVP_DecryptUpdate(cipher.get(), nullptr, &length, Bytes(context), int(context.size())) == 1) &&
        EVP_DecryptUpdate(cipher.get(), bytes, &length, Bytes(sealed) + kSealNonceSize, int(size)) == 1 &&
        EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, int(kSealTagSize), tag) == 1 &&
        EVP_DecryptFinal_ex(cipher.get(), bytes + length, &finalLength) == 1;
    // Decrypted bytes already sit in out when the tag check fails, so they are overwritten before
    // being dropped.
    if (!opened) {
        Wipe(out);
        return false;
    }
    plain = std::move(out);
    return true;
}

void Wipe(void* data, size_t size) {
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

void Wipe(std::string& text) {
    Wipe(text.data(), text.size());
    text.clear();
}

}  // namespace platform::secrets
