#pragma once
// Downloading components from the maker's component servers, as long
// operations on the caller's progress interface. Everything goes over HTTPS:
// the archive "<name>i.zip" under "/components/mac/" and beside it its
// manifest, whose Ed25519 signature and SHA-256 digest the archive must
// match before anything of it is unpacked (component_manifest.h). The
// primary server is asked first, the fallback server after a failure.
// Components that Debian provides are never downloaded. Downloads of all
// processes and threads of the user are serialised by the component lock.

#include "library/system/threads/process_interface.h"

// The job record of one download: the component's name (not owned) and the
// caller's path buffer (260 bytes), emptied here.
struct LProcessDownloadAndInstallComponent {
    LProcessDownloadAndInstallComponent(const char* name, char* path) : name(name), path(path) { path[0] = 0; }
    const char* name;
    char* path;
};

// The job record of a version query.
struct LProcessCheckForComponentUpdate {
    explicit LProcessCheckForComponentUpdate(const char* name) : name(name) {}
    double version = 0;
    const char* name;
};

// The error text a failed or stopped download leaves on the interface.
inline constexpr const char* kLComponentDownloadError = "Error downloading component %s";

// "%si.zip" of the name into remoteName and of pathBase into localName
// (260 bytes each).
void LComponentGetComponentFileName(const char* name, const char* pathBase, char* remoteName, char* localName);

// Downloads, checks and installs the component from one server (host, with
// an optional port); path is where the installed test looked.
LProcessResult ProcessDownloadComponent(LProcessInterface& iface, const char* host, const char* name,
                                        const char* path);
// The component from the primary server, else the fallback; its version is
// recorded on success, the error text set otherwise. The last two arguments
// have no effect.
LProcessResult ProcessDownloadAndInstallComponent(LProcessInterface& iface, const char* name,
                                                  const char* unused = nullptr, bool unusedFlag = false);
// The job callers run: under the component lock, the installed test, then
// the download, then the test again.
LProcessResult Process(LProcessInterface& iface, LProcessDownloadAndInstallComponent& job);
// True at once when the component is installed, else after the job
// succeeded on the caller's thread; path (260 bytes) names it.
bool LComponentGetPathDownload(LProcessInterface& iface, const char* name, char* path);

// The version the version server announces for the component
// ("/versions/components/<name>_mac.txt", the number after the first
// "version="); 2 without one.
LProcessResult Process(LProcessInterface& iface, LProcessCheckForComponentUpdate& job);
// The number after the first "version=" of text (0 when it is no number);
// false without one.
bool LComponentParseVersionFile(const char* text, double& version);
// Asks for the version and stores it, "%.2f", in the shared settings
// "ComponentVersions" under the name.
void LComponentSetVersionNumberInSettingsFromWebsiteHack(const char* name);
