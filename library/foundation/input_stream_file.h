#pragma once
// Input from a file opened for reading under a shared lock, through an
// 8192-byte read buffer. Destroying the stream closes the file.

#include <cstddef>
#include <cstdint>

#include "library/foundation/input_stream.h"
#include "library/system/files/read_file_buffered.h"

template <class F>
class LInputStreamFileBase : public F {
public:
    bool Open(const char* path) { return F::Open(path); }
    bool Open(const char* path, unsigned int lockWaitMs) { return F::Open(path, lockWaitMs); }

    size_t ReadBase(unsigned char* dst, size_t n) { return F::Read(dst, n); }

    // Reads up to n bytes and goes back to where it stood.
    size_t Peek(unsigned char* dst, size_t n) {
        const uint64_t position = F::Tell64();
        const size_t count = F::Read(dst, n);
        F::Seek64(position);
        return count;
    }

    void SeekBase(unsigned long long position) { F::Seek64(position); }
    void SeekOffset(int delta) { F::SeekOffset64(delta); }
    void SeekOffset64(long long delta) { F::SeekOffset64(delta); }

    unsigned long Tell() const { return static_cast<unsigned long>(F::Tell64()); }
    unsigned long long Tell64() const { return F::Tell64(); }

    unsigned long long GetSize() const { return F::GetFileSizeBytes(); }
};

class LInputStreamFile : public LInputStream<LInputStreamFileBase<LReadFileBuffered>> {};
