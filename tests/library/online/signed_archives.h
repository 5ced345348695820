/*
 * Builds test inputs for the signed-download code: zip archives whose entries carry chosen Unix
 * modes, hex SHA-256 digests, Ed25519-signed manifests and a bare HTTP 200 answer. A manifest is
 * the given lines followed by one line of "ed25519 " and the hex signature of exactly those lines.
 * A digest line made with Sha256Hex and signed by a Signer therefore verifies against that
 * Signer's publicKey.
 */
#pragma once
// Archives, digests and signed manifests made in the tests: zip files of
// files, programs, folders, links and devices, and a throw-away Ed25519 key
// standing in for the maker's.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/sha256.h"

namespace signed_archives {

struct ZipItem {
    enum class Kind { File, Program, Folder, Link, Device };
    std::string name;
    std::string data;
    Kind kind = Kind::File;
};

// Opens with truncation, so a path reused by a test starts empty. A failed ASSERT returns from
// this function only, so callers may be left with a half-made or missing file.
inline void MakeZip(const std::string& path, const std::vector<ZipItem>& items) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipItem& item : items) {
        zip_int64_t index = -1;
        if (item.kind == ZipItem::Kind::Folder) {
            index = zip_dir_add(archive, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t* source = zip_source_buffer(archive, item.data.data(), item.data.size(), 0);
            index = zip_file_add(archive, item.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        ASSERT_GE(index, 0) << item.name;
        // Indexed by int(kind), so the order must follow Kind's; zip keeps Unix modes in the high
        // 16 bits of the external attributes, hence the shift.
        const zip_uint32_t modes[] = {0100644, 0100755, 040755, 0120777, 020644};
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                         modes[int(item.kind)] << 16);
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// Writes lower-case hex, high half of each byte first: the byte 0x1f becomes "1f", so 32 bytes
// give 64 characters.
inline std::string Hex(const uint8_t* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

inline std::string Sha256Hex(const std::string& bytes) {
    platform::net::Sha256 sha;
    sha.Update(bytes.data(), bytes.size());
    platform::net::Sha256Digest digest;
    EXPECT_TRUE(sha.Final(digest));
    return Hex(digest.data(), digest.size());
}

// A throw-away Ed25519 key standing in for the maker's.
class Signer {
public:
    // Makes a new key per instance, so a second Signer's manifests fail against the first one's
    // public key.
    Signer() {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        size_t size = sizeof publicKey;
        EVP_PKEY_get_raw_public_key(key, publicKey, &size);
    }
    ~Signer() { EVP_PKEY_free(key); }

    // The manifest of the lines, signed.
    std::string Manifest(const std::string& lines) const {
        uint8_t signature[64];
        size_t size = sizeof signature;
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char*>(lines.data()), lines.size());
        EVP_MD_CTX_free(context);
        return lines + "ed25519 " + Hex(signature, size) + "\n";
    }

    EVP_PKEY* key;
    uint8_t publicKey[32];
};

// Content-Length is the body's byte count, for example 3 for "abc".
inline std::string Ok(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

}  // namespace signed_archives
