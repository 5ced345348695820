// Data files come from disk, where anything may have written them: loading
// must never crash or overrun, and every name, key and value it keeps fits
// its 260-byte field and holds no line end.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/system/settings/dat_file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckText(const char* text) {
    const size_t length = strlen(text);
    Check(length < 260);
    Check(memchr(text, '\r', length) == nullptr && memchr(text, '\n', length) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int descriptor = memfd_create("dat", MFD_CLOEXEC);
    if (descriptor < 0) return 0;
    if (size > 0 && write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        close(descriptor);
        return 0;
    }
    lseek(descriptor, 0, SEEK_SET);
    LDatFileNativeFile file("/nonexistent/fuzz.dat");
    LReadFileRef reader(descriptor);
    file.Load(reader);
    Check(!file.IsChanged());
    for (LListConstIterator<LDatFileNativeSection> section(file.GetSections()); section.IsValid(); section.Next()) {
        CheckText(section->GetName());
        Check(strchr(section->GetName(), ']') == nullptr);
        for (LListConstIterator<LDatFileNativeItem> item(section->GetItems()); item.IsValid(); item.Next()) {
            CheckText(item->GetKey());
            CheckText(item->GetValue());
            Check(strchr(item->GetKey(), '=') == nullptr);
        }
    }
    close(descriptor);
    return 0;
}
