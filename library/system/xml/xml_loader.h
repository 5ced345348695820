#pragma once
// The reading side of the XML parser: a cursor over a whole UTF-8 text that
// counts lines and columns, records the first error with its position, and
// the token readers for names, attribute values and entities. The tree is
// built by LXMLElement (xml_element.h) on top of these.

#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/system/threads/process_interface.h"

template <class T>
class LXMLLoaderTemplate;

template <>
class LXMLLoaderTemplate<char> {
public:
    // Elements nested deeper than this are refused with an error and end the
    // parse, so that a hostile file cannot exhaust the stack.
    static constexpr int kMaxDepth = 256;
    // Size of the caller's error buffer.
    static constexpr size_t kErrorSize = 260;

    // Empties the error buffer (260 bytes, the caller's) and starts at line
    // 1, column 1. The text must stay alive and unchanged while it is read.
    LXMLLoaderTemplate(const char* text, char* error, LProcessInterface& process);
    // Without a progress interface: never asked to stop.
    LXMLLoaderTemplate(const char* text, char* error);

    LXMLLoaderTemplate(const LXMLLoaderTemplate&) = delete;
    LXMLLoaderTemplate& operator=(const LXMLLoaderTemplate&) = delete;

    // The next character, 0 at the end (where it stays). CR, LF, CR LF and
    // LF CR each come back as one LF and start a new line.
    char GetChar();
    char PeekChar() const { return *position; }

    // Records "Ln %d, Col %d: " and the message at the current position,
    // unless an error was recorded already.
    void SetError(const char* message);
    // Forms the message with the library's printf first (cut at 779).
    void SetErrorF(const char* format, ...);
    bool HasError() const { return error[0] != 0; }

    bool IsToStop();

    int GetLine() const { return line; }
    int GetColumn() const { return column; }

    // Nesting bookkeeping for the element parser: EnterElement refuses (with
    // the error recorded and the parse aborted) when the limit is reached.
    bool EnterElement();
    void LeaveElement() { --depth; }
    // Set once the parse must end at every level.
    bool IsAborted() const { return aborted; }

private:
    char* error;
    const char* position;
    int line = 1;
    int column = 1;
    LProcessInterface* process;
    int depth = 0;
    bool aborted = false;
};

// The name of a tag or an attribute into a 260-byte buffer (at most 259
// characters kept, the rest read and dropped); answers the character that
// ended it: 0, tab, LF, space, '/', '=' or '>' outside quotes, or the last
// character of "!--", "!DOCTYPE" and "![CDATA[", which end the name on
// their own. Quotes group characters and are not kept; '&' decodes an entity.
char XMLLoadTag(LXMLLoaderTemplate<char>& loader, char* name);

// An attribute value, appended to value: one leading space is passed over,
// then characters up to 0, or tab, LF, space, '/', '=' or '>' outside quotes;
// answers that character.
char XMLLoadAttribute(LXMLLoaderTemplate<char>& loader, LStringLongTemplate<char>& value);

// Decodes one entity after its '&' into out (at least 4 bytes, terminated)
// and answers the bytes written. A reference that does not end in ';' within
// 23 characters records an error and gives the empty text.
size_t XMLAmpChar(LXMLLoaderTemplate<char>& loader, char* out);
