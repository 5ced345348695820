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
        char folderTemplate[] = "/tmp/zephon-dat-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string PathOf(const char* name) const { return folder + "/" + name; }

    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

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
        EXPECT_FALSE(file.IsChanged());
        EXPECT_EQ(Read(path), c.saved);
    }
}

TEST_F(DatFiles, SaveRecordsTheFilesTimeAndSize) {
    const std::string path = PathOf("a.dat");
    LDatFileNativeFile file(path.c_str());
    EXPECT_FALSE(file.IsChanged());
    EXPECT_EQ(file.GetModifiedTime(), 0);
    EXPECT_EQ(file.GetSizeBytes(), 0u);
    Fill(file, {{"A", {{"k", "v"}}}});
    EXPECT_TRUE(file.IsChanged());
    file.Save();
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(file.GetModifiedTime(), status.st_mtime);
    EXPECT_EQ(file.GetSizeBytes(), 12u);
}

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
    ASSERT_EQ(flock(holder, LOCK_SH), 0);
    LDatFileNativeFile file(path.c_str());
    Fill(file, {{"New", {}}});
    file.Save();  // gives up after its lock wait
    EXPECT_TRUE(file.IsChanged());
    EXPECT_EQ(Read(path), "[Old]\r\n");
    close(holder);
    file.Save();
    EXPECT_FALSE(file.IsChanged());
    EXPECT_EQ(Read(path), "[New]\r\n\r\n");
}

TEST_F(DatFiles, AFolderInTheWayKeepsTheFileChanged) {
    const std::string path = PathOf("folder.dat");
    std::filesystem::create_directory(path);
    LDatFileNativeFile file(path.c_str());
    Fill(file, {{"A", {}}});
    file.Save();
    EXPECT_TRUE(file.IsChanged());
}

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
        LLockScope scope(registry.GetLock());
        registry.GetFiles().AddBottom(NewFile(first, {{"One", {}}}));
        registry.GetFiles().AddBottom(new LDatFileNativeFile(untouched.c_str()));
        registry.GetFiles().AddBottom(NewFile(second, {{"Two", {{"k", "v"}}}}));
    }
    EXPECT_EQ(Read(first), "[One]\r\n\r\n");
    EXPECT_EQ(Read(second), "[Two]\r\nk=v\r\n\r\n");
    EXPECT_FALSE(std::filesystem::exists(untouched));
}

TEST_F(DatFiles, TheProcessRegistryStartsEmptyAndSavesAtExit) {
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

}  // namespace
