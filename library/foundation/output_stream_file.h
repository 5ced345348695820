#pragma once
// Output to a file created or truncated under an exclusive lock. Destroying
// the stream closes the file.

#include <cstddef>
#include <cstdint>

#include "library/foundation/output_stream.h"
#include "library/system/files/file_ref.h"

template <class F>
class LOutputStreamFileBase : public F {
public:
    bool Open(const char* path) { return F::Open(path); }
    bool Open(const char* path, unsigned int lockWaitMs) { return F::Open(path, lockWaitMs); }

    // One write; the count written, 0 on error.
    size_t WriteBase(const unsigned char* data, size_t n) { return F::Write(data, n); }

    void SeekBase(unsigned long long position) { F::Seek64(position); }
    void SeekOffset(int delta) { F::SeekOffset(delta); }

    unsigned long Tell() const { return F::Tell(); }
    unsigned long long Tell64() const { return F::Tell64(); }
};

class LOutputStreamFile : public LOutputStream<LOutputStreamFileBase<LWriteFile>> {
public:
    LOutputStreamFile() = default;
    ~LOutputStreamFile() override = default;
};
