#pragma once
// The query parameters appended to the maker's page addresses: who the
// installation is, how the program is used, for how long, and the reference
// data of its download. Every value is URI-encoded, so a stored text cannot
// add a parameter of its own. Each appends where the caller's buffer ends.

#include <cstdint>
#include <vector>

#include "library/foundation/string_writers.h"

struct LCommandUsageRecord {
    uint32_t id = 0;
    uint32_t count = 0;
};

// Where the command counts come from (the main window's table); without a
// source there are none.
using LCommandUsageSource = std::vector<LCommandUsageRecord> (*)();
void LOptionsCountSetSource(LCommandUsageSource source);
// "&usage=%04X%02X" of one record chosen at random among the leading ones
// with a command id (count capped at 255) into out (260 bytes), or empty.
void LOptionsCountBuildString(char* out);
void LOptionsCountBuildString(char* out, const std::vector<LCommandUsageRecord>& records);

void LTrackingParametersAppendCommon(LFixedLengthStringWriterTemplate<char>& out);
void LTrackingParametersAppendUsage(LFixedLengthStringWriterTemplate<char>& out);
void LTrackingParametersAppendLongTerm(LFixedLengthStringWriterTemplate<char>& out, int days);
void LTrackingParametersAppendRefData(LFixedLengthStringWriterTemplate<char>& out);
