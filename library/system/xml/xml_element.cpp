/*
 * Builds, queries, copies and writes the XML node tree. Parsing is recursive descent: LoadData
 * reads content one character at a time and gathers text in a PendingText. For each start tag it
 * constructs a child whose constructor reads the attributes and then calls LoadData on itself, so
 * each nested element consumes input up to its own closing tag. ChildAppender puts new children
 * after any that were present before the parse. Writing has a formatted path with tab indents and
 * a one-line path, and each chooses between element and text by whether the node has a name.
 */
#include "library/system/xml/xml_element.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "library/foundation/string_helpers.h"
#include "library/foundation/string_parser.h"
#include "library/foundation/string_trim.h"
#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/system/files/file.h"
#include "library/system/info/memory_sizes.h"

namespace {

constexpr size_t kNameSize = 260;
constexpr size_t kFirstTextSize = 32;
constexpr int kLoadBytesPerFileByte = 20;
constexpr unsigned int kCharactersPerStopQuestion = 512;

const char kEndOfInputError[] =
    "(EOF) Element <%s> should be terminated with </%s>. Check you have terminated your element properly.";

// Every name and text a node owns comes from here or from PendingText, allocated with new[] to
// match the delete[] that frees it; n + 1 also copies the terminator.
char* CopyText(const char* text) {
    const size_t n = strlen(text);
    char* copy = new char[n + 1];
    memcpy(copy, text, n + 1);
    return copy;
}

bool IsOnlyWhiteSpace(const char* text) {
    for (; *text != 0; ++text) {
        if (!XMLIsWhiteSpace(*text)) return false;
    }
    return true;
}

// A run of text being gathered: starts at 32 bytes and doubles (or grows to
// the exact need when that is larger), always leaving room for the NUL.
class PendingText {
public:
    PendingText() = default;
    ~PendingText() { delete[] buffer; }
    PendingText(const PendingText&) = delete;
    PendingText& operator=(const PendingText&) = delete;

    void Add(char c) { Add(&c, 1); }

    // Example: a first Add of 40 bytes needs 41, more than the first 32, so the buffer gets 41;
    // one more byte needs 42 and doubles it to 82.
    void Add(const char* characters, size_t n) {
        if (n == 0) return;
        const size_t need = length + n + 1;
        if (need > capacity) Grow(need);
        memcpy(buffer + length, characters, n);
        length += n;
        buffer[length] = 0;
    }

    // Drops the last n characters (no more than there are).
    void DropLast(size_t n) {
        length = n < length ? length - n : 0;
        if (buffer != nullptr) buffer[length] = 0;
    }

    bool IsEmpty() const { return length == 0; }
    char* Get() { return buffer; }

    // Hands the buffer over (an empty text when nothing was gathered); the
    // run starts again empty.
    char* Release() {
        // Always hands out memory from new[], even for an empty run, so the taker can free it or
        // keep it in a node.
        char* released = buffer != nullptr ? buffer : CopyText("");
        buffer = nullptr;
        length = 0;
        capacity = 0;
        return released;
    }

private:
    void Grow(size_t need) {
        size_t grown = capacity == 0 ? kFirstTextSize : 2 * capacity;
        if (grown < need) grown = need;
        char* bigger = new char[grown];
        if (buffer != nullptr) memcpy(bigger, buffer, length + 1);
        delete[] buffer;
        buffer = bigger;
        capacity = grown;
    }

    char* buffer = nullptr;
    size_t length = 0;
    size_t capacity = 0;
};

// Appends to a list in constant time, starting after what it holds already.
class ChildAppender {
public:
    // Starting at the list's bottom keeps the children that were there before the parse ahead of
    // the new ones.
    explicit ChildAppender(LList<LXMLElement>& list) : list(list), last(list.GetBottom()) {}

    void Add(LXMLElement* node) {
        if (last == nullptr) {
            list.AddBottom(node);
        } else {
            LListIterator<LXMLElement> at(last);
            list.AddAfter(node, at);
        }
        last = node;
    }

private:
    LList<LXMLElement>& list;
    LXMLElement* last;
};

template <class W>
void AddIndent(W& writer, int indent) {
    for (int k = 0; k < indent; ++k) writer.AddChar('\t');
}

template <class W>
void AddAttribute(W& writer, const char* name, const char* value) {
    writer.AddChar(' ');
    writer.Add(name);
    writer.AddCharacters("=\"", 2);
    LHTMLEncodeToWriterSimple(writer, value);
    writer.AddChar('"');
}

}  // namespace

