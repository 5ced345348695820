// The filter strings of the file panels and the save panel's decisions,
// without a display.
#include "mac/dialogs/panels/file_panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/system/files/file.h"
#include "mac/dialogs/panels/parse_file_types.h"

namespace {

// Filter strings hold NULs: built from their parts.
std::string Filter(std::initializer_list<const char*> parts) {
    // Each part ends with one NUL, and a second NUL closes the list: {"A", "*.a"} becomes
    // "A\0*.a\0\0", 7 bytes, all kept by std::string.
    std::string f;
    for (const char* p : parts) {
        f += p;
        f += '\0';
    }
    f += '\0';
    return f;
}

// group is passed in and may be changed by the parser; widest starts at -1 so a test can tell
// whether the parser wrote it.
struct Parsed {
    std::vector<std::string> types, groups;
    std::vector<int> indices;
    int group = 0;
    float widest = -1;
};

// c_str() hands the parser the whole buffer, embedded NULs included, because the string stores
// them.
Parsed Parse(const std::string& filter, const char* defaultExtension, int group = 0) {
    Parsed p;
    p.group = group;
    LParseFileTypes(&p.types, &p.indices, &p.groups, defaultExtension, p.group, p.widest, filter.c_str());
    return p;
}

// Four groups; the last, "*.*", adds no type, which the tests see as index -1.
const std::string kAudio = Filter({"Audio Files", "*.wav;*.mp3;*.flac;*.ogg", "MP3 Only", "*.MP3", "Wave", "*.wav",
                                   "All Files", "*.*"});

TEST(LParseFileTypes, ReadsGroupsTypesAndFirstIndices) {
    const Parsed csv = Parse(Filter({"Comma-Separated Value (*.csv)", "*.csv"}), "csv");
    EXPECT_EQ(csv.groups, (std::vector<std::string>{"Comma-Separated Value (*.csv)"}));
    EXPECT_EQ(csv.types, (std::vector<std::string>{"csv"}));
    EXPECT_EQ(csv.indices, (std::vector<int>{0}));
    EXPECT_EQ(csv.group, 1);
    EXPECT_GT(csv.widest, 50.f) << "the name's width in points";

    const Parsed audio = Parse(kAudio, ".mp3");
    EXPECT_EQ(audio.group, 1) << "the first group that lists mp3, ignoring case and the dot";
    EXPECT_EQ(audio.types, (std::vector<std::string>{"wav", "mp3", "flac", "ogg", "MP3", "wav"}));
    // Types are appended group by group without their "*." prefix, so the groups start at 0, 4 and
    // 5; the catch-all group gets -1.
    EXPECT_EQ(audio.indices, (std::vector<int>{0, 4, 5, -1}));
    EXPECT_EQ(audio.groups.size(), 4u);

    EXPECT_EQ(Parse(kAudio, "flac", 3).group, 3) << "a group given on entry stays";
    EXPECT_EQ(Parse(kAudio, "aiff").group, 0) << "no group lists it";
}

TEST(LParseFileTypes, StopsAtAnEmptyPatternListAndIgnoresNullFilters) {
    // The explicit length 24 keeps the embedded NULs. The empty pattern list after "Two" ends
    // parsing, so "Two" and "Three" are both dropped.
    const std::string cut = std::string("One\0*.a\0Two\0\0Three\0*.c\0\0", 24);
    EXPECT_EQ(Parse(cut, "").groups, (std::vector<std::string>{"One"}));
    Parsed none;
    // A null filter leaves every output as it was, widest included.
    LParseFileTypes(&none.types, nullptr, &none.groups, "x", none.group, none.widest, nullptr);
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(none.widest, -1.f) << "untouched";
    std::vector<std::string> types, groups;
    int group = 0;
    float widest = 0;
    LParseFileTypes(&types, nullptr, &groups, "", group, widest, kAudio.c_str());
    EXPECT_EQ(groups.size(), 4u) << "indices are optional";
}

TEST(LFileTypesOfGroup, RunsToTheNextGroupOrToTheEndBeforeAllFiles) {
    const Parsed audio = Parse(kAudio, "");
    // Group numbers start at 1: group 1 runs from indices[0] up to indices[1], that is from 0 to
    // 4.
    EXPECT_EQ(LFileTypesOfGroup(audio.types, audio.indices, 1), (std::vector<std::string>{"wav", "mp3", "flac", "ogg"}));
    EXPECT_EQ(LFileTypesOfGroup(audio.types, audio.indices, 2), (std::vector<std::string>{"MP3"}));
    EXPECT_EQ(LFileTypesOfGroup(audio.types, audio.indices, 3), (std::vector<std::string>{"wav"}))
        << "followed by all files: to the end";
    // Group 4 is the catch-all, whose -1 index yields no types.
    EXPECT_TRUE(LFileTypesOfGroup(audio.types, audio.indices, 4).empty()) << "all files";
}

TEST(SavePanel, ProposesTheNameWithTheDefaultExtension) {
    // A leading dot in the extension is optional, an empty or null path gives Untitled, and an
    // existing extension is replaced: graph.old with png gives graph.png.
    const struct {
        const char* path;
        const char* extension;
        const char* name;
    } cases[] = {
        {"/home/u/temp.zpn", ".zpn", "temp.zpn"},
        {"", ".zpn", "Untitled.zpn"},
        {nullptr, "zpn", "Untitled.zpn"},
        {"/home/u/graph.old", "png", "graph.png"},
        {"/home/u/x", "", "x"},
    };
    for (const auto& c : cases) EXPECT_EQ(LSavePanelProposedName(c.path, c.extension), c.name) << c.name;
}

TEST(SavePanel, AsksAboutAMissingOrADifferentExtension) {
    // Whether to ask depends on filterExtensions: a filter of several types never asks about a
    // different extension, while 0 or 1 does. The case of the extension is ignored when comparing.
    const struct {
        const char* path;
        const char* defaultExtension;
        size_t filterExtensions;
        LSaveExtensionQuestion question;
        const char* chosen;
    } cases[] = {
        {"/tmp/graph", "png", 1, LSaveExtensionQuestion::kMissing, ""},
        {"/tmp/data.txt", "csv", 1, LSaveExtensionQuestion::kDifferent, ".txt"},
        {"/tmp/data.txt", "csv", 4, LSaveExtensionQuestion::kNone, ".txt"},  // a filter of several types
        {"/tmp/data.CSV", "csv", 1, LSaveExtensionQuestion::kNone, ".CSV"},
        {"/tmp/data.csv", ".csv", 1, LSaveExtensionQuestion::kNone, ".csv"},
        {"/tmp/data.txt", ".csv", 0, LSaveExtensionQuestion::kDifferent, ".txt"},
        {"/tmp/graph", "", 1, LSaveExtensionQuestion::kNone, ""},  // no default: nothing asked
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string chosen;
        EXPECT_EQ(LSavePanelExtensionQuestion(c.path, c.defaultExtension, c.filterExtensions, chosen), c.question);
        // With no default extension, chosen stays empty even when the path has an extension;
        // otherwise chosen holds the path's own extension with its dot, or empty when there is
        // none.
        EXPECT_EQ(chosen, c.question == LSaveExtensionQuestion::kNone && !*c.defaultExtension ? "" : c.chosen);
    }
}

TEST(FolderPanel, StartsInTheStartFolderThenThePathThenDocuments) {
    // The documents folder is the fallback the last two cases expect.
    char documents[kLPathSize];
    LFile::GetUserDocumentsFolder(documents);
    // A start folder that exists wins; a missing one falls back to the path; if neither exists or
    // both are empty, the documents folder is used.
    EXPECT_EQ(LBrowseFolderStart("/tmp", "/usr"), "/tmp");
    EXPECT_EQ(LBrowseFolderStart("/no/such/folder", "/usr"), "/usr");
    EXPECT_EQ(LBrowseFolderStart("", ""), documents);
    EXPECT_EQ(LBrowseFolderStart(nullptr, "/no/such"), documents);
}

}  // namespace
