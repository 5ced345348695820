#pragma once
// SHA-256 digests of data and of files.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct evp_md_ctx_st;

namespace platform::net {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(const void* data, size_t size);
    // The digest of everything given; false when the digest could not be made.
    bool Final(Sha256Digest& digest);

private:
    evp_md_ctx_st* m_context;
    bool m_failed = false;
};

// The digest of a whole file; false when it cannot be read.
bool Sha256OfFile(const std::string& path, Sha256Digest& digest);

}  // namespace platform::net
