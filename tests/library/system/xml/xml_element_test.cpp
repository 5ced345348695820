/*
 * Exercises LXMLElement, which serves both as the root of a parsed tree and as each of its nodes.
 * Element nodes have a name, attributes kept in byte order of name, and children; text nodes hold
 * only text. LXMLLoaderTemplate feeds a string to LoadData, which appends the parsed nodes to the
 * root and writes the first syntax error, with its line and column, into a caller buffer. It can
 * also ask a process object whether to stop. Dump and Save turn a tree back into compact text or
 * XML so each check compares one string.
 */
#include "library/system/xml/xml_element.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A parsed text: the root of the nodes and the first error.
struct Parsed {
    LXMLElement root;
    // Receives the first error message; on clean input the loader leaves it empty.
    char error[260];
};

// The result is returned through a pointer so neither the root nor the buffer the loader wrote
// into is copied. The white-space flag is set on the root before loading, since it decides whether
// white-space-only text is kept.
std::unique_ptr<Parsed> Parse(const std::string& text, bool preserveWhiteSpace = true) {
    auto parsed = std::make_unique<Parsed>();
    parsed->root.PreserveWhiteSpace(preserveWhiteSpace);
    LXMLLoaderTemplate<char> loader(text.c_str(), parsed->error);
    parsed->root.LoadData(loader);
    return parsed;
}

// A compact picture of a tree: name{attributes}(children) for elements,
// "text" for text nodes.
std::string Dump(const LXMLElement& node);

// Children are joined with commas and no trailing one, for example b("x"),b("y").
std::string DumpChildren(const LXMLElement& node) {
    std::string out;
    for (LXMLElement::ConstElementIterator it(node); it.IsValid(); it.Next()) {
        if (!out.empty()) out += ',';
        out += Dump(*it.GetElement());
    }
    return out;
}

std::string Dump(const LXMLElement& node) {
    // A text node is shown as its text in double quotes, with no escaping.
    if (!node.IsElement()) return '"' + std::string(node.GetSimpleData()) + '"';
    std::string out = node.GetElementName();
    std::string attributes;
    // Attributes come out in the element's own order, which is by name, so <a z="1" a="2"/> dumps
    // as a{a=2,z=1}().
    for (LXMLElement::AttributeIterator it(node); it.IsValid(); it.Next()) {
        if (!attributes.empty()) attributes += ',';
        attributes += std::string(it.GetAttributeName()) + '=' + it.GetAttributeValue();
    }
    if (!attributes.empty()) out += '{' + attributes + '}';
    return out + '(' + DumpChildren(node) + ')';
}

// The indent goes unchanged to each top-level node; a negative value turns off the tabs.
std::string Save(const LXMLElement& root, int indent = 0) {
    LStringLongTemplate<char> out;
    for (LXMLElement::ConstElementIterator it(root); it.IsValid(); it.Next()) it.GetElement()->SaveToBuffer(out, indent);
    return out.c_str();
}

// Callers pass the result straight to AddElement or AddBottom and do not delete it themselves.
LXMLElement* NewElement(const char* name) {
    auto* element = new LXMLElement;
    element->SetElementName(name);
    return element;
}

