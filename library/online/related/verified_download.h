#pragma once
// Downloading a program archive of the maker over HTTPS together with its
// signed manifest ("<url>.manifest", see component_manifest.h): the file
// is kept only when the manifest carries the maker's signature and the
// file's SHA-256 digest under the file's name.

#include "library/system/threads/process_interface.h"

// 0 with the checked file at path; 1 when stopped; 2 otherwise (nothing
// left at path).
LProcessResult LDownloadVerifiedFile(LProcessInterface& iface, const char* url, const char* path);
