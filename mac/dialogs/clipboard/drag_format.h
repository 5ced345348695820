#pragma once
// Drag format ids: small numbers that stand for pasteboard type names within
// one run, handed out in the order the names are first seen. 'hfs ' stands
// for lists of files (text/uri-list).

#include <string>

#include "mac/shell/drag_receivers.h"

unsigned GetDragFormatIdFromString(const char* name);
// Empty for 0 and for an id never handed out. Asking for 'hfs ' binds the
// file-URL type's name to it.
std::string GetStringFromDragFormatId(unsigned id);