LXMLElement::LXMLElement() = default;

LXMLElement::LXMLElement(char* text, bool preserveWhiteSpace) : preserveWhiteSpace(preserveWhiteSpace), text(text) {}

LXMLElement::LXMLElement(const char* elementName, char terminator, LXMLLoaderTemplate<char>& loader,
                         bool preserveWhiteSpace)
    : preserveWhiteSpace(preserveWhiteSpace), name(CopyText(elementName)) {
    // "<?name?>": the '?' before '>' closes the instruction.
    const size_t length = strlen(name);
    // Example: "<?pi?>" reads the name "?pi?", cut here to "?pi"; the length check leaves a lone
    // "?" intact.
    if (name[0] == '?' && terminator == '>' && length > 1 && name[length - 1] == '?') name[length - 1] = 0;
    if (name[0] == '!') {
        LoadDeclaration(loader);
        return;
    }
    // A self-closing tag, or one cut off by the end of the input, has no content. A processing
    // instruction never has any, so LoadData runs only for ordinary open tags.
    if (!LoadAttributes(terminator, loader)) return;
    if (name[0] == '?') return;
    LoadData(loader);
}

LXMLElement::LXMLElement(const LXMLElement& other) : LListable() { CopyFrom(other); }

LXMLElement& LXMLElement::operator=(const LXMLElement& other) {
    if (&other == this) return *this;
    // Copied first: other may lie inside this node.
    LXMLElement copy(other);
    // The table cannot be emptied in place; it is made anew.
    std::destroy_at(&attributes);
    std::construct_at(&attributes);
    children.Clear();
    delete[] name;
    delete[] text;
    name = nullptr;
    text = nullptr;
    CopyFrom(copy);
    return *this;
}

// Into an empty node.
void LXMLElement::CopyFrom(const LXMLElement& other) {
    preserveWhiteSpace = other.preserveWhiteSpace;
    for (AttributeIterator it(other); it.IsValid(); it.Next()) {
        attributes.SetString(it.GetAttributeName(), it.GetAttributeValue());
    }
    LListCopy(children, other.children);
    name = other.name != nullptr ? CopyText(other.name) : nullptr;
    text = other.text != nullptr ? CopyText(other.text) : nullptr;
}

LXMLElement::~LXMLElement() {
    children.Clear();
    delete[] name;
    delete[] text;
}

void LXMLElement::SetElementName(const char* elementName) {
    // The copy is made before the old name is freed, so the node's own current name can be passed
    // in.
    char* copy = CopyText(elementName);
    delete[] name;
    name = copy;
}

void LXMLElement::AddElement(LXMLElement* node) {
    // The child's own flag is overwritten: a child added this way always follows its parent's
    // white-space setting.
    node->preserveWhiteSpace = preserveWhiteSpace;
    children.AddBottom(node);
}

LXMLElement* LXMLElement::AddElement(const char* childName) {
    auto* child = new LXMLElement;
    child->SetElementName(childName);
    AddElement(child);
    return child;
}

void LXMLElement::AddSimpleData(const char* data) { AddElement(new LXMLElement(CopyText(data), preserveWhiteSpace)); }

void LXMLElement::SetSimpleData(const char* data) {
    // Freeing the name makes IsElement false, so the node is written as text; any children stay in
    // the list.
    char* copy = CopyText(data);
    delete[] text;
    text = copy;
    delete[] name;
    name = nullptr;
}

const char* LXMLElement::GetElementData() const {
    if (text != nullptr) return text;
    const LXMLElement* first = children.GetTop();
    // An element whose first child is another element gives the empty text, even when a later
    // child is text.
    if (first != nullptr && first->IsSimpleData()) return first->text;
    return "";
}

LXMLElement* LXMLElement::GetElement(const char* childName) {
    for (LListIterator<LXMLElement> it(children); it.IsValid(); it.Next()) {
        if (it->HasName(childName)) return it.GetPtr();
    }
    return nullptr;
}

const LXMLElement* LXMLElement::GetElement(const char* childName) const {
    for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) {
        if (it->HasName(childName)) return it.GetPtr();
    }
    return nullptr;
}

