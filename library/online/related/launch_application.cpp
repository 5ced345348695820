/*
 * Installs one of the maker's other programs when its bundle is missing and starts it, or hands
 * arguments to an instance that already runs. Process looks up the bundle; if it is absent,
 * ProcessDownloadAndInstallApplication tries two hosts, each fetching a verified zip into an
 * LFileTempFolder, unpacking it and copying the bundle out, and ProcessLaunchAppleApplication then
 * starts it. Result 0 is success, 2 a plain failure that triggers each fallback, and other codes
 * pass straight up. The pipe path sends one fixed-size record under a single deadline.
 */
#include "library/online/related/launch_application.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_helpers.h"
#include "library/online/install/applications_folder.h"
#include "library/online/install/bundle_copy.h"
#include "library/online/maker_hosts.h"
#include "library/online/online_user_interface.h"
#include "library/online/related/application_properties.h"
#include "library/online/related/dmg_mounter.h"
#include "library/online/related/file_temp_folder.h"
#include "library/online/related/verified_download.h"
#include "library/online/usage/split_test_variants.h"
#include "library/online/zip_file.h"
#include "library/system/files/file.h"
#include "library/system/process/external_application.h"
#include "library/system/settings/user_settings.h"
#include "library/system/threads/named_pipe.h"
#include "platform/cf/bundle.h"
#include "platform/cf/cf_string.h"

