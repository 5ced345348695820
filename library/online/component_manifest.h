#pragma once
// The manifest that comes beside every component archive on the component
// servers ("<archive>.manifest"): lines in the form of sha256sum's output
// (64 hexadecimal digits, two spaces or a space and '*', the file name),
// then one last line "ed25519 " and 128 hexadecimal digits: the maker's
// Ed25519 signature of every byte before that line. An archive is unpacked
// only when the manifest's signature is the maker's and it names the
// archive's SHA-256 digest.

#include <cstddef>
#include <cstdint>

inline constexpr const char* kLComponentManifestSuffix = ".manifest";
inline constexpr size_t kLComponentManifestLargest = 65536;

// The signature is the key's signature of the manifest's signed part.
bool LComponentManifestVerify(const unsigned char* manifest, size_t size, const uint8_t* publicKey);

// The digest the manifest gives for the file name (compared exactly).
bool LComponentManifestFindDigest(const unsigned char* manifest, size_t size, const char* fileName,
                                  uint8_t digest[32]);

// Verified with the maker's key in use, then the digest of the file name.
bool LComponentManifestCheck(const unsigned char* manifest, size_t size, const char* fileName, uint8_t digest[32]);

// The maker's public key the manifests are checked with: the built-in one,
// unless a test installed its own (32 bytes, copied; null puts the built-in
// one back).
const uint8_t* LComponentGetManifestKey();
void LComponentSetManifestKey(const uint8_t* publicKey);
