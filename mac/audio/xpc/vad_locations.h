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
// The helper's descriptor limit where its service is defined: above what its
// peer limits need.
constexpr unsigned kVADHelperDescriptorLimit = 4096;
// Points the helper's service at the service folder under the install root.
void LVADUseInstallRootServiceFolder();

// Compares version texts with their digit runs by value ("7.10" after
// "7.9", "7.03" equal to "7.3"); -1, 0 or 1.
int LVADCompareVersions(const char* a, const char* b);
// The CFBundleVersion of the bundle at the path; "0" when it has none.
std::string LVADGetBundleVersion(const std::string& bundlePath);

// How a user's audio-server host is restarted. The file, under the install
// root, holds on its first line the program and its arguments separated by
// blanks, with "%u" standing for the user's id and "%n" for the user's name;
// it counts only while it is protected (owned by root, or by the process's
// own user, and writable by no one else, nor any folder above it), so the
// helper runs only what root configured. Without it, where the user's
// systemd manager runs, the user's unit of the host is restarted; elsewhere,
// or when the user has no such unit, the host is stopped and started
// directly.
constexpr const char kVADAudioServerRestartFile[] = "/etc/zephon/audio-server-restart";
constexpr const char kVADAudioServerUnit[] = "com.trelmsoftware.Zephon.AudioServer.service";
// The host inside the application folder.
constexpr const char kVADAudioServerInBundle[] = "/Contents/MacOS/zephon-audioserver";
// The installed application whose driver the helper installs; set where the
// helper's service is defined.
constexpr const char kVADApplicationFolderVariable[] = "ZEPHON_APPLICATION_FOLDER";
