#include "library/system/settings/dat_file.h"

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_helpers.h"
#include "library/foundation/string_writers.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"
#include "library/system/threads/tick_count.h"

LDatFileNativeSystem gDatFileNativeSystem;

namespace {

constexpr unsigned int kSaveLockWaitMS = 1000;
constexpr size_t kLineSize = 552;

// Forms one line (cut at 551 characters) and writes it; true when the file
// took all of it.
bool WriteLine(LWriteFileRef& file, const char* format, const char* first, const char* second = nullptr) {
    char line[kLineSize];
    {
        LFixedLengthStringWriterTemplate<char> writer(line, sizeof line);
        tplwprintf(writer, format, first, second);
    }
    return file.WriteString(line);
}

}  // namespace

LDatFileNativeItem::LDatFileNativeItem(const char* key, const char* value) {
    tlstrcpy(this->key, key);
    tlstrcpy(this->value, value);
}

LDatFileNativeSection::LDatFileNativeSection(const char* name) { tlstrcpy(this->name, name); }

LDatFileNativeFile::LDatFileNativeFile(const char* path) { tlstrcpy(this->path, path); }

LDatFileNativeFile::~LDatFileNativeFile() {
    if (changed) Save();
}

void LDatFileNativeFile::MarkChanged() {
    changed = true;
    lastChangeMS = LGetTickCountMS();
}

void LDatFileNativeFile::Save() const {
    LWriteFile file(path, kSaveLockWaitMS);
    if (!file.IsOpen()) return;
    bool written = true;
    for (LListConstIterator<LDatFileNativeSection> section(sections); section.IsValid(); section.Next()) {
        written = WriteLine(file, "[%s]\r\n", section->GetName()) && written;
        for (LListConstIterator<LDatFileNativeItem> item(section->GetItems()); item.IsValid(); item.Next()) {
            written = WriteLine(file, "%s=%s\r\n", item->GetKey(), item->GetValue()) && written;
        }
        written = file.WriteString("\r\n") && written;
    }
    file.Truncate();
    file.Close();
    // A file the disk did not take whole stays changed, so a later save tries again.
    if (!written) return;
    LFile::GetFileModifiedTime(modifiedTime, path);
    sizeBytes = static_cast<uint32_t>(LFile::GetFileSizeBytes(path));
    changed = false;
}
