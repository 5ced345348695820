#pragma once
// How often each command was used: a table of (command id, count) records
// kept in "ZephonCounts.txt" in the user's caches folder, loaded when the
// main window is made and written back when it closes. File format,
// little-endian: u32 n, then n records of u32 id and u32 count.

#include <cstdint>
#include <vector>

struct CmdCount {
    uint32_t id = 0;
    uint32_t count = 0;
};
static_assert(sizeof(CmdCount) == 8, "a record is two u32 values on disk");

// The process's table: 64 zero records until a load; a record with id 0 ends
// the part in use.
extern std::vector<CmdCount> CmdCounts;

// The file's path (260 bytes); empty without a caches folder.
void LOptionsBuildFilePath(char* out);
// Fills the table from the file: at most 256 records, the table grown (not
// kept) when the file holds more than it; a short file fills fewer. A file
// that is missing, locked by a writer for a second, a link, or says n = 0
// changes nothing.
void LOptionsCountLoad();
// Writes the whole table, through a private temporary file renamed over the
// old one (mode 0600), so a reader never sees half a file and a link at the
// name is replaced, not followed. Errors are not reported.
void LOptionsCountSave();
