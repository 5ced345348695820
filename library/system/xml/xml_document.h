#pragma once
// An XML document: a tree of LXMLElement nodes loaded whole from a file and
// saved whole. The parser is tolerant: it keeps what it could build and
// records the first syntax error, with its line and column, in the caller's
// error buffer.

#include "library/system/files/file_ref.h"
#include "library/system/threads/process_interface.h"
#include "library/system/xml/xml_element.h"

class LXMLDocument {
public:
    LXMLDocument() = default;
    // Loads the file; the caller learns of problems from the error buffer
    // (260 bytes), which stays empty after a clean load.
    LXMLDocument(const char* path, char* error);

    LXMLDocument(const LXMLDocument&) = delete;
    LXMLDocument& operator=(const LXMLDocument&) = delete;

    // 0 done, 1 stopped, 2 failed (missing file, too little memory, file not
    // readable; the message is in error). A syntax error still gives 0: its
    // position and message are in error. The parsed nodes are appended after
    // any the document holds already.
    LProcessResult LoadFromFile(LProcessInterface& process, const char* path, char* error);
    void LoadFromFile(const char* path, char* error);

    // Writes every top-level node formatted, in one write; true when the file
    // took every byte.
    bool SaveToFileFormatted(LWriteFileRef file) const;

    // The nameless node whose children are the top-level nodes.
    LXMLElement& GetRootElement() { return root; }
    const LXMLElement& GetRootElement() const { return root; }

private:
    LXMLElement root;
};