char* LXMLElement::GetString(const char* childName, const char* defaultValue, char* value) const {
    const LXMLElement* child = GetElement(childName);
    const char* found = child != nullptr ? child->GetElementData() : defaultValue;
    // Skipped when the caller passed its own buffer as the default, which would otherwise be
    // copied onto itself.
    if (found != value) tlstrcpy(value, found);
    return value;
}

void LXMLElement::SetString(const char* childName, const char* data) {
    LXMLElement* child = GetElement(childName);
    if (child == nullptr) return;
    // The text is copied first: it may lie inside the content it replaces.
    char* copy = CopyText(data);
    child->children.Clear();
    child->AddElement(new LXMLElement(copy, child->preserveWhiteSpace));
}

int LXMLElement::GetInt(const char* childName, int defaultValue) const {
    const LXMLElement* child = GetElement(childName);
    if (child == nullptr) return defaultValue;
    return static_cast<int>(strtol(child->GetElementData(), nullptr, 10));
}

void LXMLElement::SetInt(const char* childName, int value) {
    char data[32];
    snprintf(data, sizeof data, "%d", value);
    SetString(childName, data);
}

void LXMLElement::SetFloat(const char* childName, float value) {
    char data[64];
    snprintf(data, sizeof data, "%f", static_cast<double>(value));
    SetString(childName, data);
}

float LXMLElement::GetFloat(const char* childName) const {
    const LXMLElement* child = GetElement(childName);
    if (child == nullptr) return 0;
    return static_cast<float>(strtod(child->GetElementData(), nullptr));
}

float LXMLElement::GetFloat(const char* childName, float defaultValue) const {
    const LXMLElement* child = GetElement(childName);
    // An empty value falls back to the default here, whereas the one-argument form gives 0 from
    // strtod.
    if (child == nullptr || child->GetElementData()[0] == 0) return defaultValue;
    return static_cast<float>(strtod(child->GetElementData(), nullptr));
}

bool LXMLElement::TestFieldExists(const char* childName) const {
    const LXMLElement* child = GetElement(childName);
    return child != nullptr && (child->name != nullptr || child->text != nullptr);
}

void LXMLElement::DeleteElement(const char* childName) {
    for (LListDeleteIterator<LXMLElement> it(children); it.IsValid(); it.Next()) {
        if (strcmp(it->GetElementName(), childName) != 0) continue;
        it.Delete();
        return;
    }
}

bool LXMLElement::IsEnoughMemToLoadFile(const char* path) const {
    // A free heap size of 0 or less counts as no room.
    const int64_t freeHeap = LMemoryGetFreeHeapSize();
    if (freeHeap <= 0) return false;
    const uint64_t size = LFile::GetFileSizeBytes(path);
    // Guards the multiplication: a size above UINT64_MAX / 20 would wrap, so it is refused.
    // Example: a 10 MB file passes only with more than 200 MB free.
    if (size > UINT64_MAX / kLoadBytesPerFileByte) return false;
    return static_cast<uint64_t>(freeHeap) > size * kLoadBytesPerFileByte;
}

// Comments, CDATA sections and the document type: raw text up to their end
// mark, kept as one text child. Other declarations have no end mark and take
// the rest of the input.
void LXMLElement::LoadDeclaration(LXMLLoaderTemplate<char>& loader) {
    const bool isComment = strcmp(name, "!--") == 0;
    const bool isCData = strcmp(name, "![CDATA[") == 0;
    const bool isDocType = strcmp(name, "!DOCTYPE") == 0;
    const char* endMark = isComment ? "-->" : isCData ? "]]>" : nullptr;
    PendingText content;
    // Holds the last three characters read, for comparison with the end mark; the fourth byte
    // stays 0 as the terminator.
    char window[4] = {0, 0, 0, 0};
    bool inBrackets = false;
    for (;;) {
        const char c = loader.GetChar();
        if (c == 0) {
            loader.SetErrorF(kEndOfInputError, name, name);
            break;
        }
        if (isDocType) {
            // Inside brackets a '>' does not end the document type, so an internal subset is kept
            // whole; the final '>' is not stored.
            if (inBrackets) {
                inBrackets = c != ']';
            } else if (c == '[') {
                inBrackets = true;
            } else if (c == '>') {
                break;
            }
            content.Add(c);
            continue;
        }
        window[0] = window[1];
        window[1] = window[2];
        window[2] = c;
        if (endMark != nullptr && strcmp(window, endMark) == 0) {
            // The first two characters of the mark were stored before the third completed it.
            // Example: "a-->" stores a, - and -, then '>' matches and two are dropped, leaving
            // "a".
            content.DropLast(2);
            break;
        }
        content.Add(c);
    }
    // The content becomes one text child with this node's flag, even when it is empty, and it is
    // never trimmed.
    children.AddBottom(new LXMLElement(content.Release(), preserveWhiteSpace));
}

