#pragma once
// Where the parts of the virtual device are installed. Every location lies
// under one install root: "/" on a real system, a folder of its own when the
// environment names one (tests install into a temporary root). Only the
// starter of a process sets its environment, so a root service takes the
// root from whoever defined the service, never from a client.

#include <string>

#include "platform/cf/standard_folders.h"

constexpr const char* kVADInstallRootVariable = platform::cf::kInstallRootVariable;

constexpr const char kVADPlugInFolder[] = "/Library/Audio/Plug-Ins/HAL";
constexpr const char kVADDriverBundleName[] = "ZephonVirtualAudioDevice.driver";
constexpr const char kVADHelperToolFolder[] = "/Library/PrivilegedHelperTools";
constexpr const char kVADLaunchDaemonsFolder[] = "/Library/LaunchDaemons";
// The helper's service socket folder.
constexpr const char kVADServiceFolder[] = "/run/zephon";
// An older product's driver and helper, removed when the driver is installed.
constexpr const char kVADOlderDriverBundleName[] = "TRELMVirtualAudioDevice.driver";
constexpr const char kVADOlderHelperName[] = "com.trelmsoftware.vadhelper";

// The root without a trailing slash: "" for "/", and for a value that is
// not an absolute path.
std::string LVADGetInstallRoot();
// The location under the install root; location begins with '/'.
std::string LVADInstallPath(const std::string& location);
// Points the helper's service at the service folder under the install root.
void LVADUseInstallRootServiceFolder();

// Compares version texts with their digit runs by value ("7.10" after
// "7.9", "7.03" equal to "7.3"); -1, 0 or 1.
int LVADCompareVersions(const char* a, const char* b);
// The CFBundleVersion of the bundle at the path; "0" when it has none.
std::string LVADGetBundleVersion(const std::string& bundlePath);

// How the helper restarts a user's audio-server host. The variable, set
// where the helper's service is defined, holds the program and its
// arguments separated by blanks, with "%u" standing for the user's id and
// "%n" for the user's name. Without it, where the user's systemd manager
// runs, the helper restarts the user's unit of the host; elsewhere, or when
// the user has no such unit, it stops and starts the host itself.
constexpr const char kVADAudioServerRestartVariable[] = "ZEPHON_AUDIO_SERVER_RESTART";
constexpr const char kVADAudioServerUnit[] = "com.trelmsoftware.Zephon.AudioServer.service";
// The host inside the application folder.
constexpr const char kVADAudioServerInBundle[] = "/Contents/MacOS/zephon-audioserver";
// The installed application whose driver the helper installs; set where the
// helper's service is defined.
constexpr const char kVADApplicationFolderVariable[] = "ZEPHON_APPLICATION_FOLDER";
