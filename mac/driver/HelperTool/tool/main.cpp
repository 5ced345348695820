// The helper service: serves its socket until the service manager ends it.
#include <sys/stat.h>

#include <string>

#include "library/online/diagnostics/exception_handler_installer.h"
#include "library/online/diagnostics/hang_detector.h"
#include "library/system/files/file.h"

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/driver/HelperTool/vad_helper_notify.h"
#include "mac/driver/HelperTool/xpc_mach_server.h"

// The information and service lists the installation reads from the
// executable without running it.
__attribute__((section("__info_plist"), used)) static const char kInfoPlist[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>"
    "<key>CFBundleIdentifier</key><string>com.trelmsoftware.Zephon.VadHelper</string>"
    "<key>CFBundleInfoDictionaryVersion</key><string>6.0</string>"
    "<key>CFBundleName</key><string>ZephonVadhelper</string>"
    "<key>CFBundleVersion</key><string>7.03</string>"
    "<key>SMAuthorizedClients</key><array>"
    "<string>identifier \"com.trelmsoftware.zephon\"</string>"
    "</array></dict></plist>\n";
__attribute__((section("__launchd_plist"), used)) static const char kLaunchdPlist[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\"><dict>"
    "<key>Label</key><string>com.trelmsoftware.Zephon.VadHelper</string>"
    "<key>MachServices</key><dict><key>com.trelmsoftware.Zephon.VadHelper</key><true/></dict>"
    "</dict></plist>\n";

namespace {

constexpr LCrashHandlerIdentity kHelperCrashIdentity = {"ZephonVadHelper", "com.trelmsoftware.Zephon.VadHelper",
                                                       "7.03", "Unreleased"};

// The helper's own marker; it carries the helper's names.
LHangDetector gHelperHangDetector(LHangDetectorNames{"_zephonvadhelper_rl_%s", "ZephonVadHelper", "Unreleased"});

// A crash writes its report into the helper's data folder and nothing more:
// a root service has nobody to ask, and it is started again on demand.
void InstallCrashReports() {
    char folder[260];
    LFile::GetSharedDataFolderAppNoWarn(folder);
    if (folder[0] == 0) return;
    const std::string reports = std::string(folder) + "/DiagnosticReports";
    gLExceptionHandlerInstaller.Install(kHelperCrashIdentity, reports.c_str(), nullptr);
}

}  // namespace

int main() {
    // Nothing the helper creates is writable by others.
    umask(022);
    InstallCrashReports();
    LVADUseInstallRootServiceFolder();
    auto* notify = new LVADHelperNotify();
    auto* server = new LXPCMachServer(notify);
    notify->SetXPCServer(server);
    server->SetPeerPolicy(LVADHelperNotify::IsAcceptablePeer);
    server->AddKeys(arVADHelperTxKeys, true);
    server->AddKeys(arVADHelperRxKeys, false);
    server->Start(kVADHelperServiceName);
    delete server;
    delete notify;
    return 0;
}
