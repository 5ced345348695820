/*
 * Exercises LXMLDocument loading from and saving to real files, each test in a fresh temporary
 * folder. LoadFromFile takes a process object that is asked whether to stop and a 260-byte error
 * buffer for its message. It returns 0 on success, 1 when stopped and 2 when the file cannot be
 * read; syntax errors still return 0 with a message. The Saved helper writes every top-level node
 * with SaveToBuffer, so a loaded tree can be compared as text.
 */
#include "library/system/xml/xml_document.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/system/info/memory_sizes.h"

namespace {

class XMLDocumentFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so
        // tests never share files.
        char folderTemplate[] = "/tmp/zephon-xml-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }

    void TearDown() override {
        // The free-heap override is cleared here so a test that sets it cannot leave it in force
        // for the next one.
        LMemoryClearFreeHeapSizeOverride();
        std::filesystem::remove_all(folder);
    }

    std::string PathOf(const char* name) const { return folder + "/" + name; }

    std::string Write(const char* name, const std::string& bytes) const {
        const std::string path = PathOf(name);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    static std::string Saved(const LXMLDocument& document) {
        LStringLongTemplate<char> out;
        // Each child of the root is written at indent 0, the same layout a formatted save of the
        // document produces.
        for (LXMLElement::ConstElementIterator it(document.GetRootElement()); it.IsValid(); it.Next()) {
            it.GetElement()->SaveToBuffer(out, 0);
        }
        return out.c_str();
    }

    std::string folder;
};

// Answers false to the first `questions` questions, then true.
class StopAfter : public LProcessInterfaceVoid {
public:
    explicit StopAfter(int questions) : left(questions) {}
    // With questions set to 2, the answers are false, false, then true from the third question on.
    bool IsToStop() override { return --left < 0; }

private:
    int left;
};

TEST_F(XMLDocumentFiles, LoadsAFile) {
    const std::string path = Write("a.xml", "<?xml version=\"1.0\"?>\r\n<r>\r\n\t<s value=\"1\"/>\r\n</r>\r\n");
    LXMLDocument document;
    // Starting with "stale" shows that a successful load clears the buffer.
    char error[260] = "stale";
    LProcessInterfaceVoid process;
    EXPECT_TRUE(document.LoadFromFile(process, path.c_str(), error) == 0);
    EXPECT_STREQ(error, "");
    // The CR LF line ends in the file come back as plain LF.
    EXPECT_EQ(Saved(document), "<?xml version=\"1.0\"?>\n<r>\n\t<s value=\"1\"/>\n</r>\n");
}

TEST_F(XMLDocumentFiles, FailuresToLoadGiveTheirMessage) {
    const std::string missing = PathOf("missing.xml");
    LXMLDocument document;
    char error[260];
    LProcessInterfaceVoid process;
    EXPECT_TRUE(document.LoadFromFile(process, missing.c_str(), error) == 2);
    EXPECT_EQ(std::string(error), "File does not exist: " + missing);

    const std::string big = Write("big.xml", std::string(100, ' '));
    // The file is 100 bytes and 20 times that is 2000, so the load goes ahead only when the
    // reported free heap exceeds 2000.
    LMemorySetFreeHeapSizeOverride(2000);  // exactly 20 times the size is not enough
    EXPECT_TRUE(document.LoadFromFile(process, big.c_str(), error) == 2);
    EXPECT_EQ(std::string(error), "Not enough memory available to load " + big);
    LMemorySetFreeHeapSizeOverride(2001);
    EXPECT_TRUE(document.LoadFromFile(process, big.c_str(), error) == 0);
    EXPECT_STREQ(error, "");
}

TEST_F(XMLDocumentFiles, AFileLockedForWritingCannotBeOpened) {
    const std::string path = Write("locked.xml", "<r/>");
    // An exclusive flock held on a separate descriptor makes the load fail with the open message
    // once it has waited for the lock.
    const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LXMLDocument document;
    char error[260];
    LProcessInterfaceVoid process;
    EXPECT_TRUE(document.LoadFromFile(process, path.c_str(), error) == 2);  // after the lock wait
    EXPECT_EQ(std::string(error), "Cannot open xml file: " + path);
    close(holder);
}

TEST_F(XMLDocumentFiles, SyntaxErrorsKeepTheTreeAndSucceed) {
    const std::string path = Write("bad.xml", "<r>\n<a/>\n<b>");
    LXMLDocument document;
    char error[260];
    LProcessInterfaceVoid process;
    // The unterminated <b> is closed at the end of the text and the load still returns 0; only the
    // buffer carries the error.
    EXPECT_TRUE(document.LoadFromFile(process, path.c_str(), error) == 0);
    EXPECT_EQ(std::string(error),
              "Ln 3, Col 4: (EOF) Element <b> should be terminated with </b>. Check you have terminated your element "
              "properly.");
    EXPECT_EQ(Saved(document), "<r>\n\t<a/>\n\t<b/>\n</r>\n");
}

TEST_F(XMLDocumentFiles, StopRequestsEndTheLoad) {
    const std::string path = Write("a.xml", "<r><a/></r>");
    struct Case {
        int answeredNo;
        bool parsed;
    };
    // Asked before loading the text, before parsing it and after parsing it.
    const Case cases[] = {{0, false}, {1, false}, {2, true}};
    // Every row returns 1; the tree is present only when the stop came on the question asked after
    // parsing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answeredNo);
        LXMLDocument document;
        char error[260];
        StopAfter process(c.answeredNo);
        EXPECT_TRUE(document.LoadFromFile(process, path.c_str(), error) == 1);
        EXPECT_EQ(document.GetRootElement().GetElement("r") != nullptr, c.parsed);
    }
}