namespace {

constexpr const char* kMakerPrefix = "com.trelmsoftware.";
constexpr size_t kSlotSize = 260;
constexpr int kSlotCount = 128;
constexpr unsigned kSendMs = 15000;

bool IsRealFolder(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Everything before the last '/', e.g. "/Applications/X.app" gives "/Applications"; a path without
// '/' comes back whole.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The bundle's identifier, or empty.
std::string BundleIdentifier(const char* path) {
    platform::cf::OwnedRef<const platform::cf::Bundle> bundle(platform::cf::Bundle::CreateWithPath(path));
    if (!bundle || bundle->Identifier() == nullptr) return {};
    return bundle->Identifier()->UTF8();
}

}  // namespace

LProcessResult ProcessDownloadApplicationFromServer(LProcessInterface& progress, const char* host,
                                                    const char* fileName, const char* path,
                                                    const LLaunchApplication& job) {
    std::string url = std::string("https://") + host + "/components/" + fileName;
    const LProcessResult result = LDownloadVerifiedFile(progress, url.c_str(), path);
    if (result != 2) return result;
    char folder[260];
    LLaunchGetRemoteFolderFromApplicationKey(folder, LLaunchGetApplicationKeyFromBuildKey(job.GetKey()));
    url = std::string("https://") + host + "/" + folder + "/" + fileName;
    return LDownloadVerifiedFile(progress, url.c_str(), path);
}

LProcessResult ProcessInstallApplicationFromDMG(LProcessInterface&, const char* dmgPath, const char* applicationName,
                                                const char* applicationKey) {
    char destination[260];
    // The result is ignored: destination holds the last path the lookup tried even when nothing is
    // installed, and its folder is the first install target.
    LLaunchGetInstalledApplicationExePath(destination, applicationKey);
    const LDMGMounter mounter(dmgPath);
    if (!mounter.IsMounted()) return 2;
    const std::string source = std::string(mounter.GetMappedFolderPath()) + "/" + applicationName + ".app";
    if (!IsRealFolder(source)) return 2;
    const std::string folder = FolderOf(destination);
    // The bundle replaces that target only when its parent is a real, writable folder and the copy
    // succeeds; otherwise it goes to the user's own applications folder.
    if (IsRealFolder(folder) && access(folder.c_str(), W_OK) == 0 && LBundleCopyReplacing(source.c_str(), destination)) {
        return 0;
    }
    // The user's own applications folder, made when missing.
    char user[260];
    LFile::GetUserApplicationsFolder(user);
    if (user[0] == 0) return 2;
    LFile::CreateFolder(user);
    const std::string target = std::string(user) + "/" + applicationKey + ".app";
    return LBundleCopyReplacing(source.c_str(), target.c_str()) ? 0 : 2;
}

LProcessResult ProcessDownloadAndInstallApplicationFromServer(LProcessInterface& progress, const char* host,
                                                              const LLaunchApplication& job) {
    const char* key = LLaunchGetApplicationKeyFromBuildKey(job.GetKey());
    char zipKey[260];
    LLaunchGetZipKeyFromApplicationKey(zipKey, key);
    // Zip key plus "maci.zip", all lower case: zip key "AbC" gives "abcmaci.zip".
    char archive[300];
    snprintf(archive, sizeof archive, "%smaci.zip", zipKey);
    for (char* c = archive; *c != 0; ++c) *c = char(tolower(static_cast<unsigned char>(*c)));
    // The temporary folder lives until this function returns, so the archive and the unpacked tree
    // are deleted on every way out, including after the bundle is copied.
    const LFileTempFolder temporary;
    if (temporary.GetFolder()[0] == 0) return 2;
    const std::string path = std::string(temporary.GetFolder()) + "/" + archive;
    const LProcessResult result = ProcessDownloadApplicationFromServer(progress, host, archive, path.c_str(), job);
    if (result != 0) return result;
    const std::string unpacked = std::string(temporary.GetFolder()) + "/unpacked";
    if (!LZipFileExtractAllFiles(path.c_str(), unpacked.c_str())) return 2;
    // The "_i" folder is preferred; the plain one is used only when that is missing or not a real
    // folder.
    std::string image = unpacked + "/" + key + "_i.dmg";
    if (!IsRealFolder(image)) image = unpacked + "/" + key + ".dmg";
    if (!IsRealFolder(image)) return 2;
    return ProcessInstallApplicationFromDMG(progress, image.c_str(), key, key);
}

LProcessResult ProcessDownloadAndInstallApplication(LProcessInterface& progress, const LLaunchApplication& job) {
    progress.SetStatus1("Download install-on-demand");
    progress.SetStatus2(job.GetKey());
    char installed[260];
    if (LLaunchGetInstalledApplicationExePath(installed, job.GetKey())) return 0;
    char host[260];
    LMakerHosts::Get(LMakerHostRole::WebSite, host);
    // The software web site is tried only after a plain failure (2) on the main one; any other
    // code goes straight on.
    LProcessResult result = ProcessDownloadAndInstallApplicationFromServer(progress, host, job);
    if (result == 2) {
        LMakerHosts::Get(LMakerHostRole::SoftwareWebSite, host);
        result = ProcessDownloadAndInstallApplicationFromServer(progress, host, job);
    }
    if (result == 2) progress.SetError("Download failed, please check your internet connection and try again");
    // With a referrer, the install is recorded under the bundle identifier's part after
    // kMakerPrefix, e.g. the prefix followed by "Foo" gives "Foo"; a missing bundle or an
    // identifier without the prefix gives 2.
    if (job.GetReferrer()[0] == 0) return result;
    if (!LLaunchGetInstalledApplicationExePath(installed, job.GetKey())) return 2;
    const std::string identifier = BundleIdentifier(installed);
    if (identifier.find(kMakerPrefix) == std::string::npos || identifier.size() <= std::strlen(kMakerPrefix)) return 2;
    const std::string name = identifier.substr(std::strlen(kMakerPrefix));
    LSettingForApplicationSetString(name.c_str(), "Software", "InstalledBy", job.GetReferrer());
    LStringLongTemplate<char> variants;
    LSVariantGetReport(variants);
    if (!variants.IsEmpty()) LSettingForApplicationSetString(name.c_str(), "Software", "InstallerSVar", variants.c_str());
    return result;
}

LProcessResult ProcessLaunchAppleApplication(LProcessInterface& progress, const LLaunchApplication& job) {
    char bundle[260];
    if (!LLaunchGetInstalledApplicationExePath(bundle, job.GetKey())) return 2;
    // Recorded under the started program's own key, before it runs and whatever the start's
    // outcome.
    LSettingForApplicationSetBool(job.GetKey(), "Settings", "RelatedProgramsInstalled", true);
    // The path is one quoted word of the command line.
    std::string commandLine = std::string("\"") + bundle + "\"";
    // Arguments are appended verbatim, so any quoting must already be in them, as in the restore
    // job's quoted "-restore".
    if (job.GetArguments()[0] != 0) commandLine += std::string(" ") + job.GetArguments();
    if (!job.IsWait()) return ProcessRunExternalApplication(progress, commandLine.c_str());
    char line[600];
    snprintf(line, sizeof line, "Waiting for %s", job.GetKey());
    progress.SetStatus1(line);
    snprintf(line, sizeof line, "%s will resume when %s has exited.", "Zephon", job.GetKey());
    progress.SetStatus2(line);
    return ProcessRunExternalApplicationWaitToFinish(progress, commandLine.c_str());
}

LProcessResult Process(LProcessInterface& progress, const LLaunchApplication& job) {
    LProcessResult result = 0;
    char installed[260];
    // Download and install run only when no bundle is found; a non-zero result is returned without
    // launching.
    if (!LLaunchGetInstalledApplicationExePath(installed, job.GetKey())) {
        result = ProcessDownloadAndInstallApplication(progress, job);
    }
    if (result != 0) return result;
    return ProcessLaunchAppleApplication(progress, job);
}

LProcessResult ProcessRunAsDialog(LWindow* parent, const char* title, const LLaunchApplication& job) {
    // The lambda captures job by reference, so the dialog's run works on the caller's record.
    return LOnlineGetUserInterface().RunProgressDialog(
        parent, title, [&job](LProcessInterface& progress) { return Process(progress, job); });
}

bool LLaunchAppleApplication(LWindow* parent, const char* key) {
    // Jobs started from here carry the referrer "co" and no arguments; only a result of 0 counts
    // as ran.
    const LLaunchApplication job(key, "", "co");
    char title[300];
    snprintf(title, sizeof title, "Run %s", key);
    return ProcessRunAsDialog(parent, title, job) == 0;
}

std::vector<unsigned char> LLaunchBuildInstanceRecord(const char* key, const char* arguments) {
    // Layout is 4 bytes of count, then 128 slots of 260 bytes: 4 + 33280 = 33284. The record
    // starts zeroed, so the 126 unused slots stay zero; the count is copied in host byte order,
    // and a null key or null arguments become empty slots.
    std::vector<unsigned char> record(kLLaunchInstanceRecordSize, 0);
    const int32_t count = 2;
    std::memcpy(record.data(), &count, sizeof count);
    static_assert(sizeof(int32_t) + kSlotCount * kSlotSize == kLLaunchInstanceRecordSize);
    tstrlcpy(reinterpret_cast<char*>(record.data() + sizeof count), key != nullptr ? key : "", kSlotSize);
    tstrlcpy(reinterpret_cast<char*>(record.data() + sizeof count + kSlotSize), arguments != nullptr ? arguments : "",
             kSlotSize);
    return record;
}

bool LLaunchSendInstanceRecord(int fd, const std::vector<unsigned char>& record, unsigned ms) {
    // One deadline covers the whole record: each poll waits only the time left, so a string of
    // partial sends cannot stretch the total past ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    size_t sent = 0;
    while (sent < record.size()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, POLLOUT, 0};
        const int ready = poll(&entry, 1, int(left.count()));
        // An interrupted poll, or a send that was interrupted or would block, is retried against
        // the same deadline; a timeout, an error or a hang-up gives false.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (entry.revents & (POLLERR | POLLHUP)) != 0) return false;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
        const ssize_t put = send(fd, record.data() + sent, record.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return false;
        sent += size_t(put);
    }
    return true;
}

bool LLaunchSendArgumentsToInstance(LWindow* parent, const char* key, const char* arguments, bool wait,
                                    const char* title) {
    LNamedPipe pipe(key);
    if (!pipe.IsOpen()) return false;
    // Returns false when the pipe cannot be opened or the whole record is not sent within kSendMs.
    if (!LLaunchSendInstanceRecord(pipe.GetHandle(), LLaunchBuildInstanceRecord(key, arguments), kSendMs)) return false;
    if (!wait) return true;
    // With wait, the key's job runs through Process with wait set, and the dialog stays up until
    // that run ends.
    LLaunchApplication job(key);
    job.SetWait();
    return ProcessRunAsDialog(parent, title, job) == 0;
}
