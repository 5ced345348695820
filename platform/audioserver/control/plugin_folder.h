#pragma once
// The system's audio plug-in folder, where the driver is installed and from
// where the audio server loads it.

#include <string>

namespace audioserver {

constexpr const char kPlugInFolderLocation[] = "/Library/Audio/Plug-Ins/HAL";

// The folder under the install root (platform::cf::GetInstallRoot).
std::string SystemPlugInFolder();

} // namespace audioserver
