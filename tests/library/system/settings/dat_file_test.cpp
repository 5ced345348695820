/*
 * Tests of the settings file layer. LDatFileNativeFile holds sections of key=value items and saves
 * them as CRLF text, but only when marked changed. LDatFileNativeSystem is a registry of such
 * files that saves the changed ones when destroyed, and the global gDatFileNativeSystem serves
 * LDatFileGetValue, LDatFileSetValue, LDatFileFlush and the LDatFile wrapper. Each test works in a
 * fresh temporary folder, fills files directly or writes raw bytes, and compares what ends up on
 * disk. flock and fork are used to check lock waits, saving at process exit, and merging another
 * process's changes.
 */
#include "library/system/settings/dat_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class DatFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array, and it
        // holds the folder name afterwards.
        char folderTemplate[] = "/tmp/zephon-dat-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }

    // Removes the folder together with every file the test made.
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return folder + "/" + name; }

    // Reads the file as raw bytes so CR and LF are compared exactly.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // One section to build: its name and its items in the order they must be saved.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> items;
    };

    // A file of the given sections, marked changed.
    static LDatFileNativeFile* NewFile(const std::string& path, const std::vector<Section>& sections) {
        auto* file = new LDatFileNativeFile(path.c_str());
        Fill(*file, sections);
        return file;
    }

    // Replaces every section, appending items with AddBottom so the saved order matches the
    // vector. MarkChanged is what makes Save and the destructors write the file.
    static void Fill(LDatFileNativeFile& file, const std::vector<Section>& sections) {
        file.GetSections().Clear();
        for (const Section& section : sections) {
            auto* added = new LDatFileNativeSection(section.name.c_str());
            for (const auto& [key, value] : section.items) {
                added->GetItems().AddBottom(new LDatFileNativeItem(key.c_str(), value.c_str()));
            }
            file.GetSections().AddBottom(added);
        }
        file.MarkChanged();
    }

    std::string folder;
};

