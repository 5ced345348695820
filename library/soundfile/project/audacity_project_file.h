#pragma once
// Audio project files (".aup"): an XML document whose tracks list block
// files (Sun/NeXT audio) in a data folder beside the project. Every block is
// decoded into the decoded-audio cache and placed in its track's cut list at
// its start frame; the tracks play mixed down to one channel.
//
// Names from the document become paths only as bare names: the data folder
// must be a plain name beside the project and a block file a plain name of
// the form eXXYY… (hexadecimal digits), so nothing outside the data folder
// is ever opened.

#include "library/sound/sound_source.h"
#include "library/system/threads/process_interface.h"

class LAudacityProjectFile {
public:
    static constexpr int kDefaultRate = 44100;
    static constexpr const char* kClipCaption = "Creating Clip";

    // The shared error source when the project cannot be read or the user
    // stops; unreadable or undecodable block files are left out.
    static LSoundSource OpenSource(LProcessInterface& process, const char* path);

    // The path of a block file in the data folder ("e%02x/d%02x/name"), or
    // false for a name that is not a plain block-file name or a path too long.
    static bool GetBlockFilePath(const char* dataFolder, const char* name, char* path);
    // A folder name that stays beside the project: not empty, no "/", not "." or "..".
    static bool IsPlainFolderName(const char* name);
};