TEST_F(XMLDocumentFiles, TextIsReadByItsByteOrderMark) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"utf8.xml", "\xef\xbb\xbf<r>\xc3\xa9</r>"},
        {"utf16le.xml", std::string("\xff\xfe<\0r\0>\0\xe9\0<\0/\0r\0>\0", 18)},
        {"utf16be.xml", std::string("\xfe\xff\0<\0r\0>\0\xe9\0<\0/\0r\0>", 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char error[260];
        // The constructor that takes a path loads at once; every encoding must read back as the
        // same UTF-8 text.
        LXMLDocument document(Write(c.name, c.bytes).c_str(), error);
        EXPECT_STREQ(error, "");
        ASSERT_NE(document.GetRootElement().GetElement("r"), nullptr);
        EXPECT_STREQ(document.GetRootElement().GetElement("r")->GetElementData(), "\xc3\xa9");
    }
}

TEST_F(XMLDocumentFiles, LoadingAppendsToWhatTheDocumentHolds) {
    const std::string first = Write("1.xml", "<one/>");
    const std::string second = Write("2.xml", "<two/>");
    char error[260];
    LXMLDocument document(first.c_str(), error);
    EXPECT_STREQ(error, "");
    // A second load adds the new file's nodes after the ones already held instead of replacing
    // them.
    document.LoadFromFile(second.c_str(), error);
    EXPECT_EQ(Saved(document), "<one/>\n<two/>\n");
}

TEST_F(XMLDocumentFiles, SavesFormattedAndReadsBack) {
    LXMLDocument document;
    auto* section = new LXMLElement;
    section->SetElementName("Install");
    section->SetAttribute("id", "<1>");
    document.GetRootElement().AddElement(section);
    auto* setting = new LXMLElement;
    setting->SetElementName("Referral");
    setting->SetAttribute("value", "a \"b\" & c");
    section->AddElement(setting);
    auto* text = new LXMLElement;
    text->SetElementName("Text");
    text->AddSimpleData("1 < 2");
    section->AddElement(text);

    const std::string path = PathOf("saved.xml");
    const std::string expected =
        "<Install id=\"&lt;1&gt;\">\n\t<Referral value=\"a &quot;b&quot; &amp; c\"/>\n\t<Text>1 &lt; 2</Text>\n</Install>\n";
    {
        LWriteFile file(path.c_str());
        ASSERT_TRUE(file.IsOpen());
        // Values are escaped on write and unescaped on reading back, so the reloaded attribute
        // equals the original string.
        EXPECT_TRUE(document.SaveToFileFormatted(file));
    }
    EXPECT_EQ(Read(path), expected);

    char error[260];
    LXMLDocument loaded(path.c_str(), error);
    EXPECT_STREQ(error, "");
    EXPECT_STREQ(loaded.GetRootElement().GetElement("Install")->GetElement("Referral")->GetAttribute("value", ""),
                 "a \"b\" & c");
    EXPECT_EQ(Saved(loaded), expected);
}

TEST_F(XMLDocumentFiles, EmptyDocumentWritesNothing) {
    const std::string path = PathOf("empty.xml");
    LXMLDocument document;
    LWriteFile file(path.c_str());
    // With no nodes the save still reports success and the file stays empty.
    EXPECT_TRUE(document.SaveToFileFormatted(file));
    file.Close();
    EXPECT_EQ(Read(path), "");
}

TEST_F(XMLDocumentFiles, AFileThatTakesNoBytesFailsTheSave) {
    const std::string path = Write("readonly.xml", "");
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    LXMLDocument document;
    auto* element = new LXMLElement;
    element->SetElementName("r");
    document.GetRootElement().AddElement(element);
    // The descriptor is read-only, so writes through it take no bytes and the save reports false.
    EXPECT_FALSE(document.SaveToFileFormatted(LWriteFileRef(descriptor)));
    close(descriptor);
}

}  // namespace