TEST_F(DatFiles, SavesSectionsAndItemsInOrderWithCRLF) {
    struct Case {
        std::vector<Section> sections;
        std::string saved;
    };
    const std::string key(259, 'k');
    const std::string value(259, 'v');
    // Each section is saved as "[name]\r\n", one "key=value\r\n" per item, then an empty CRLF
    // line. No sections give an empty file. Values keep "=" and spaces, and an empty key is saved
    // as "=". Names and keys longer than 259 characters are cut to 259, so 300 'n' become 259.
    const Case cases[] = {
        {{{"A", {{"k", "v"}}}, {"B", {}}}, "[A]\r\nk=v\r\n\r\n[B]\r\n\r\n"},
        {{}, ""},
        {{{"S", {{"b", "2"}, {"a", "1"}, {"c", "x=y"}, {"", ""}}}}, "[S]\r\nb=2\r\na=1\r\nc=x=y\r\n=\r\n\r\n"},
        {{{"Mixed Case", {{" key ", " value "}}}}, "[Mixed Case]\r\n key = value \r\n\r\n"},
        {{{"L", {{key, value}}}}, "[L]\r\n" + key + "=" + value + "\r\n\r\n"},
        {{{std::string(300, 'n'), {{std::string(300, 'k'), "v"}}}},
         "[" + std::string(259, 'n') + "]\r\n" + std::string(259, 'k') + "=v\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved.substr(0, 40));
        const std::string path = PathOf("a.dat");
        LDatFileNativeFile file(path.c_str());
        Fill(file, c.sections);
        file.Save();
        // A successful Save clears the changed mark.
        EXPECT_FALSE(file.IsChanged());
        EXPECT_EQ(Read(path), c.saved);
    }
}

TEST_F(DatFiles, SaveRecordsTheFilesTimeAndSize) {
    const std::string path = PathOf("a.dat");
    LDatFileNativeFile file(path.c_str());
    EXPECT_FALSE(file.IsChanged());
    // Before any save, the time and size are 0.
    EXPECT_EQ(file.GetModifiedTime(), 0);
    EXPECT_EQ(file.GetSizeBytes(), 0u);
    Fill(file, {{"A", {{"k", "v"}}}});
    EXPECT_TRUE(file.IsChanged());
    file.Save();
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // After Save, the recorded time matches stat and the size is the saved byte count: "[A]" 3 +
    // CRLF 2 + "k=v" 3 + CRLF 2 + CRLF 2 = 12.
    EXPECT_EQ(file.GetModifiedTime(), status.st_mtime);
    EXPECT_EQ(file.GetSizeBytes(), 12u);
}

// Save truncates: after the second, 12-byte save nothing of the longer first content remains.
TEST_F(DatFiles, AShorterSaveLeavesNothingOfTheLongerOne) {
    const std::string path = PathOf("a.dat");
    LDatFileNativeFile file(path.c_str());
    Fill(file, {{"Long", {{"key", std::string(100, 'x')}}}, {"More", {{"a", "b"}}}});
    file.Save();
    Fill(file, {{"S", {{"k", "v"}}}});
    file.Save();
    EXPECT_EQ(Read(path), "[S]\r\nk=v\r\n\r\n");
    EXPECT_EQ(file.GetSizeBytes(), 12u);
}

TEST_F(DatFiles, AFileThatCannotBeOpenedStaysChanged) {
    const std::string path = PathOf("locked.dat");
    std::ofstream(path, std::ios::binary) << "[Old]\r\n";
    const int holder = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A shared lock held through another descriptor is enough to make Save give up, leaving the
    // old text and the changed mark.
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    LDatFileNativeFile file(path.c_str());
    Fill(file, {{"New", {}}});
    file.Save();  // gives up after its lock wait
    EXPECT_TRUE(file.IsChanged());
    EXPECT_EQ(Read(path), "[Old]\r\n");
    close(holder);
    // Once the lock is released, the retried Save writes "[New]" with its empty line and clears
    // the mark.
    file.Save();
    EXPECT_FALSE(file.IsChanged());
    EXPECT_EQ(Read(path), "[New]\r\n\r\n");
}

// A folder at the path cannot be saved over, so the file stays changed.
TEST_F(DatFiles, AFolderInTheWayKeepsTheFileChanged) {
    const std::string path = PathOf("folder.dat");
    std::filesystem::create_directory(path);
    LDatFileNativeFile file(path.c_str());
    Fill(file, {{"A", {}}});
    file.Save();
    EXPECT_TRUE(file.IsChanged());
}

// The destructor saves only changed files. The second file got a section through GetSections but
// was never marked changed, so no file is created.
TEST_F(DatFiles, DestroyingAFileSavesItOnlyWhenChanged) {
    const std::string changed = PathOf("changed.dat");
    const std::string unchanged = PathOf("unchanged.dat");
    delete NewFile(changed, {{"A", {{"k", "v"}}}});
    {
        LDatFileNativeFile file(unchanged.c_str());
        file.GetSections().AddBottom(new LDatFileNativeSection("A"));
    }
    EXPECT_EQ(Read(changed), "[A]\r\nk=v\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(unchanged));
}

TEST_F(DatFiles, DestroyingTheRegistrySavesEveryChangedFile) {
    const std::string first = PathOf("first.dat");
    const std::string second = PathOf("second.dat");
    const std::string untouched = PathOf("untouched.dat");
    {
        LDatFileNativeSystem registry;
        // The lock scope is declared after the registry, so it is released before the registry is
        // destroyed.
        LLockScope scope(registry.GetLock());
        registry.GetFiles().AddBottom(NewFile(first, {{"One", {}}}));
        registry.GetFiles().AddBottom(new LDatFileNativeFile(untouched.c_str()));
        // The destroyed registry saves both filled files, while the never-filled one is not
        // created.
        registry.GetFiles().AddBottom(NewFile(second, {{"Two", {{"k", "v"}}}}));
    }
    EXPECT_EQ(Read(first), "[One]\r\n\r\n");
    EXPECT_EQ(Read(second), "[Two]\r\nk=v\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

TEST_F(DatFiles, TheProcessRegistryStartsEmptyAndSavesAtExit) {
    // The global registry must start empty. The child adds a file to its own copy, so the parent's
    // registry is unchanged, and the parent reads the file only after the child has exited.
    EXPECT_TRUE(gDatFileNativeSystem.GetFiles().IsEmpty());
    const std::string path = PathOf("exit.dat");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            LLockScope scope(gDatFileNativeSystem.GetLock());
            gDatFileNativeSystem.GetFiles().AddBottom(NewFile(path, {{"Exit", {{"saved", "1"}}}}));
        }
        exit(0);  // runs the destructors of the process's objects
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Read(path), "[Exit]\r\nsaved=1\r\n\r\n");
}

// Access through the process registry; the registry is emptied after each
// test so that no test sees another's files.
class DatAccess : public DatFiles {
protected:
    void TearDown() override {
        {
            // The registry is emptied under its own lock before the folder is removed.
            LLockScope scope(gDatFileNativeSystem.GetLock());
            gDatFileNativeSystem.GetFiles().Clear();
        }
        DatFiles::TearDown();
    }

    std::string Value(const std::string& path, const char* section, const char* key) {
        char value[260];
        LDatFileGetValue(path.c_str(), section, key, "<none>", value);
        return value;
    }

    static void Write(const std::string& path, const std::string& bytes) {
        // Replaces the file with the given raw bytes, bypassing the cache.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
};

TEST_F(DatAccess, ReadsTheTextForm) {
    const std::string path = PathOf("read.dat");
    const std::string longValue(600, 'v');
    Write(path,
          "ignored=before any header\r\n"
          "[First]\r\n"
          "a=b=c\r\n"
          "no equals sign\r\n"
          " spaced key = spaced value \r\n"
          "dup=1\n"
          "dup=2\n\r"
          "[Open header\n"
          "x=1\n"
          "[first]\r\n"
          "merged=yes\r\n"
          "empty=\r\n"
          "[Long]\r\n"
          "long=" + longValue + "\r\n"
          "[Last]\r\n"
          "tail=no line end");
    struct Case {
        const char* section;
        const char* key;
        std::string value;
    };
    // Lines before the first header are ignored, only the first "=" splits key from value, and
    // lines without "=" are skipped. Spaces in keys and values are kept, LF and LF-CR line ends
    // are accepted, and a later duplicate wins. A header without "]" still names "Open header".
    // Section and key names match without case, and same-named sections merge. Long values come
    // back cut to 259 characters, and a last line without a line end is still read.
    const Case cases[] = {
        {"First", "a", "b=c"},
        {"First", "ignored", "<none>"},
        {"First", " spaced key ", " spaced value "},
        {"First", "spaced key", "<none>"},
        {"First", "dup", "2"},
        {"FIRST", "A", "b=c"},
        {"first", "merged", "yes"},
        {"First", "empty", ""},
        {"Open header", "x", "1"},
        {"Long", "long", std::string(259, 'v')},
        {"Last", "tail", "no line end"},
        {"Missing", "a", "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Value(path, c.section, c.key), c.value);
    }
}

TEST_F(DatAccess, WritesSaveAtOnceInFirstSeenOrder) {
    const std::string path = PathOf("write.dat");
    Write(path, "[Mixed Case]\r\nk=1\r\n\r\n");
    // Matching ignores case but keeps the first-seen spelling. New sections go at the end of the
    // file and new keys at the end of their section. Each write saves at once, except that a
    // section removal waits for a flush.
    LDatFileSetValue(path.c_str(), "MIXED CASE", "K", "2");
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nk=2\r\n\r\n");
    LDatFileSetValue(path.c_str(), "New", "n", "v");
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nk=2\r\n\r\n[New]\r\nn=v\r\n\r\n");
    LDatFileSetValue(path.c_str(), "mixed case", "second", "s");
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nk=2\r\nsecond=s\r\n\r\n[New]\r\nn=v\r\n\r\n");
    // A null value removes the key and saves.
    LDatFileSetValue(path.c_str(), "Mixed Case", "k", nullptr);
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nsecond=s\r\n\r\n[New]\r\nn=v\r\n\r\n");
    // A null key removes the section, saved at the next flush.
    LDatFileSetValue(path.c_str(), "new", nullptr, nullptr);
    EXPECT_EQ(Value(path, "New", "n"), "<none>");
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nsecond=s\r\n\r\n[New]\r\nn=v\r\n\r\n");
    LDatFileFlush(path.c_str());
    EXPECT_EQ(Read(path), "[Mixed Case]\r\nsecond=s\r\n\r\n");
    // A file that did not exist is made by its first write.
    const std::string fresh = PathOf("fresh.dat");
    EXPECT_EQ(Value(fresh, "S", "k"), "<none>");
    LDatFileSetValue(fresh.c_str(), "S", "k", "v");
    EXPECT_EQ(Read(fresh), "[S]\r\nk=v\r\n\r\n");
}

TEST_F(DatAccess, FlushSavesEveryChangedFile) {
    const std::string a = PathOf("a.dat");
    const std::string b = PathOf("b.dat");
    // Removing both sections changes both files only in the cache. LDatFileFlush without a path
    // then saves each of them, leaving two empty files.
    LDatFileSetValue(a.c_str(), "A", "k", "1");
    LDatFileSetValue(b.c_str(), "B", "k", "1");
    LDatFileSetValue(a.c_str(), "A", nullptr, nullptr);
    LDatFileSetValue(b.c_str(), "B", nullptr, nullptr);
    EXPECT_EQ(Read(a), "[A]\r\nk=1\r\n\r\n");
    LDatFileFlush();
    EXPECT_EQ(Read(a), "");
    EXPECT_EQ(Read(b), "");
    // Recently used files stay cached.
    size_t cached = 0;
    // The flushed files stay in the registry: two entries remain.
    for (LListIterator<LDatFileNativeFile> file(gDatFileNativeSystem.GetFiles()); file.IsValid(); file.Next()) ++cached;
    EXPECT_EQ(cached, 2u);
}

TEST_F(DatAccess, ChangesOfAnotherProcessAreMergedIn) {
    const std::string path = PathOf("shared.dat");
    LDatFileSetValue(path.c_str(), "S", "mine", "1");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // After fork the child works on a copy of the parent's cache. On its next read the parent
    // notices that the file changed on disk and takes in the child's key, and its own later write
    // keeps all three keys in first-seen order.
    if (child == 0) {
        // The child's cache is a copy: it sees the parent's key, adds its own
        // and saves at once.
        char value[260];
        LDatFileGetValue(path.c_str(), "S", "mine", "", value);
        LDatFileSetValue(path.c_str(), "S", "theirs", strcmp(value, "1") == 0 ? "2" : "bad");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Value(path, "S", "theirs"), "2");
    LDatFileSetValue(path.c_str(), "S", "later", "3");
    EXPECT_EQ(Read(path), "[S]\r\nmine=1\r\ntheirs=2\r\nlater=3\r\n\r\n");
}

TEST_F(DatAccess, ARewriteOfTheSameSizeWithinOneSecondIsSeen) {
    const std::string path = PathOf("quick.dat");
    Write(path, "[S]\r\nk=1\r\n");
    EXPECT_EQ(Value(path, "S", "k"), "1");
    // Same size, most likely the same second: only the finer time tells.
    Write(path, "[S]\r\nk=2\r\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The size is unchanged, so only a modification time finer than one second can reveal the
    // rewrite; the stat result itself is not checked.
    EXPECT_EQ(Value(path, "S", "k"), "2");
}

TEST_F(DatAccess, ALockedFileServesTheCachedValues) {
    const std::string path = PathOf("locked.dat");
    LDatFileSetValue(path.c_str(), "S", "k", "1");
    Write(path, "[S]\r\nk=22\r\n");
    const int holder = open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // While another descriptor holds an exclusive lock, the read serves the cached "1" instead of
    // the rewritten file; after close, "22" is read.
    EXPECT_EQ(Value(path, "S", "k"), "1");
    close(holder);
    EXPECT_EQ(Value(path, "S", "k"), "22");
}

TEST_F(DatAccess, TypedValues) {
    const std::string path = PathOf("typed.dat");
    const LDatFile dat(path.c_str());
    EXPECT_STREQ(dat.GetPath(), path.c_str());
    // Int64 round-trips -9223372036854775807. "99999999999999999999" saturates to INT64_MAX, and
    // absent or empty values give the fallback.
    dat.SetInt64("T", "big", -9223372036854775807LL);
    EXPECT_EQ(dat.GetInt64("T", "big", 5), -9223372036854775807LL);
    dat.SetValue("T", "huge", "99999999999999999999");
    EXPECT_EQ(dat.GetInt64("T", "huge", 5), 9223372036854775807LL);
    EXPECT_EQ(dat.GetInt64("T", "absent", 5), 5);
    dat.SetValue("T", "empty", "");
    EXPECT_EQ(dat.GetInt64("T", "empty", 5), 5);
    dat.SetLong("T", "long", -42);
    EXPECT_EQ(dat.GetLong("T", "long", 7), -42);
    EXPECT_EQ(dat.GetLong("T", "absent", 7), 7);
    EXPECT_EQ(dat.GetLong("T", "empty", 7), 7);
    // 7*3600 + 5*60 + 9 = 25509 seconds is written as "07:05:09". "7:5" reads as 7 hours and 5
    // minutes with no seconds, 25500.
    dat.SetDayTime("T", "time", 7 * 3600 + 5 * 60 + 9);
    char text[260];
    dat.GetValue("T", "time", "", text);
    EXPECT_STREQ(text, "07:05:09");
    EXPECT_EQ(dat.GetDayTime("T", "time", 1), 7 * 3600 + 5 * 60 + 9);
    dat.SetValue("T", "short", "7:5");
    EXPECT_EQ(dat.GetDayTime("T", "short", 1), 7 * 3600 + 5 * 60);
    EXPECT_EQ(dat.GetDayTime("T", "absent", 1), 1);
    EXPECT_EQ(Read(path).find("big=-9223372036854775807\r\n") != std::string::npos, true);
}

TEST_F(DatAccess, BooleansAreTrueOnlyForALowerCaseT) {
    const std::string path = PathOf("bool.dat");
    const LDatFile dat(path.c_str());
    struct Case {
        const char* stored;  // null: absent
        bool fallback;
        bool value;
    };
    // Only "true" and "t" read as true; every other stored text, even "True" or empty, is false.
    // Setting a null value removes the key, so the fallback applies.
    const Case cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"true", false, true}, {"t", false, true},
        {"false", true, false}, {"0", true, false}, {"True", true, false}, {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored == nullptr ? "absent" : c.stored);
        dat.SetValue("B", "flag", c.stored);
        EXPECT_EQ(dat.GetBool("B", "flag", c.fallback), c.value);
    }
}

TEST_F(DatAccess, NumberedLists) {
    const std::string path = PathOf("list.dat");
    const LDatFile dat(path.c_str());
    // The count is stored under the prefix plus "count", here "itemcount". AddList returns the new
    // index, 0 and then 1, and SetListCount sets the count directly.
    EXPECT_EQ(dat.GetListCount("L", "item"), 0);
    EXPECT_EQ(dat.AddList("L", "item"), 0);
    char text[260];
    dat.GetValue("L", "itemcount", "", text);
    EXPECT_STREQ(text, "1");
    EXPECT_EQ(dat.AddList("L", "item"), 1);
    EXPECT_EQ(dat.GetListCount("L", "item"), 2);
    dat.SetListCount("L", "item", 5);
    EXPECT_EQ(dat.GetListCount("L", "item"), 5);
    dat.SetValue("L", "item3name", "three");
    dat.SetValue("L", "item1name", "one");
    // Moving field "name" from item 3 to item 1 leaves item1name reading "three" and removes
    // item3name.
    dat.MoveListItem("L", "item", "name", 3, 1);
    dat.GetValue("L", "item1name", "<none>", text);
    EXPECT_STREQ(text, "three");
    dat.GetValue("L", "item3name", "<none>", text);
    EXPECT_STREQ(text, "<none>");
}

}  // namespace