bool LXMLElement::LoadAttributes(char terminator, LXMLLoaderTemplate<char>& loader) {
    const bool isInstruction = name[0] == '?';
    bool selfClosing = false;
    // c is the character that ended the previous name or value. The loop runs until a '>' or the
    // end of the input, and a '/' seen on the way marks the tag self-closing.
    char c = terminator;
    for (;;) {
        if (c == '/') selfClosing = true;
        if (c == '>') break;
        if (c == 0) {
            loader.SetErrorF("Tag <%s> does not have a closing '>'", name);
            return false;
        }
        char attribute[kNameSize];
        c = XMLLoadTag(loader, attribute);
        // Allows white space before '=', as in name = "v", by taking the '=' here.
        if (c == ' ' && loader.PeekChar() == '=') {
            loader.GetChar();
            c = '=';
        }
        LStringLongTemplate<char> value;
        if (c == '=') {
            c = XMLLoadAttribute(loader, value);
            // "?>" ends a processing instruction: its '?' is no part of the value.
            if (c == '>' && isInstruction && value.GetLength() > 0 && value.c_str()[value.GetLength() - 1] == '?') {
                value.SetLength(value.GetLength() - 1);
            }
        } else if (c == '>' && isInstruction) {
            // Likewise after a last name without a value, as in "<?xml version='1.0' ?>".
            const size_t n = strlen(attribute);
            if (n > 0 && attribute[n - 1] == '?') attribute[n - 1] = 0;
        }
        // Example: "<?xml version='1.0' ?>" leaves a name of "?", which the step above empties, so
        // it is skipped here.
        if (attribute[0] == 0) continue;
        // Any xml:space attribute, whatever its value and in any letter case, turns white-space
        // keeping on for this element and its children parsed from here on, and is not stored.
        if (strcasecmp(attribute, "xml:space") == 0) {
            preserveWhiteSpace = true;
            continue;
        }
        attributes.SetString(attribute, value.c_str());
    }
    return !selfClosing;
}

void LXMLElement::LoadData(LXMLLoaderTemplate<char>& loader) {
    PendingText pending;
    ChildAppender appender(children);
    // Ends the pending run of text: trimmed unless white space is kept, and
    // dropped when nothing is left.
    auto closeText = [&]() {
        // Called before each child element and at the end, so text on either side of a child
        // becomes a separate text node.
        if (pending.IsEmpty()) return;
        if (!preserveWhiteSpace) {
            LStringTrimFormatting(pending.Get());
            if (pending.Get()[0] == 0) {
                // A run trimmed to nothing leaves no node at all.
                delete[] pending.Release();
                return;
            }
        }
        appender.Add(new LXMLElement(pending.Release(), preserveWhiteSpace));
    };

    unsigned int count = 0;
    for (;;) {
        // The loader is asked about stopping once per 512 passes, on the 512th, the 1024th and so
        // on; a stop ends the parse and keeps what was built.
        if (++count % kCharactersPerStopQuestion == 0 && loader.IsToStop()) break;
        const char c = loader.GetChar();
        if (c == 0) {
            // Running out of input inside a named element is an error; for the nameless root it is
            // the normal end of the document.
            if (IsElement()) loader.SetErrorF(kEndOfInputError, name, name);
            break;
        }
        if (c == '&') {
            char decoded[4];
            // The decoded entity is appended as the number of bytes XMLAmpChar reports; Add
            // ignores a count of 0.
            pending.Add(decoded, XMLAmpChar(loader, decoded));
            continue;
        }
        if (c != '<') {
            pending.Add(c);
            continue;
        }
        char tag[kNameSize];
        const char end = XMLLoadTag(loader, tag);
        // A start tag: the pending text is closed first so that node order matches the input. The
        // child's constructor then parses the whole child, through its closing tag if it has one,
        // before control returns here.
        if (tag[0] != 0) {
            closeText();
            if (!loader.EnterElement()) break;
            appender.Add(new LXMLElement(tag, end, loader, preserveWhiteSpace));
            loader.LeaveElement();
            if (loader.IsAborted()) break;
            continue;
        }
        // An empty name not followed by '/' is a stray '<', as in "a < b".
        if (end != '/') {
            loader.SetError("Misplaced < without name. Use &lt; instead of < if appropriate.");
            break;
        }
        char closing[kNameSize];
        const char closingEnd = XMLLoadTag(loader, closing);
        // A closing tag always ends this element, matched or not: a mismatch, or a closing tag at
        // the root, records an error but still breaks out.
        if (!IsElement()) {
            loader.SetErrorF("Misplaced </%s> which does not match a <%s>.", closing, closing);
        } else if (strcmp(closing, name) != 0) {
            loader.SetErrorF(
                "Element <%s> should be terminated with </%s>, was with %s. Check you have terminated your element "
                "properly.",
                name, name, closing);
        }
        // When the closing name ended on something other than '>', as in "</a >", the rest up to
        // '>' is skipped so that the parent resumes after the tag.
        if (closingEnd != '>' && closingEnd != 0) {
            char skipped;
            do {
                skipped = loader.GetChar();
            } while (skipped != 0 && skipped != '>');
        }
        break;
    }
    closeText();
}

