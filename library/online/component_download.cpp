/*
 * Fetches a component over HTTPS from one host, checks it against a signed manifest and installs
 * it. It also asks a version server for a component's announced version. ProcessDownloadComponent
 * fetches and verifies the manifest first, then downloads the archive into the component folder.
 * It compares the archive's SHA-256 with the manifest's digest before installing, and any failure
 * deletes the archive. ProcessDownloadAndInstallComponent tries the primary host and, on result 2,
 * the fallback host, then records the version; the job's Process wraps this in the component lock
 * with an installed test before and after.
 */
#include "library/online/component_download.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "library/foundation/string_helpers.h"
#include "library/foundation/vector.h"
#include "library/online/component_install.h"
#include "library/online/component_lock.h"
#include "library/online/component_manifest.h"
#include "library/online/components.h"
#include "library/online/http_client.h"
#include "library/online/http_download.h"
#include "library/online/maker_hosts.h"
#include "library/online/version_check.h"
#include "library/system/files/file.h"
#include "library/system/settings/shared_settings.h"
#include "platform/net/sha256.h"

namespace {

constexpr unsigned kManifestSendMs = 30000;
constexpr unsigned kManifestReceiveMs = 60000;
constexpr unsigned kVersionTimeOutMs = 25000;
constexpr size_t kVersionReplySize = 2048;
constexpr const char* kVersionsSection = "ComponentVersions";

// The manifest of the archive from the server, checked: the archive's digest.
LProcessResult FetchDigest(LProcessInterface& iface, const char* host, const char* remote, uint8_t digest[32]) {
    char url[1024];
    // The manifest's URL is the archive's URL with the manifest suffix appended.
    snprintf(url, sizeof url, "https://%s/components/mac/%s%s", host, remote, kLComponentManifestSuffix);
    int status = 0;
    LVector<unsigned char> manifest;
    const LProcessResult result =
        ProcessHTTPSRequest(iface, "GET", url, nullptr, nullptr, 0, status, manifest, kManifestSendMs, kManifestReceiveMs);
    if (result != 0) return result;
    // Any status but 200, or a manifest over the size limit, is refused before verification.
    if (status != 200 || manifest.GetSize() > kLComponentManifestLargest) return 2;
    // digest is filled only when the signature verifies and a manifest line names remote exactly.
    return LComponentManifestCheck(manifest.get(), manifest.GetSize(), remote, digest) ? LProcessResult(0)
                                                                                         : LProcessResult(2);
}

bool FileHasDigest(const char* path, const uint8_t digest[32]) {
    platform::net::Sha256Digest actual;
    // A file that cannot be hashed counts as not matching.
    return platform::net::Sha256OfFile(path, actual) && memcmp(actual.data(), digest, actual.size()) == 0;
}

// A file left where the component was looked for; never a folder and never
// anything outside the component folder.
void DeleteLeftOver(const char* path) {
    char folder[kLPathSize];
    char parent[kLPathSize];
    if (path[0] == 0 || !LComponentGetFolder(folder)) return;
    LFile::GetFolderFromPath(parent, path);
    // Only a plain file whose parent is exactly the component folder is removed; anything in a
    // subfolder, and any folder, is kept.
    if (tstrcmp(parent, folder) == 0 && LFile::IsFile(path)) LFile::DeleteFile(path);
}

}  // namespace

void LComponentGetComponentFileName(const char* name, const char* pathBase, char* remoteName, char* localName) {
    // Example: name "abc" gives remote "abci.zip"; the local name appends the same "i.zip" to
    // pathBase.
    snprintf(remoteName, kLPathSize, "%si.zip", name);
    snprintf(localName, kLPathSize, "%si.zip", pathBase);
}

LProcessResult ProcessDownloadComponent(LProcessInterface& iface, const char* host, const char* name,
                                        const char*) {
    char folder[kLPathSize];
    if (!LComponentGetFolder(folder)) return 2;
    char base[kLPathSize];
    char remote[kLPathSize];
    char local[kLPathSize];
    // pathBase is the component folder joined with the name, so the archive lands beside where the
    // component goes.
    LComponentGetComponentFileName(name, LFile::MakeFilePath(base, folder, name), remote, local);

    uint8_t digest[32];
    // The manifest is checked first, so a bad or missing manifest ends the attempt before any
    // archive transfer.
    LProcessResult result = FetchDigest(iface, host, remote, digest);
    if (result != 0) return result;
    char url[1024];
    snprintf(url, sizeof url, "https://%s/components/mac/%s", host, remote);
    // The archive is written at its final local name; each failure below deletes it so no partial
    // or unchecked archive stays.
    result = ProcessHTTPSDownloadFile(iface, url, local, true);
    if (result != 0) {
        LFile::DeleteFile(local);
        return result;
    }
    if (!FileHasDigest(local, digest)) {
        LFile::DeleteFile(local);
        return 2;
    }
    // The install step deletes the zip after unpacking it.
    return LComponentInstallZipComponentAndDeleteZipFile(name, local);
}