TEST(XMLElement, ParsesTrees) {
    struct Case {
        const char* text;
        const char* tree;
    };
    // A repeated attribute keeps its last value. With two spaces before '=', b is taken with an
    // empty value and "v" is not kept. xml:space is consumed in any letter case and never listed.
    // Comments, CDATA and DOCTYPE become elements named "!--", "![CDATA[" and "!DOCTYPE", each
    // holding its inner text as one text child. A processing instruction keeps its '?' in the
    // element name.
    const Case cases[] = {
        {"<a b=\"1\" c='2'>x</a>", "a{b=1,c=2}(\"x\")"},
        {"<a/>", "a()"},
        {"<a />", "a()"},
        {"<a></a>", "a()"},
        {"<a><b>x</b><b>y</b></a>", "a(b(\"x\"),b(\"y\"))"},
        {"<a z=\"1\" a=\"2\"/>", "a{a=2,z=1}()"},
        {"<a b=\"1\" b=\"2\"/>", "a{b=2}()"},
        {"<a b=\"x>y\"/>", "a{b=x>y}()"},
        {"<a b=\"x\n y\"/>", "a{b=x\n y}()"},
        {"<a b/>", "a{b=}()"},
        // At most one space on each side of '=' is allowed.
        {"<a b =\"v\"/>", "a{b=v}()"},
        {"<a b= \"v\"/>", "a{b=v}()"},
        {"<a b = \"v\"/>", "a{b=v}()"},
        {"<a b  =\"v\"/>", "a{b=}()"},
        // An unquoted value ends at '/': x/y is x, a self-closing mark and y.
        {"<a v=x/y>t", "a{v=x,y=}(),\"t\""},
        {"<a v=x>t</a>", "a{v=x}(\"t\")"},
        {"<a\tb=\"1\"\r\nc=\"2\">x</a>", "a{b=1,c=2}(\"x\")"},
        {"<a xml:space=\"preserve\"/>", "a()"},
        {"<a XML:Space=\"default\"/>", "a()"},
        {"<a>&lt;&#65;&#x42;&nbsp;&gt;</a>", "a(\"<AB&>\")"},
        {"<a>x& y</a>", "a(\"xy\")"},
        {"<a>\xc3\xa9</a>", "a(\"\xc3\xa9\")"},
        {"<a>1\r\n2</a>", "a(\"1\n2\")"},
        {"hello<a/>world", "\"hello\",a(),\"world\""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "?xml{encoding=UTF-8,version=1.0}()"},
        {"<?xml version=\"1.0\" ?>", "?xml{version=1.0}()"},
        {"<?pi?>", "?pi()"},
        {"<a b=x?>", "a{b=x?}()"},  // the '?' ends a value only in an instruction
        {"<?pi b=x?>", "?pi{b=x}()"},
        {"<!-- hi there -->", "!--(\" hi there \")"},
        {"<!---->", "!--(\"\")"},
        {"<!-- a -- b -->", "!--(\" a -- b \")"},
        {"<a><![CDATA[x<y&z]]></a>", "a(![CDATA[(\"x<y&z\"))"},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]><r/>", "!DOCTYPE(\" r [<!ELEMENT r ANY>]\"),r()"},
        {"<!DOCTYPE r><r/>", "!DOCTYPE(\" r\"),r()"},
        {"<\"a b\"/>", "a b()"},
    };
    // Only the root's children are compared, since the root itself has no name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Parse(c.text);
        EXPECT_EQ(DumpChildren(parsed->root), c.tree);
    }
}

TEST(XMLElement, CleanTextsRecordNoError) {
    // The empty text is included: parsing nothing records nothing.
    const char* texts[] = {
        "<a b=\"1\">x</a>",
        "<?xml version=\"1.0\"?>\n<r>\n\t<s v=\"&amp;\"/>\n</r>\n",
        "<!-- c --><r><![CDATA[<]]></r>",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(Parse(text)->error, "");
    }
}