// A named node is written as an element, otherwise as text; a document root, with neither name nor
// text, writes nothing.
bool LXMLElement::SaveToBuffer(LStringLongTemplate<char>& out, int indent) const {
    if (name != nullptr) return SaveElement(out, indent);
    return SaveText(out);
}

bool LXMLElement::SaveElement(LStringLongTemplate<char>& out, int indent) const {
    LStringLongTemplateAppender<char> writer(out);
    AddIndent(writer, indent);
    writer.AddChar('<');
    writer.Add(name);

    // Raw content is written unencoded, followed by the end mark for its kind; a document type or
    // other declaration ends with a plain '>'.
    if (name[0] == '!') {
        for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) writer.Add(it->GetSimpleData());
        if (strcmp(name, "!--") == 0) {
            writer.Add("-->");
        } else if (strcasecmp(name, "![CDATA[") == 0) {
            writer.Add("]]>");
        } else {
            writer.AddChar('>');
        }
        if (indent >= 0) writer.AddChar('\n');
        return true;
    }

    const bool isDeclaration = strcmp(name, "?xml") == 0;
    // The declaration's version goes first; otherwise the sorted attribute order would put
    // encoding="..." before version="...".
    if (isDeclaration) {
        const char* version = GetAttribute("version", "");
        if (version[0] != 0) AddAttribute(writer, "version", version);
    }
    for (AttributeIterator it(*this); it.IsValid(); it.Next()) {
        if (isDeclaration && strcmp(it.GetAttributeName(), "version") == 0) continue;
        AddAttribute(writer, it.GetAttributeName(), it.GetAttributeValue());
    }

    bool hasContent = false;
    bool isBlock = false;
    // One element child makes a block laid out on its own lines, while text alone stays inline.
    // The scan stops at the first element because the answer is then fixed.
    for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) {
        if (it->IsElement()) {
            hasContent = isBlock = true;
            break;
        }
        if (it->IsSimpleData() && !IsOnlyWhiteSpace(it->text)) hasContent = true;
    }
    // Children that are only white space count as nothing: <a> </a> is written <a/>, and an
    // instruction is closed with ?>.
    if (!hasContent) {
        writer.Add(name[0] == '?' ? "?>\n" : "/>\n");
        return true;
    }

    writer.AddChar('>');
    if (isBlock && indent >= 0) writer.AddChar('\n');
    // Below 0 the indent stays -1 at every depth, so no tabs are written anywhere under this node.
    const int childIndent = indent < 0 ? -1 : indent + 1;
    for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) it->SaveToBuffer(out, childIndent);
    // Only a block gets an indented closing tag; inline text keeps <a>text</a> on one line.
    if (isBlock) AddIndent(writer, indent);
    writer.AddCharacters("</", 2);
    writer.Add(name);
    writer.AddCharacters(">\n", 2);
    return true;
}