LProcessResult ProcessDownloadAndInstallComponent(LProcessInterface& iface, const char* name, const char*, bool) {
    iface.SetStatus1("Download install-on-demand");
    iface.SetStatus2(name);
    char path[kLPathSize];
    // If the component is already installed, nothing is downloaded and no version is recorded.
    if (LComponentGetPath(name, path)) return 0;
    // The result stays 2 for system components, which go straight to the error path.
    LProcessResult result = 2;
    // What Debian provides comes only from Debian.
    if (!LComponentIsSystemComponent(name)) {
        char host[kLPathSize];
        LMakerHosts::Get(LMakerHostRole::ComponentServer, host);
        result = ProcessDownloadComponent(iface, host, name, path);
        // Only result 2 moves on to the fallback host; a stop (1) ends the attempt.
        if (result == 2) {
            LMakerHosts::Get(LMakerHostRole::ComponentServerFallback, host);
            result = ProcessDownloadComponent(iface, host, name, path);
        }
    }
    if (result == 0) {
        // A failed version query does not change the result 0.
        LComponentSetVersionNumberInSettingsFromWebsiteHack(name);
        return 0;
    }
    iface.SetErrorF(kLComponentDownloadError, name);
    if (!LComponentIsSystemComponent(name)) DeleteLeftOver(path);
    return result;
}

LProcessResult Process(LProcessInterface& iface, LProcessDownloadAndInstallComponent& job) {
    LProcessDownloadAndInstallComponentScopedMutex lock(iface);
    if (!lock.IsLocked()) {
        iface.SetErrorF(kLComponentDownloadError, job.name);
        // Returns 1 when the wait ended on a stop request, else 2.
        return iface.IsToStop() ? LProcessResult(1) : LProcessResult(2);
    }
    // Another process may have installed it meanwhile.
    if (LComponentGetPath(job.name, job.path)) return 0;
    // Apart from a stop, the download's result is not used; the installed test after it decides.
    if (ProcessDownloadAndInstallComponent(iface, job.name) == 1) return 1;
    return LComponentGetPath(job.name, job.path) ? LProcessResult(0) : LProcessResult(2);
}

bool LComponentGetPathDownload(LProcessInterface& iface, const char* name, char* path) {
    // An installed component is found without taking the lock.
    if (LComponentGetPath(name, path)) return true;
    LProcessDownloadAndInstallComponent job(name, path);
    return Process(iface, job) == 0;
}

bool LComponentParseVersionFile(const char* text, double& version) {
    version = 0;
    const char* found = strstr(text, "version=");
    if (found == nullptr) return false;
    // The number starts right after the first "version="; later occurrences are ignored.
    version = LVersionNumberFromText(found + strlen("version="));
    return true;
}

LProcessResult Process(LProcessInterface& iface, LProcessCheckForComponentUpdate& job) {
    job.version = 0;
    char path[kLPathSize];
    // Example: name "abc" asks for "/versions/components/abc_mac.txt".
    snprintf(path, sizeof path, "/versions/components/%s_mac.txt", job.name);
    char url[1024];
    if (!LMakerHosts::MakeURL(url, sizeof url, LMakerHostRole::VersionServer, path)) return 2;
    char reply[kVersionReplySize];
    const LProcessResult result = ProcessHTTPSGet(iface, url, reply, sizeof reply, kVersionTimeOutMs);
    if (result != 0) return result;
    return LComponentParseVersionFile(reply, job.version) ? LProcessResult(0) : LProcessResult(2);
}

void LComponentSetVersionNumberInSettingsFromWebsiteHack(const char* name) {
    LProcessInterfaceVoid iface;
    LProcessCheckForComponentUpdate job(name);
    // On any failure the stored version is left untouched.
    if (Process(iface, job) != 0) return;
    char text[64];
    // Two decimals: version 1.5 is stored as "1.50".
    snprintf(text, sizeof text, "%.2f", job.version);
    LSharedSettingSetString(kVersionsSection, name, text);
}
