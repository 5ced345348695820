#pragma once
// The effect factory: which class each stored type code makes, with the
// factory defaults of that code. LSoundProcessMulti::CreateSoundProcessByType
// looks codes up here; a code whose entry has no maker (its effect is not
// built into this program) or that has no entry at all gives an LSPUnknown,
// which keeps the effect's stored chunks; 0 and 0x4000 give nothing.
//
// How an effect registers: in sound_process_factory.cpp, include the
// effect's header and set the maker of its code's line in the table to a
// function (a lambda without captures) that returns
// `new LSPSomething(<the factory defaults>)`. The table stays in code order,
// one line per code. Codes made by the application's chain (35 to 38, 41)
// never go here: the chain makes them itself before it asks the factory.

#include <cstddef>

#include "library/sound/sound_process.h"

struct LSoundProcessFactoryEntry {
    LSoundProcessType type;
    // Makes the effect with its factory defaults; null while it is not built.
    LSoundProcess* (*make)();
    // The class, for reading the table.
    const char* className;
};

// The table, in code order.
const LSoundProcessFactoryEntry* LGetSoundProcessFactory(size_t& count);
// The entry of a code, or null.
const LSoundProcessFactoryEntry* LFindSoundProcessFactoryEntry(LSoundProcessType type);
