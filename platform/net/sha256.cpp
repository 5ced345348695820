/*
 * Computes SHA-256 through an OpenSSL digest context that each Sha256 owns. Update may be called
 * any number of times before a single Final. m_failed latches the first OpenSSL failure, so later
 * calls do nothing and Final reports false. Sha256OfFile feeds a whole file through the same class
 * in 64 KiB reads.
 */
#include "platform/net/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>

namespace platform::net {

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    m_failed = m_context == nullptr || EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(m_context); }

void Sha256::Update(const void* data, size_t size) {
    if (!m_failed && size != 0) m_failed = EVP_DigestUpdate(m_context, data, size) != 1;
}

bool Sha256::Final(Sha256Digest& digest) {
    unsigned int length = 0;
    if (m_failed || EVP_DigestFinal_ex(m_context, digest.data(), &length) != 1) return false;
    // Marks the context spent so that a second Final returns false.
    m_failed = true;
    return length == digest.size();
}

bool Sha256OfFile(const std::string& path, Sha256Digest& digest) {
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    Sha256 sha;
    unsigned char block[65536];
    bool ok = true;
    for (;;) {
        const ssize_t got = read(file, block, sizeof block);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        sha.Update(block, size_t(got));
    }
    close(file);
    return ok && sha.Final(digest);
}

}  // namespace platform::net