// Line by line, each line end written as LF.
bool LXMLElement::SaveText(LStringLongTemplate<char>& out) const {
    // Null or white-space-only text writes nothing and answers false, which keeps formatting gaps
    // out of the output.
    if (text == nullptr || IsOnlyWhiteSpace(text)) return false;
    LStringLongTemplateAppender<char> writer(out);
    LStringParserTemplate<char> parser(text);
    LStringLongTemplate<char> line;
    while (!parser.IsEnd()) {
        parser.GetToEndOfLine(line);
        LHTMLEncodeToWriterSimple(writer, line.c_str());
        if (!parser.IsEndOfLine()) continue;
        writer.AddChar('\n');
        parser.SkipEndOfLine();
    }
    return true;
}

bool LXMLElement::SaveToBufferNoFormatting(LStringLongTemplate<char>& out) const {
    if (name != nullptr) return SaveElementNoFormatting(out);
    return SaveTextNoFormatting(out);
}

bool LXMLElement::SaveElementNoFormatting(LStringLongTemplate<char>& out) const {
    LStringLongTemplateAppender<char> writer(out);
    writer.AddChar('<');
    writer.Add(name);

    // Comments, CDATA sections and declarations hold raw text.
    if (name[0] == '!') {
        for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) writer.Add(it->GetSimpleData());
        if (strcmp(name, "!--") == 0) {
            writer.Add("-->");
        } else if (strcasecmp(name, "![CDATA[") == 0) {
            writer.Add("]]>");
        } else {
            writer.AddChar('>');
        }
        return true;
    }

    const bool isDeclaration = strcmp(name, "?xml") == 0;
    if (isDeclaration) {
        const char* version = GetAttribute("version", "");
        if (version[0] != 0) AddAttribute(writer, "version", version);
    }
    for (AttributeIterator it(*this); it.IsValid(); it.Next()) {
        if (isDeclaration && strcasecmp(it.GetAttributeName(), "version") == 0) continue;
        AddAttribute(writer, it.GetAttributeName(), it.GetAttributeValue());
    }

    bool hasContent = false;
    // Unlike the formatted path, any non-empty text counts, white space included, so <a> </a>
    // keeps its content here.
    for (LListConstIterator<LXMLElement> it(children); it.IsValid() && !hasContent; it.Next()) {
        hasContent = it->IsElement() || (it->text != nullptr && it->text[0] != 0);
    }
    if (!hasContent) {
        writer.Add(name[0] == '?' ? "?>" : "/>");
        return true;
    }
    writer.AddChar('>');
    for (LListConstIterator<LXMLElement> it(children); it.IsValid(); it.Next()) it->SaveToBufferNoFormatting(out);
    writer.AddCharacters("</", 2);
    writer.Add(name);
    writer.AddChar('>');
    return true;
}

bool LXMLElement::SaveTextNoFormatting(LStringLongTemplate<char>& out) const {
    const char* data = text;
    // Without text of its own, a nameless node such as a document root writes its first child's
    // text; a null or empty text writes nothing.
    if (data == nullptr) {
        const LXMLElement* first = children.GetTop();
        data = first != nullptr ? first->text : nullptr;
    }
    if (data == nullptr || data[0] == 0) return false;
    LStringLongTemplateAppender<char> writer(out);
    LHTMLEncodeToWriterSimple(writer, data);
    return true;
}

LXMLElement::NamedElementIterator::NamedElementIterator(LXMLElement& element, const char* childName)
    : it(element.children), childName(childName) {
    // Moves to the first matching child at once, so the iterator is never valid on a child of
    // another name; text nodes never match because HasName needs a name.
    SkipOthers();
}

bool LXMLElement::NamedElementIterator::Next() {
    it.Next();
    SkipOthers();
    return it.IsValid();
}

void LXMLElement::NamedElementIterator::SkipOthers() {
    while (it.IsValid() && !it->HasName(childName)) it.Next();
}

LXMLElement::ConstNamedElementIterator::ConstNamedElementIterator(const LXMLElement& element, const char* childName)
    : it(element.children), childName(childName) {
    SkipOthers();
}

bool LXMLElement::ConstNamedElementIterator::Next() {
    it.Next();
    SkipOthers();
    return it.IsValid();
}

void LXMLElement::ConstNamedElementIterator::SkipOthers() {
    while (it.IsValid() && !it->HasName(childName)) it.Next();
}
