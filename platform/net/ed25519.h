#pragma once
// Checks Ed25519 signatures (RFC 8032).

#include <cstddef>
#include <cstdint>

namespace platform::net {

inline constexpr size_t kEd25519PublicKeySize = 32;
inline constexpr size_t kEd25519SignatureSize = 64;

// True only when signature is the key's signature of the message.
bool Ed25519Verify(const uint8_t* publicKey, const void* message, size_t size, const uint8_t* signature);

}  // namespace platform::net
