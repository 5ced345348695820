#pragma once
// Small secrets sealed under a 256-bit key with AES-256-GCM: a random 96-bit
// nonce, the ciphered text and a 128-bit tag that also covers a context text,
// so a sealed value opens only with its key and under the context it was
// sealed for.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::secrets {

inline constexpr size_t kSealKeySize = 32;
inline constexpr size_t kSealNonceSize = 12;
inline constexpr size_t kSealTagSize = 16;

// Bytes from the kernel's random source; false when it gives none.
bool RandomBytes(void* out, size_t size);

// sealed = nonce, ciphered text, tag. False when the cipher fails.
bool Seal(const unsigned char* key, std::string_view plain, std::string_view context, std::string& sealed);
// False, with plain empty, when the value is too short, was changed, or was
// sealed under another key or context.
bool Open(const unsigned char* key, std::string_view sealed, std::string_view context, std::string& plain);

// Overwrites the bytes in a way the compiler keeps.
void Wipe(void* data, size_t size);
void Wipe(std::string& text);

}  // namespace platform::secrets
