/*
 * Loads an XML file into the root element and writes the tree back. Loading checks that the file
 * exists and that memory suffices, reads the text, then parses it, and asks the process between
 * stages whether to stop.
 */
#include "library/system/xml/xml_document.h"

#include "library/foundation/formatted_print.h"
#include "library/foundation/string_long.h"
#include "library/foundation/string_writers.h"
#include "library/system/files/file.h"
#include "library/system/files/load_text.h"

namespace {

void WriteError(char* error, const char* format, const char* path) {
    // The writer is bounded by the loader's error size, so a long path cuts the message short.
    LFixedLengthStringWriterTemplate<char> writer(error, LXMLLoaderTemplate<char>::kErrorSize);
    tplwprintf(writer, format, path);
}

}  // namespace

LXMLDocument::LXMLDocument(const char* path, char* error) { LoadFromFile(path, error); }

LProcessResult LXMLDocument::LoadFromFile(LProcessInterface& process, const char* path, char* error) {
    // Cleared first so that an empty buffer means nothing went wrong.
    error[0] = 0;
    if (!LFile::TestFileExists(path)) {
        WriteError(error, "File does not exist: %s", path);
        return 2;
    }
    if (!root.IsEnoughMemToLoadFile(path)) {
        WriteError(error, "Not enough memory available to load %s", path);
        return 2;
    }
    // Each stop check gives 1; at this one and the next the root is still unchanged.
    if (process.IsToStop()) return 1;
    LStringLongTemplate<char> text;
    if (!LLoadTextAutoChar(path, text)) {
        WriteError(error, "Cannot open xml file: %s", path);
        return 2;
    }
    if (process.IsToStop()) return 1;
    LXMLLoaderTemplate<char> loader(text.c_str(), error, process);
    root.LoadData(loader);
    if (process.IsToStop()) return 1;
    return 0;
}

void LXMLDocument::LoadFromFile(const char* path, char* error) {
    LProcessInterfaceVoid process;
    LoadFromFile(process, path, error);
}

bool LXMLDocument::SaveToFileFormatted(LWriteFileRef file) const {
    LStringLongTemplate<char> text;
    // Only the root's children are written, each at indent 0; the nameless root has no tag of its
    // own.
    for (LXMLElement::ConstElementIterator it(root); it.IsValid(); it.Next()) it.GetElement()->SaveToBuffer(text, 0);
    return file.Write(text.c_str(), text.GetLength()) == text.GetLength();
}