TEST(XMLElement, SyntaxErrorsAreRecordedWithTheirPosition) {
    struct Case {
        std::string text;
        std::string error;
        std::string tree;  // what the parser kept
    };
    // Columns are 1-based and point where the problem was found, or one past the end: "<a>text" is
    // seven characters, so the end-of-text error is at column 8. A stray closing tag such as </b>
    // ends the parse, while an element closed by the wrong tag is closed and parsing goes on.
    const Case cases[] = {
        {"<a>x& y</a>",
         "Ln 1, Col 7: Strings starting with an ampersand (&) must end with a semicolon (;). Either replace the '&' "
         "with '&amp;' or add a ';' at the end of the control string.",
         "a(\"xy\")"},
        {"<a>text",
         "Ln 1, Col 8: (EOF) Element <a> should be terminated with </a>. Check you have terminated your element "
         "properly.",
         "a(\"text\")"},
        {"<!-- x",
         "Ln 1, Col 7: (EOF) Element <!--> should be terminated with </!-->. Check you have terminated your element "
         "properly.",
         "!--(\" x\")"},
        {"<!ELEMENT r ANY><r/>",
         "Ln 1, Col 21: (EOF) Element <!ELEMENT> should be terminated with </!ELEMENT>. Check you have terminated "
         "your element properly.",
         "!ELEMENT(\"r ANY><r/>\")"},
        {"<a b=\"1\"", "Ln 1, Col 9: Tag <a> does not have a closing '>'", "a{b=1}()"},
        {"<a/></b><c/>", "Ln 1, Col 9: Misplaced </b> which does not match a <b>.", "a()"},
        {"<a/></b junk><c/>", "Ln 1, Col 9: Misplaced </b> which does not match a <b>.", "a()"},
        {"<a><b></a><c/></a>",
         "Ln 1, Col 11: Element <b> should be terminated with </b>, was with a. Check you have terminated your "
         "element properly.",
         "a(b(),c())"},
        // The element ends there; what follows is read at the level above.
        {"<a>< b</a>", "Ln 1, Col 6: Misplaced < without name. Use &lt; instead of < if appropriate.", "a(),\"b\""},
        {"<a>x<>y</a>", "Ln 1, Col 7: Misplaced < without name. Use &lt; instead of < if appropriate.",
         "a(\"x\"),\"y\""},
        {"x<", "Ln 1, Col 3: Misplaced < without name. Use &lt; instead of < if appropriate.", "\"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Parse(c.text);
        EXPECT_EQ(std::string(parsed->error), c.error);
        EXPECT_EQ(DumpChildren(parsed->root), c.tree);
    }
}

TEST(XMLElement, ErrorPositionsCountEveryKindOfLineEndOnce) {
    for (const char* end : {"\r\n", "\n\r", "\r", "\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        // Each text puts "x& y" on the third line with y as its fourth character, where the error
        // is reported; this holds only if every two-character line end counts as one line.
        const std::string text = std::string("<a>") + end + "<b>" + end + "x& y</b></a>";
        EXPECT_EQ(std::string(Parse(text)->error).substr(0, 13), "Ln 3, Col 4: ");
    }
}

TEST(XMLElement, WhiteSpaceFlagDecidesWhetherTextIsTrimmed) {
    struct Case {
        const char* text;
        bool preserve;
        const char* tree;
    };
    // With the flag off, white-space-only text is dropped and the line ends and tab around " x "
    // are removed. An element carrying xml:space, even with the value "x", keeps its own text as
    // written.
    const Case cases[] = {
        {"<a>\n\t x \n<b/>\n</a>", true, "a(\"\n\t x \n\",b(),\"\n\")"},
        {"<a>\n\t x \n<b/>\n</a>", false, "a(\" x \",b())"},
        {"<a xml:space=\"preserve\">\n x\n</a>", false, "a(\"\n x\n\")"},
        {"<a><b xml:space=\"x\">\n</b>\n</a>", false, "a(b(\"\n\"))"},
        {"\n<a/>\n", false, "a()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DumpChildren(Parse(c.text, c.preserve)->root), c.tree);
    }
}

TEST(XMLElement, RoundTrips) {
    struct Case {
        const char* text;
        const char* saved;
        bool stable = true;  // writing what was written changes nothing
    };
    // The saved text puts each element on its own line with tab indentation, writes childless
    // elements as <a/> and orders attributes by name. It escapes quotes, ampersands and angle
    // brackets but not apostrophes, and turns every kind of line end into LF. The ?xml declaration
    // puts version first.
    const Case cases[] = {
        {"<a b=\"1\">x</a>", "<a b=\"1\">x</a>\n"},
        {"<a></a>", "<a/>\n"},
        {"<a/>", "<a/>\n"},
        {"<a>  \n </a>", "<a/>\n"},
        {"<a z=\"1\" a=\"2\"/>", "<a a=\"2\" z=\"1\"/>\n"},
        {"<a b=\"&quot;&amp;&lt;&gt;'\"/>", "<a b=\"&quot;&amp;&lt;&gt;'\"/>\n"},
        {"<a b='say \"hi\"'/>", "<a b=\"say &quot;hi&quot;\"/>\n"},
        {"<a>1 &lt; 2 &amp;&amp; 3 &gt; 2 's</a>", "<a>1 &lt; 2 &amp;&amp; 3 &gt; 2 's</a>\n"},
        {"<a>x\r\ny\n\rz\rw</a>", "<a>x\ny\nz\nw</a>\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>\n"},
        {"<?xml encoding=\"UTF-8\" version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"},
        {"<?xml version=\"1.0\" standalone=\"yes\" ?>", "<?xml version=\"1.0\" standalone=\"yes\"?>\n"},
        {"<?xml-stylesheet href=\"a.css\"?>", "<?xml-stylesheet href=\"a.css\"?>\n"},
        // A '?' ending a value belongs to the value outside instructions.
        {"<a href=\"x?\">t</a>", "<a href=\"x?\">t</a>\n"},
        {"<a href=\"x?\"/>", "<a href=\"x?\"/>\n"},
        {"<a q=\"??\" r=\"?\"></a>", "<a q=\"??\" r=\"?\"/>\n"},
        {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>\n"},
        {"<!-- c  d --><r/>", "<!-- c  d -->\n<r/>\n"},
        {"<r><![CDATA[a<b&c]]></r>", "<r>\n\t<![CDATA[a<b&c]]>\n</r>\n"},
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r/>", "<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r/>\n"},
        {"<r>\n  <a>1</a>\n  <b/>\n</r>", "<r>\n\t<a>1</a>\n\t<b/>\n</r>\n"},
        {"<a><b><c/></b></a>", "<a>\n\t<b>\n\t\t<c/>\n\t</b>\n</a>\n"},
        // Mixed text keeps the line ends it was written with, so it grows.
        {"<r>text<a/>more</r>", "<r>\ntext\t<a/>\nmore</r>\n", false},
        {"<S><n value=\"v\"/></S>", "<S>\n\t<n value=\"v\"/>\n</S>\n"},
        {"<a>\xc3\xa9\xe2\x82\xac</a>", "<a>\xc3\xa9\xe2\x82\xac</a>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Parse(c.text);
        const std::string saved = Save(parsed->root);
        EXPECT_EQ(saved, c.saved);
        // Where stable, the saved text is parsed and saved again and must come out unchanged.
        if (c.stable) {
            EXPECT_EQ(Save(Parse(saved)->root), saved);
        }
    }
}

TEST(XMLElement, NegativeIndentWritesOnlyClosingAndTextLineEnds) {
    auto parsed = Parse("<a><b>x\ny</b><c/><!-- k --></a>");
    // No tabs are written, and a line end follows </b>, <c/> and </a> but not the opening tags or
    // the comment.
    EXPECT_EQ(Save(parsed->root, -1), "<a><b>x\ny</b>\n<c/>\n<!-- k --></a>\n");
}

TEST(XMLElement, BuildsAndWritesADocumentFromScratch) {
    LXMLElement root;
    LXMLElement* section = NewElement("Install");
    root.AddElement(section);
    LXMLElement* setting = NewElement("Referral");
    setting->SetAttribute("value", "a&b");
    section->AddElement(setting);
    LXMLElement* other = NewElement("Count");
    other->SetAttribute("value", "3");
    section->AddElement(other);
    // The & in the attribute value is written as &amp;.
    EXPECT_EQ(Save(root), "<Install>\n\t<Referral value=\"a&amp;b\"/>\n\t<Count value=\"3\"/>\n</Install>\n");
}

TEST(XMLElement, TextNodes) {
    LXMLElement element;
    element.SetElementName("a");
    EXPECT_TRUE(element.IsElement());
    EXPECT_FALSE(element.IsSimpleData());
    EXPECT_STREQ(element.GetElementData(), "");
    element.AddSimpleData("first");
    element.AddSimpleData("second");
    // GetElementData returns the first child's text, so the second AddSimpleData does not change
    // it.
    EXPECT_STREQ(element.GetElementData(), "first") << "the first child's text";

    LXMLElement text;
    text.SetElementName("gone");
    // SetSimpleData turns the node into a text node and drops the name set before, as the checks
    // show.
    text.SetSimpleData("own");
    EXPECT_FALSE(text.IsElement());
    EXPECT_STREQ(text.GetElementName(), "");
    EXPECT_TRUE(text.IsSimpleData());
    EXPECT_STREQ(text.GetSimpleData(), "own");
    EXPECT_STREQ(text.GetElementData(), "own");

    // The buffer comes from new[] and the node keeps it; the second argument sets the white-space
    // flag, here false.
    LXMLElement owned(strcpy(new char[6], "taken"), false);
    EXPECT_STREQ(owned.GetSimpleData(), "taken");
    EXPECT_FALSE(owned.IsPreservingWhiteSpace());

    LStringLongTemplate<char> out;
    LXMLElement blank(strcpy(new char[4], " \t\n"), true);
    // SaveToBuffer writes nothing and returns false for white-space-only text and for a node with
    // neither name nor text; the indent is ignored for text.
    EXPECT_FALSE(blank.SaveToBuffer(out, 0));
    LXMLElement empty;
    EXPECT_FALSE(empty.SaveToBuffer(out, 0));
    EXPECT_TRUE(owned.SaveToBuffer(out, 3)) << "text is never indented";
    EXPECT_STREQ(out.c_str(), "taken");
}

TEST(XMLElement, ChildrenByName) {
    auto parsed = Parse("<r><a>1</a><B>2</B><a>3</a>text<b>4</b></r>");
    LXMLElement* r = parsed->root.GetElement("r");
    ASSERT_NE(r, nullptr);
    // A lookup on the root finds only top-level children, and names must match exactly.
    EXPECT_EQ(parsed->root.GetElement("R"), nullptr) << "names are case-sensitive";
    ASSERT_NE(r->GetElement("a"), nullptr);
    EXPECT_STREQ(r->GetElement("a")->GetElementData(), "1");
    EXPECT_STREQ(r->GetElement("b")->GetElementData(), "4");
    EXPECT_STREQ(r->GetElement("B")->GetElementData(), "2");
    // GetElement("") finds nothing, although DeleteElement("") does remove a text node.
    EXPECT_EQ(r->GetElement(""), nullptr) << "text nodes have no name";

    const LXMLElement& constant = *r;
    std::string seen;
    for (LXMLElement::ConstNamedElementIterator it(constant, "a"); it.IsValid(); it.Next()) {
        seen += it.GetElement()->GetElementData();
    }
    EXPECT_EQ(seen, "13");
    LXMLElement::ConstNamedElementIterator none(constant, "z");
    EXPECT_FALSE(none.IsValid());
    LXMLElement::ConstNamedElementIterator last(constant, "b");
    EXPECT_TRUE(last.IsValid());
    // Next returns false once no further child of that name follows.
    EXPECT_FALSE(last.Next());

    int count = 0;
    for (LXMLElement::ElementIterator it(*r); it.IsValid(); it.Next()) {
        if (it.GetElement()->IsElement()) it.GetElement()->SetAttribute("n", "x");
        ++count;
    }
    // ElementIterator visits all five children, text included, and allows changing each one in
    // place.
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(r->GetElement("B")->GetAttribute("n", "none"), "x");
}

TEST(XMLElement, Attributes) {
    LXMLElement element;
    element.SetElementName("e");
    EXPECT_STREQ(element.GetAttribute("value", "fallback"), "fallback");
    element.SetAttribute("value", "1");
    element.SetAttribute("value", "2");
    element.SetAttribute("Value", "3");
    element.SetAttribute("a", "");
    EXPECT_STREQ(element.GetAttribute("value", "fallback"), "2");
    EXPECT_STREQ(element.GetAttribute("a", "fallback"), "");
    std::string order;
    for (LXMLElement::AttributeIterator it(element); it.IsValid(); it.Next()) order += it.GetAttributeName();
    // "Value" sorts before "a" and "value" because capitals have smaller byte values; setting
    // "value" twice keeps one entry holding the last value.
    EXPECT_EQ(order, "Valueavalue") << "byte order: capitals first";
}

TEST(XMLElement, AddedNodesTakeTheParentsWhiteSpaceFlag) {
    LXMLElement parent;
    parent.PreserveWhiteSpace(false);
    auto* child = new LXMLElement;
    EXPECT_TRUE(child->IsPreservingWhiteSpace());
    parent.AddElement(child);
    // AddElement copies the parent's white-space flag onto the child, replacing its default of
    // true.
    EXPECT_FALSE(child->IsPreservingWhiteSpace());
}

TEST(XMLElement, ParsingAppendsAfterExistingChildren) {
    LXMLElement root;
    root.AddElement(NewElement("first"));
    char error[260];
    LXMLLoaderTemplate<char> loader("<second/><third/>", error);
    root.LoadData(loader);
    std::string names;
    for (LXMLElement::ConstElementIterator it(root); it.IsValid(); it.Next()) {
        names += it.GetElement()->GetElementName();
        names += ' ';
    }
    // LoadData appends after the child that was already there.
    EXPECT_EQ(names, "first second third ");
}

TEST(XMLElement, NestingBeyondTheLimitIsRefused) {
    const int limit = LXMLLoaderTemplate<char>::kMaxDepth;
    auto nested = [](int depth) {
        std::string text;
        for (int k = 0; k < depth; ++k) text += "<a>";
        for (int k = 0; k < depth; ++k) text += "</a>";
        return text;
    };
    auto depthOf = [](const LXMLElement& root) {
        int depth = 0;
        for (const LXMLElement* node = root.GetElement("a"); node != nullptr; node = node->GetElement("a")) ++depth;
        return depth;
    };

    auto deepest = Parse(nested(limit));
    EXPECT_STREQ(deepest->error, "");
    EXPECT_EQ(depthOf(deepest->root), limit);

    auto tooDeep = Parse(nested(limit + 1) + "<after/>");
    // Each "<a>" is three characters, so the error column is one past the opening tag that goes
    // one level too deep: 3*(limit+1)+1. The parse stops there, keeping limit levels and never
    // reading <after/>.
    EXPECT_EQ(std::string(tooDeep->error),
              "Ln 1, Col " + std::to_string(3 * (limit + 1) + 1) + ": Elements are nested more than 256 levels deep.");
    EXPECT_EQ(depthOf(tooDeep->root), limit);
    EXPECT_EQ(tooDeep->root.GetElement("after"), nullptr) << "the parse ends there";

    // Far deeper than any stack would take by recursion.
    std::string hostile;
    for (int k = 0; k < 200000; ++k) hostile += "<a>";
    EXPECT_NE(std::string(Parse(hostile)->error).find("nested more than"), std::string::npos);
}

class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int questions) : left(questions) {}
    bool IsToStop() override {
        // Counts every question so the test can check how often the loader asks.
        ++asked;
        return --left < 0;
    }
    int asked = 0;

private:
    int left;
};

TEST(XMLElement, ContentAsksToStopEvery512Characters) {
    const std::string text(2000, 'x');
    {
        StopAfter never(1000);
        LXMLElement root;
        char error[260];
        LXMLLoaderTemplate<char> loader(text.c_str(), error, never);
        root.LoadData(loader);
        // Three questions for 2000 characters of text, one per 512 characters read, and the whole
        // text is still kept.
        EXPECT_EQ(never.asked, 3);
        EXPECT_EQ(strlen(root.GetElementData()), 2000u);
    }
    {
        StopAfter first(0);
        LXMLElement root;
        char error[260];
        LXMLLoaderTemplate<char> loader(text.c_str(), error, first);
        root.LoadData(loader);
        EXPECT_EQ(first.asked, 1);
        // Stopping on the first question keeps the 511 characters read before it was asked.
        EXPECT_EQ(strlen(root.GetElementData()), 511u) << "the text read so far is kept";
    }
}

}  // namespace

namespace {

// Writes each top-level node with no indentation or line ends, so the result is a single line.
std::string SaveNoFormatting(const LXMLElement& root) {
    LStringLongTemplate<char> out;
    for (LXMLElement::ConstElementIterator it(root); it.IsValid(); it.Next()) {
        it.GetElement()->SaveToBufferNoFormatting(out);
    }
    return out.c_str();
}

}  // namespace

TEST(XMLElementHelpers, WritingWithoutFormatting) {
    struct Case {
        const char* name;
        const char* input;
        const char* written;
    };
    const Case cases[] = {
        {"attributes in name order, escaped, and a text child", "<a c=\"x&amp;y\" b=\"1\">t</a>",
         "<a b=\"1\" c=\"x&amp;y\">t</a>"},
        {"nesting on one line", "<a><b>1</b><c/></a>", "<a><b>1</b><c/></a>"},
        {"no children", "<a x=\"1\"></a>", "<a x=\"1\"/>"},
        {"the declaration puts its version first", "<?xml encoding=\"UTF-8\" version=\"1.0\"?>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"},
        {"a comment keeps its text unescaped", "<!-- a < b & c -->", "<!-- a < b & c -->"},
        {"a CDATA section", "<![CDATA[<x>&]]>", "<![CDATA[<x>&]]>"},
        {"text is escaped", "<a>1 &lt; 2 &amp; &quot;q&quot;</a>", "<a>1 &lt; 2 &amp; &quot;q&quot;</a>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = Parse(c.input);
        EXPECT_STREQ(parsed->error, "");
        EXPECT_EQ(SaveNoFormatting(parsed->root), c.written);
    }

    // A formatted file read without its white space is written on one line.
    auto formatted = Parse("<a>\n\t<b>1</b>\n\t<c/>\n</a>\n", false);
    // With the flag off the formatting text is dropped on reading, so only the tags are written.
    EXPECT_EQ(SaveNoFormatting(formatted->root), "<a><b>1</b><c/></a>");

    // Only empty text children: written as an empty-element tag.
    LXMLElement root;
    LXMLElement* a = root.AddElement("a");
    a->AddSimpleData("");
    // The empty text child writes nothing, so the element is written as if it had no children.
    EXPECT_EQ(SaveNoFormatting(root), "<a/>");
    // An empty text node writes nothing and says so.
    LXMLElement emptyText;
    emptyText.SetSimpleData("");
    LStringLongTemplate<char> out;
    EXPECT_FALSE(emptyText.SaveToBufferNoFormatting(out));
    EXPECT_STREQ(out.c_str(), "");
}

TEST(XMLElementHelpers, TypedChildValues) {
    auto parsed = Parse("<s><n>12ab</n><f>2.5</f><e></e><w>text</w><z>x</z></s>");
    const LXMLElement& s = *parsed->root.GetElement("s");
    char value[260];

    struct IntCase {
        const char* child;
        int expected;
    };
    // GetInt reads leading digits: "12ab" gives 12, while "text" and an empty value give 0; only a
    // missing child gives the default.
    const IntCase ints[] = {{"n", 12}, {"w", 0}, {"e", 0}, {"missing", -7}};
    for (const IntCase& c : ints) EXPECT_EQ(s.GetInt(c.child, -7), c.expected) << c.child;

    EXPECT_FLOAT_EQ(s.GetFloat("f"), 2.5f);
    EXPECT_FLOAT_EQ(s.GetFloat("missing"), 0.0f);
    EXPECT_FLOAT_EQ(s.GetFloat("missing", 4.0f), 4.0f);
    // Unlike GetInt, GetFloat treats an empty value as missing, yet "text" still gives 0.
    EXPECT_FLOAT_EQ(s.GetFloat("e", 4.0f), 4.0f) << "an empty value gives the default";
    EXPECT_FLOAT_EQ(s.GetFloat("w", 4.0f), 0.0f);

    EXPECT_STREQ(s.GetString("w", "d", value), "text");
    EXPECT_STREQ(s.GetString("e", "d", value), "");
    EXPECT_STREQ(s.GetString("missing", "d", value), "d");

    EXPECT_TRUE(s.TestFieldExists("e"));
    EXPECT_FALSE(s.TestFieldExists("missing"));

    const std::string longText(300, 'l');
    LXMLElement root;
    root.AddElement("long")->AddSimpleData(longText.c_str());
    // The result is cut to 259 characters so it fits the 260-byte buffer with its terminator.
    EXPECT_EQ(std::string(root.GetString("long", "", value)), longText.substr(0, 259));
}

TEST(XMLElementHelpers, SettingChildValues) {
    auto parsed = Parse("<s><n>old<x/>more</n><m/></s>");
    LXMLElement& s = *parsed->root.GetElement("s");

    s.SetString("n", "new");
    // SetString replaces all of n's children, the element <x/> included, with one text.
    EXPECT_EQ(Dump(s), "s(n(\"new\"),m())") << "the child's content is replaced by one text";
    s.SetString("missing", "v");
    EXPECT_EQ(Dump(s), "s(n(\"new\"),m())") << "no child is made";

    s.SetInt("m", -42);
    EXPECT_EQ(s.GetInt("m", 0), -42);
    s.SetFloat("n", 1.5f);
    char value[260];
    // SetFloat writes the value with six decimal places.
    EXPECT_STREQ(s.GetString("n", "", value), "1.500000");

    LXMLElement* child = s.AddElement("added");
    // On a child with no such name SetString changes nothing, so the new child stays empty.
    child->SetString("none", "x");
    EXPECT_EQ(Dump(s), "s(n(\"1.500000\"),m(\"-42\"),added())");
    EXPECT_EQ(SaveNoFormatting(parsed->root), "<s><n>1.500000</n><m>-42</m><added/></s>");

    // A text taken from the child's own content.
    s.SetString("m", s.GetElement("m")->GetElementData());
    // The value survives even though SetString replaced the very text it was read from.
    EXPECT_EQ(s.GetInt("m", 0), -42);
}

TEST(XMLElementHelpers, NewChildrenTakeTheParentsWhiteSpaceFlag) {
    LXMLElement parent;
    parent.PreserveWhiteSpace(false);
    // Each new child takes the flag the parent holds at the moment it is added.
    EXPECT_FALSE(parent.AddElement("c")->IsPreservingWhiteSpace());
    parent.PreserveWhiteSpace(true);
    EXPECT_TRUE(parent.AddElement("d")->IsPreservingWhiteSpace());
}

TEST(XMLElementHelpers, DeletingChildren) {
    struct Case {
        const char* name;
        const char* input;
        const char* child;
        const char* left;
    };
    // Only the first child with the name is removed, along with everything under it; an absent
    // name leaves the tree as it was.
    const Case cases[] = {
        {"the middle of three", "<s><a/><b/><c/></s>", "b", "s(a(),c())"},
        {"only the first of a name", "<s><a x=\"1\"/><a x=\"2\"/></s>", "a", "s(a{x=2}())"},
        {"with everything in it", "<s><a><b><c/></b></a><d/></s>", "a", "s(d())"},
        {"a text node has the empty name", "<s>text<a/></s>", "", "s(a())"},
        {"a missing name changes nothing", "<s><a/></s>", "z", "s(a())"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = Parse(c.input);
        LXMLElement& s = *parsed->root.GetElement("s");
        s.DeleteElement(c.child);
        EXPECT_EQ(Dump(s), c.left);
    }
}

TEST(XMLElementHelpers, IteratingChildrenOfOneName) {
    auto parsed = Parse("<s><i n=\"1\"/><o/><i n=\"2\"/>t<i n=\"3\"/></s>");
    LXMLElement& s = *parsed->root.GetElement("s");
    std::string seen;
    // NamedElementIterator skips other names and text nodes and lets each match be changed during
    // the walk.
    for (LXMLElement::NamedElementIterator it(s, "i"); it.IsValid(); it.Next()) {
        seen += it.GetElement()->GetAttribute("n", "?");
        it.GetElement()->SetAttribute("seen", "1");
    }
    EXPECT_EQ(seen, "123");
    EXPECT_EQ(Dump(s), "s(i{n=1,seen=1}(),o(),i{n=2,seen=1}(),\"t\",i{n=3,seen=1}())");

    LXMLElement::NamedElementIterator none(s, "missing");
    EXPECT_FALSE(none.IsValid());
    LXMLElement::NamedElementIterator last(s, "o");
    EXPECT_TRUE(last.IsValid());
    EXPECT_FALSE(last.Next());
}

TEST(XMLElementHelpers, CopiesShareNothing) {
    auto parsed = Parse("<?xml version=\"1.0\"?><s a=\"1\" b=\"2\"><c>t<d x=\"y\"/></c><!-- note --></s>");
    const std::string before = Dump(parsed->root);

    // The copy takes attributes, children and grandchildren; changing the copy at each level
    // leaves the source's dump unchanged.
    LXMLElement copy(*parsed->root.GetElement("s"));
    EXPECT_EQ(Dump(copy), Dump(*parsed->root.GetElement("s")));
    copy.SetAttribute("a", "changed");
    copy.GetElement("c")->GetElement("d")->SetAttribute("x", "changed");
    copy.SetString("c", "changed");
    copy.DeleteElement("!--");
    copy.SetElementName("renamed");
    EXPECT_EQ(Dump(parsed->root), before);

    // Assignment replaces everything the target held.
    LXMLElement target;
    target.SetElementName("old");
    target.SetAttribute("gone", "1");
    target.AddElement("gone");
    target = *parsed->root.GetElement("s");
    EXPECT_EQ(Dump(target), Dump(*parsed->root.GetElement("s")));
    // Assigning a node to itself must leave it intact.
    target = target;
    EXPECT_EQ(Dump(target), Dump(*parsed->root.GetElement("s")));
    // A node assigned from its own child.
    target = *target.GetElement("c");
    EXPECT_EQ(Dump(target), "c(\"t\",d{x=y}())");

    // A copied list is a list of copies, in order, replacing what it held.
    LList<LXMLElement> list;
    list.AddBottom(NewElement("stale"));
    const LXMLElement& source = *parsed->root.GetElement("s");
    LList<LXMLElement> children;
    children.AddBottom(new LXMLElement(source));
    children.AddBottom(NewElement("second"));
    // LListCopy drops what the list held and fills it with copies of the source's items in order;
    // the differing top pointers show they are new objects.
    LListCopy(list, children);
    std::string names;
    for (LListIterator<LXMLElement> it(list); it.IsValid(); it.Next()) names += it->GetElementName() + std::string(";");
    EXPECT_EQ(names, "s;second;");
    EXPECT_NE(list.GetTop(), children.GetTop());
}
