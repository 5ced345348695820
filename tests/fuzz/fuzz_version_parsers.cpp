// The texts that come from the maker's servers: the version file, a
// component's version file and a component manifest, and the host values
// of the settings. Nothing may crash; what is read stays in its bounds.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/online/component_download.h"
#include "library/online/component_manifest.h"
#include "library/online/maker_hosts.h"
#include "library/online/version_check.h"

namespace {

constexpr uint8_t kKey[32] = {0xd7, 0x5a, 0x98, 0x01, 0x82, 0xb1, 0x0a, 0xb7, 0xd5, 0x4b, 0xfe,
                              0xd3, 0xc9, 0x64, 0x07, 0x3a, 0x0e, 0xe1, 0x72, 0xf3, 0xda, 0xa6,
                              0x23, 0x25, 0xaf, 0x02, 0x1a, 0x68, 0xf7, 0x07, 0x51, 0x1a};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    LProcessCheckForVersionUpdates record;
    if (LVersionFileParse(text.c_str(), record)) {
        if (strlen(record.info) > 259 || strlen(record.download) > 259) abort();
        if (!std::isfinite(record.version) || record.version < 0 || record.version > 1e6) abort();
    }
    double version = 0;
    LComponentParseVersionFile(text.c_str(), version);
    if (!std::isfinite(version) || version < 0) abort();

    LComponentManifestVerify(data, size, kKey);
    uint8_t digest[32];
    LComponentManifestFindDigest(data, size, "7za3x64i.zip", digest);

    LMakerHosts::IsPlainHost(text.c_str());
    return 0;
}
