/*
 * Builds and checks the fixed-size record that carries a command line over the pipe: CopyDataFill
 * fills it before sending, and CopyDataMakeSafe bounds a received one before any slot is read.
 */
#include "library/system/threads/copy_data.h"

#include <cstring>

void CopyDataFill(CopyData& record, int argc, char* const* argv) {
    std::memset(&record, 0, sizeof record);
    if (argc < 0) argc = 0;
    record.count = argc < kCopyDataMaxArguments ? argc : kCopyDataMaxArguments;
    for (int i = 0; i < record.count; ++i) {
        if (argv[i] == nullptr) continue;
        // The bound of 259 keeps the zeroed last byte as each slot's terminator, e.g. a 300-byte
        // argument keeps 259 bytes and its NUL.
        const size_t length = strnlen(argv[i], kCopyDataArgumentSize - 1);
        std::memcpy(record.arguments[i], argv[i], length);
    }
}

void CopyDataMakeSafe(CopyData& record) {
    if (record.count < 0) record.count = 0;
    if (record.count > kCopyDataMaxArguments) record.count = kCopyDataMaxArguments;
    for (auto& slot : record.arguments) slot[kCopyDataArgumentSize - 1] = 0;
}
