/*
 * Parses and verifies component manifests. SignatureLine locates the trailing signature line, and
 * LComponentManifestVerify checks its Ed25519 signature over every byte before that line.
 * LComponentManifestFindDigest scans only those signed bytes for the line naming a file. The key
 * comes from LComponentGetManifestKey: the built-in key unless LComponentSetManifestKey installed
 * another, with a mutex guarding the switch.
 */
#include "library/online/component_manifest.h"

#include <cstring>
#include <mutex>

#include "platform/net/ed25519.h"

namespace {

constexpr uint8_t kMakerKey[32] = {0xb1, 0x64, 0xd8, 0xf9, 0xc8, 0xfd, 0x0e, 0x5d, 0x2a, 0x79, 0x1c,
                                   0x93, 0xb8, 0xae, 0x46, 0x64, 0xea, 0xe2, 0x47, 0x18, 0x4a, 0xdc,
                                   0x01, 0x19, 0xf9, 0x61, 0x94, 0x91, 0x7c, 0x65, 0x5a, 0x1e};
constexpr const char* kSignaturePrefix = "ed25519 ";
constexpr size_t kSignatureHexLength = 128;
constexpr size_t kDigestHexLength = 64;

// gKeyLock guards both gTestKey and gHaveTestKey.
std::mutex gKeyLock;
uint8_t gTestKey[32];
bool gHaveTestKey = false;

int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHex(const unsigned char* text, size_t digits, uint8_t* out) {
    // Reads digits / 2 bytes; a non-hex digit fails, possibly after earlier bytes of out were
    // written.
    for (size_t i = 0; i < digits / 2; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = uint8_t(high * 16 + low);
    }
    return true;
}

// The start of the signature line, which must be the last line: its 128
// digits and at most one line feed after them. size when there is none.
size_t SignatureLine(const unsigned char* manifest, size_t size) {
    // One trailing line feed is allowed. Example: a 200-byte manifest ending in a line feed has
    // end 199, so the line must start at 199 - 8 - 128 = 63.
    size_t end = size;
    if (end != 0 && manifest[end - 1] == '\n') --end;
    const size_t prefix = strlen(kSignaturePrefix);
    if (end < prefix + kSignatureHexLength) return size;
    const size_t start = end - prefix - kSignatureHexLength;
    // The line must start the manifest or follow a line feed, so the signature cannot be the tail
    // of a longer line.
    if (start != 0 && manifest[start - 1] != '\n') return size;
    if (memcmp(manifest + start, kSignaturePrefix, prefix) != 0) return size;
    return start;
}

}  // namespace

bool LComponentManifestVerify(const unsigned char* manifest, size_t size, const uint8_t* publicKey) {
    if (manifest == nullptr || size > kLComponentManifestLargest) return false;
    const size_t line = SignatureLine(manifest, size);
    if (line == size) return false;
    uint8_t signature[64];
    // The 128 hex digits give the 64 signature bytes.
    if (!ReadHex(manifest + line + strlen(kSignaturePrefix), kSignatureHexLength, signature)) return false;
    // Only the bytes before the signature line are signed, including the line feed that ends the
    // last digest line.
    return platform::net::Ed25519Verify(publicKey, manifest, line, signature);
}

bool LComponentManifestFindDigest(const unsigned char* manifest, size_t size, const char* fileName,
                                  uint8_t digest[32]) {
    if (manifest == nullptr) return false;
    // Without a signature line signedSize equals size and the whole text is scanned; in
    // LComponentManifestCheck, verification has already rejected that case.
    const size_t signedSize = SignatureLine(manifest, size);
    const size_t nameLength = strlen(fileName);
    size_t start = 0;
    while (start < signedSize) {
        const unsigned char* found =
            static_cast<const unsigned char*>(memchr(manifest + start, '\n', signedSize - start));
        const size_t end = found != nullptr ? size_t(found - manifest) : signedSize;
        const size_t length = end - start;
        const unsigned char* line = manifest + start;
        // A match needs the exact length 64 + 2 + the name's length, so a listed name that merely
        // contains the file name fails. Example: "abc.zip" needs a 73-character line.
        if (length == kDigestHexLength + 2 + nameLength && line[kDigestHexLength] == ' ' &&
            (line[kDigestHexLength + 1] == ' ' || line[kDigestHexLength + 1] == '*') &&
            memcmp(line + kDigestHexLength + 2, fileName, nameLength) == 0 && ReadHex(line, kDigestHexLength, digest)) {
            return true;
        }
        // Steps past the line feed; after the last line, start exceeds signedSize and the loop
        // ends.
        start = end + 1;
    }
    return false;
}

bool LComponentManifestCheck(const unsigned char* manifest, size_t size, const char* fileName, uint8_t digest[32]) {
    return LComponentManifestVerify(manifest, size, LComponentGetManifestKey()) &&
           LComponentManifestFindDigest(manifest, size, fileName, digest);
}

const uint8_t* LComponentGetManifestKey() {
    std::lock_guard<std::mutex> scope(gKeyLock);
    return gHaveTestKey ? gTestKey : kMakerKey;
}

void LComponentSetManifestKey(const uint8_t* publicKey) {
    std::lock_guard<std::mutex> scope(gKeyLock);
    // Null clears the test key, bringing back the built-in key.
    gHaveTestKey = publicKey != nullptr;
    if (publicKey != nullptr) memcpy(gTestKey, publicKey, sizeof gTestKey);
}
