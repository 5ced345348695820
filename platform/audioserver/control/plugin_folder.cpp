/*
 * Joins the install root and the fixed plug-in location into one path.
 */
#include "platform/audioserver/control/plugin_folder.h"

#include "platform/cf/standard_folders.h"

namespace audioserver {

std::string SystemPlugInFolder()
{
    return platform::cf::GetInstallRoot() + kPlugInFolderLocation;
}

} // namespace audioserver
