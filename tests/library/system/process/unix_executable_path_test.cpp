/*
 * Tests LUnixExecutableGetAbsolutePath, which writes into a caller's buffer where an executable
 * name resolves, or an empty string. A bare name is searched along PATH, and the first entry
 * holding an executable regular file wins. A name with a slash is checked as given. PathVariable
 * sets PATH for one test and restores it. The fixture places a non-executable file and a folder,
 * both named tool, ahead of the executable tool, so the search must skip both.
 */
#include "library/system/process/unix_executable_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/library/system/process/child_process_test_support.h"

namespace {

using child_test::TempFolder;

// Sets PATH for one test and puts the old value back.
class PathVariable {
public:
    // Records whether PATH existed, so the destructor can restore the old value or unset it again.
    // A null value unsets PATH.
    explicit PathVariable(const char* value) {
        const char* old = getenv("PATH");
        hadOld = old != nullptr;
        if (hadOld) oldValue = old;
        if (value != nullptr) {
            setenv("PATH", value, 1);
        } else {
            unsetenv("PATH");
        }
    }
    ~PathVariable() {
        if (hadOld) {
            setenv("PATH", oldValue.c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }

private:
    bool hadOld = false;
    std::string oldValue;
};

void MakeFile(const std::string& path, mode_t mode) {
    { std::ofstream(path) << "#!/bin/sh\n"; }
    chmod(path.c_str(), mode);
}

class ExecutableSearch : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"first", "second", "third"}) std::filesystem::create_directory(folder.Path(name));
        MakeFile(folder.Path("first/tool"), 0600);   // not executable
        std::filesystem::create_directory(folder.Path("second/tool"));  // a folder
        MakeFile(folder.Path("third/tool"), 0700);
        MakeFile(folder.Path("third/other"), 0700);
    }

    // The folders are searched in this order: missing, first, second, third. So "tool" resolves
    // only in third.
    std::string SearchPath() const {
        return folder.Path("missing") + ":" + folder.Path("first") + ":" + folder.Path("second") + ":" +
               folder.Path("third");
    }

    TempFolder folder;
};

// An absolute name comes back unchanged even though it does not exist. Shell syntax in a name is
// not run. "stale" shows that a failure overwrites the buffer with the empty string.
TEST_F(ExecutableSearch, FindsTheFirstExecutableFileOnThePath) {
    PathVariable path(SearchPath().c_str());
    const struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {"tool", folder.Path("third/tool")},
        {"other", folder.Path("third/other")},
        {"absent", ""},
        {"", ""},
        {"/any/absolute/name", "/any/absolute/name"},  // taken as it is
        {"tool; touch x", ""},
        {"$(tool)", ""},
    };
    for (const auto& c : cases) {
        char out[260] = "stale";
        LUnixExecutableGetAbsolutePath(out, c.name.c_str());
        EXPECT_EQ(std::string(out), c.expected) << c.name;
    }
}

// "missing::" holds empty entries, which mean the current folder. The result is then the relative
// "./tool", not an absolute path.
TEST_F(ExecutableSearch, AnEmptyEntryIsTheCurrentFolder) {
    PathVariable path((folder.Path("missing") + "::").c_str());
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path("third"));
    char out[260];
    LUnixExecutableGetAbsolutePath(out, "tool");
    EXPECT_STREQ(out, "./tool");
    std::filesystem::current_path(before);
}

// Names with a slash are tried relative to the current folder, without a PATH search. The
// non-executable file, the folder and the missing name all give the empty string.
TEST_F(ExecutableSearch, ARelativeNameWithAFolderIsCheckedAsItIs) {
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"third/tool", "third/tool"}, {"first/tool", ""}, {"second/tool", ""}, {"./missing", ""}};
    for (const auto& c : cases) {
        char out[260];
        LUnixExecutableGetAbsolutePath(out, c.name);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    std::filesystem::current_path(before);
}

// With PATH unset, nothing is found, not even in the current folder.
TEST_F(ExecutableSearch, NothingIsFoundWithoutAPath) {
    PathVariable path(nullptr);
    char out[260] = "stale";
    LUnixExecutableGetAbsolutePath(out, "tool");
    EXPECT_STREQ(out, "");
}

// Both a 301-byte absolute name and a 300-byte name searched on PATH give the empty string, not a
// cut-off path.
TEST(ExecutablePath, ANameTooLongForAPathGivesNothing) {
    const std::string absolute = "/" + std::string(300, 'a');
    char out[260] = "stale";
    LUnixExecutableGetAbsolutePath(out, absolute.c_str());
    EXPECT_STREQ(out, "");
    PathVariable path("/usr/bin:/bin");
    LUnixExecutableGetAbsolutePath(out, std::string(300, 'a').c_str());
    EXPECT_STREQ(out, "");
}

}  // namespace
