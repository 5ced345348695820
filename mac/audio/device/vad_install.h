#pragma once
// Installing the virtual device: the helper as a root service (its job
// list, and where systemd runs its socket and service units; elsewhere it
// is started directly), the driver in the plug-in folder, and restarting
// the audio-server host so that it loads the driver. Every command runs
// with an argument list through LAuthorization, and every exit status is
// checked: a failure ends the call with false and its reason reported
// through the progress interface's SetError.

#include <string>

#include "library/system/process/authorization.h"
#include "library/system/threads/process_interface.h"

constexpr const char kVADHelperLabel[] = "com.trelmsoftware.Zephon.VadHelper";
// Inside the application folder.
constexpr const char kVADHelperInBundle[] = "/Contents/Library/LaunchServices/com.trelmsoftware.Zephon.VadHelper";
constexpr const char kVADDriverInBundle[] = "/Contents/PlugIns/ZephonVirtualAudioDevice.driver";
constexpr const char kVADInstallPrompt[] = "Zephon Virtual Audio Device Installation";
constexpr const char kVADUninstallPrompt[] = "Uninstall Virtual Audio Device";
// Where systemd keeps the system's units.
constexpr const char kVADSystemdUnitFolder[] = "/etc/systemd/system";

// The installed driver, helper and job list exist and the virtual device
// is listed.
bool LVADIsLoaded();
// The helper has to be installed: something is missing, or the helper in
// the application is newer than the installed one.
bool LVADShouldInstallHelperTool();
// Installs or updates; true when nothing had to be done or everything went
// through.
bool LVADLoad(LProcessInterface& progress);
// Removes the installation; false when a step failed (the others still
// run) or the user refused the rights (nothing more is removed).
bool LVADUnload(LAuthorization& authorization);
bool LVADUnload(LProcessInterface& progress, LAuthorization& authorization);
bool LVADUnload();
// Restarts this user's audio-server host.
bool LVADRestartCoreAudioService(LProcessInterface& progress, LAuthorization& authorization);

// The application whose helper and driver are installed: the running
// program's bundle unless one is set.
std::string LVADGetApplicationFolder();
void LVADSetApplicationFolder(const char* folder);

// The units systemd serves the helper with: the socket on the service
// folder, and the service started for it.
std::string LVADMakeSocketUnit();
std::string LVADMakeServiceUnit(const std::string& helper, const std::string& applicationFolder);
