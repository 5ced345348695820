#pragma once
// The one record of the single-instance pipe: a second instance's whole
// command line, as a count and 128 fixed slots of NUL-terminated UTF-8 text,
// 33284 bytes in host byte order. One connection carries one record.

#include <cstddef>
#include <cstdint>

constexpr int kCopyDataMaxArguments = 128;
constexpr size_t kCopyDataArgumentSize = 260;

struct CopyData {
    int32_t count;
    char arguments[kCopyDataMaxArguments][kCopyDataArgumentSize];
};
static_assert(sizeof(CopyData) == 33284, "the record's size is its format");

// The record of these arguments: at most 128, each cut at 259 bytes; the
// slots after the count are left empty.
void CopyDataFill(CopyData& record, int argc, char* const* argv);

// Makes a received record safe to read: the count within 0..128 and every
// slot ended by a NUL, whatever the peer sent.
void CopyDataMakeSafe(CopyData& record);
