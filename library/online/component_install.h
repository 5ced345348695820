#pragma once
// Installing components into the user's component folder: a file, a folder
// or a zip archive (unpacked in-process, see zip_file.h), the copies that
// the program's bundle carries, and the repair of the installed modes
// (folders and programs 0755, the rest 0644; see component_modes.h).

#include "library/system/threads/process_interface.h"

// Copies the file into the component folder under the component's name,
// replacing what is there; 0 when the target exists afterwards.
LProcessResult LComponentInstallNormalComponent(const char* name, const char* file);
// Copies the folder's contents into the component's folder; 0 when that
// folder exists afterwards.
LProcessResult LComponentInstallUnzippedComponent(const char* name, const char* folder);

// Unpacks the zip into the component folder (2, the zip kept, when that
// fails), deletes the zip when asked, and checks that the component's file
// or folder is there (2 when not); an "InstallComponent.app" inside a
// component folder is removed.
LProcessResult LComponentInstallZipComponentOptionallyDeleteZipFile(const char* name, const char* zip, bool deleteZip);
LProcessResult LComponentInstallZipComponent(const char* name, const char* zip);
LProcessResult LComponentInstallZipComponentAndDeleteZipFile(const char* name, const char* zip);

// Installs each component of the bundle's components folder that is not
// installed: a folder by copying, a ".zip" by unpacking (the zip stays), any
// other file by copying. Silent.
void LComponentInstallBundledComponentsFromResourcesFolder();

// Gives the component folder and everything in it their modes. Silent.
void LComponentSetPermissionsForAllComponents();

// The component's file or folder where an install leaves it (260 bytes):
// the component folder joined with the name (".so" added for
// "libunrarx64"); false without a component folder.
bool LComponentGetExpectedPath(const char* name, char* path);
