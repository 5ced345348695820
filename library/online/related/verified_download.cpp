/*
 * Downloads a file over HTTPS only after a manifest fetched from url plus
 * kLComponentManifestSuffix passes LComponentManifestCheck for the file's name and gives a digest;
 * the downloaded file's SHA-256 must then match it, and the file is deleted on any mismatch or
 * failure.
 */
#include "library/online/related/verified_download.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "library/foundation/vector.h"
#include "library/online/component_manifest.h"
#include "library/online/http_client.h"
#include "library/online/http_download.h"
#include "platform/net/sha256.h"

namespace {

constexpr unsigned kManifestSendMs = 30000;
constexpr unsigned kManifestReceiveMs = 60000;

}  // namespace

LProcessResult LDownloadVerifiedFile(LProcessInterface& iface, const char* url, const char* path) {
    if (url == nullptr || std::strncmp(url, "https://", 8) != 0) return 2;
    const char* slash = std::strrchr(url, '/');
    const std::string name = slash != nullptr ? slash + 1 : url;
    const std::string manifestUrl = std::string(url) + kLComponentManifestSuffix;
    int status = 0;
    LVector<unsigned char> manifest;
    LProcessResult result = ProcessHTTPSRequest(iface, "GET", manifestUrl.c_str(), nullptr, nullptr, 0, status,
                                                manifest, kManifestSendMs, kManifestReceiveMs);
    if (result != 0) return result;
    uint8_t digest[32];
    // A non-200 status, an oversized body or a failed check is a plain failure (2), returned
    // before any download starts.
    if (status != 200 || manifest.GetSize() > kLComponentManifestLargest ||
        !LComponentManifestCheck(manifest.get(), manifest.GetSize(), name.c_str(), digest)) {
        return 2;
    }
    result = ProcessHTTPSDownloadFile(iface, url, path, false);
    platform::net::Sha256Digest actual;
    if (result == 0 &&
        (!platform::net::Sha256OfFile(path, actual) || std::memcmp(actual.data(), digest, actual.size()) != 0)) {
        result = 2;
    }
    // The file is removed for every non-zero result, so a stopped or failed download leaves
    // nothing at path.
    if (result != 0) unlink(path);
    return result;
}
