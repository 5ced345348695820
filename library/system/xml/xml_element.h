#pragma once
// One node of an XML tree. An element has a name, attributes and children; a
// text node has text and no name; the root of a document has neither.
// Comments, CDATA sections and the document type are elements named "!--",
// "![CDATA[" and "!DOCTYPE" holding their raw content in one text child;
// processing instructions are elements named "?..." (the declaration is
// "?xml") holding their pseudo-attributes as attributes.

#include <cstddef>
#include <cstring>

#include "library/foundation/hash_table.h"
#include "library/foundation/list.h"
#include "library/foundation/string_long.h"
#include "library/system/xml/xml_loader.h"

class LXMLElement : public LListable {
public:
    // An empty node that keeps white space.
    LXMLElement();
    // A text node that takes ownership of text (allocated with new[]).
    LXMLElement(char* text, bool preserveWhiteSpace);
    // Parses the rest of a start tag whose name was read and ended by
    // terminator, then the element's content.
    LXMLElement(const char* name, char terminator, LXMLLoaderTemplate<char>& loader, bool preserveWhiteSpace);
    ~LXMLElement();

    // Deep copies: the white-space flag, the attributes, every child (in
    // order), the name and the text. A copy belongs to no list.
    LXMLElement(const LXMLElement& other);
    LXMLElement& operator=(const LXMLElement& other);

    void SetElementName(const char* name);
    const char* GetElementName() const { return name != nullptr ? name : ""; }
    bool IsElement() const { return name != nullptr; }

    // Sets or replaces.
    void SetAttribute(const char* attribute, const char* value) { attributes.SetString(attribute, value); }
    const char* GetAttribute(const char* attribute, const char* fallback) const {
        return attributes.GetParm(attribute, fallback);
    }

    // Takes ownership of the node, gives it this node's white-space flag and
    // appends it to the children.
    void AddElement(LXMLElement* node);
    // Appends a new element of that name, with this node's white-space flag
    // and nothing in it, and answers it.
    LXMLElement* AddElement(const char* childName);
    // Appends a text node holding a copy of text.
    void AddSimpleData(const char* text);
    // Makes this node a text node holding a copy of text; its name goes.
    void SetSimpleData(const char* text);
    bool IsSimpleData() const { return text != nullptr; }
    const char* GetSimpleData() const { return text != nullptr ? text : ""; }
    // The node's own text, else the text of a first child that is a text
    // node, else the empty text.
    const char* GetElementData() const;

    // The first child of that name (case-sensitive), or null.
    LXMLElement* GetElement(const char* childName);
    const LXMLElement* GetElement(const char* childName) const;

    // Typed values of children. A child's value is its own text, else the
    // text of its first child, else the empty text.
    //
    // The value of the first child of that name, cut at 259 bytes, into a
    // 260-byte buffer, or the default when there is no such child; answers
    // value.
    char* GetString(const char* childName, const char* defaultValue, char* value) const;
    // Replaces the content of the first child of that name by one text node
    // holding text; without such a child nothing changes.
    void SetString(const char* childName, const char* text);
    // The value read as a decimal number (strtol: "12ab" gives 12, "ab" 0);
    // the default when there is no such child.
    int GetInt(const char* childName, int defaultValue) const;
    void SetInt(const char* childName, int value);
    // "%f" (six decimals).
    void SetFloat(const char* childName, float value);
    // The value read by strtod; 0 when there is no such child.
    float GetFloat(const char* childName) const;
    // The default when there is no such child or its value is empty.
    float GetFloat(const char* childName, float defaultValue) const;
    // The child exists and has a name or a text.
    bool TestFieldExists(const char* childName) const;
    // Removes the first child of that name (a text node's name is empty) with
    // everything in it; the other children keep their places.
    void DeleteElement(const char* childName);

    // True keeps text runs as they are; false trims formatting characters
    // from both ends of each run and drops runs that end up empty.
    void PreserveWhiteSpace(bool preserve) { preserveWhiteSpace = preserve; }
    bool IsPreservingWhiteSpace() const { return preserveWhiteSpace; }

    // The free heap exceeds 20 times the file's size.
    bool IsEnoughMemToLoadFile(const char* path) const;

    // Parses content into the children, after those already there.
    void LoadData(LXMLLoaderTemplate<char>& loader);

    // Appends the node as formatted text, one tab of indent per level (below
    // 0: no indent and no line ends but those of closing tags and of text).
    // True when something was written.
    bool SaveToBuffer(LStringLongTemplate<char>& out, int indent) const;

    // Appends the node as XML on one line: no indent and no line breaks. False
    // only for an empty text node, which writes nothing.
    bool SaveToBufferNoFormatting(LStringLongTemplate<char>& out) const;

    class ElementIterator {
    public:
        explicit ElementIterator(LXMLElement& element) : it(element.children) {}
        bool IsValid() const { return it.IsValid(); }
        void Next() { it.Next(); }
        LXMLElement* GetElement() { return it.GetPtr(); }

    private:
        LListIterator<LXMLElement> it;
    };

    class ConstElementIterator {
    public:
        explicit ConstElementIterator(const LXMLElement& element) : it(element.children) {}
        bool IsValid() const { return it.IsValid(); }
        bool Next() { return it.Next(); }
        const LXMLElement* GetElement() const { return it.GetPtr(); }

    private:
        LListConstIterator<LXMLElement> it;
    };

    // Visits only the children of one name (case-sensitive). The name must
    // outlive the iterator.
    class ConstNamedElementIterator {
    public:
        ConstNamedElementIterator(const LXMLElement& element, const char* childName);
        bool IsValid() const { return it.IsValid(); }
        bool Next();
        const LXMLElement* GetElement() const { return it.GetPtr(); }

    private:
        void SkipOthers();

        LListConstIterator<LXMLElement> it;
        const char* childName;
    };

    // The same over children that may be changed.
    class NamedElementIterator {
    public:
        NamedElementIterator(LXMLElement& element, const char* childName);
        bool IsValid() const { return it.IsValid(); }
        bool Next();
        LXMLElement* GetElement() { return it.GetPtr(); }

    private:
        void SkipOthers();

        LListIterator<LXMLElement> it;
        const char* childName;
    };

    // The attributes in ascending byte order of their names.
    class AttributeIterator {
    public:
        explicit AttributeIterator(const LXMLElement& element) : it(element.attributes) {}
        bool IsValid() const { return it.IsValid(); }
        bool Next() { return it.Next(); }
        const char* GetAttributeName() const { return it.GetParm(); }
        const char* GetAttributeValue() const { return it.GetData(); }

    private:
        LHashTableTemplate<char>::ConstIterator it;
    };

private:
    bool HasName(const char* childName) const { return name != nullptr && strcmp(name, childName) == 0; }
    void LoadDeclaration(LXMLLoaderTemplate<char>& loader);
    // Answers false when the start tag ended the element (self-closing, or
    // no '>' before the end of the input).
    bool LoadAttributes(char terminator, LXMLLoaderTemplate<char>& loader);
    bool SaveElement(LStringLongTemplate<char>& out, int indent) const;
    bool SaveText(LStringLongTemplate<char>& out) const;
    bool SaveElementNoFormatting(LStringLongTemplate<char>& out) const;
    bool SaveTextNoFormatting(LStringLongTemplate<char>& out) const;
    void CopyFrom(const LXMLElement& other);

    bool preserveWhiteSpace = true;
    LHashTableTemplate<char> attributes;
    LList<LXMLElement> children;
    char* name = nullptr;
    char* text = nullptr;
};
