/*
 * Tests the shared settings store. It is an XML file of section elements, each holding setting
 * elements with a value attribute, kept below the folder that XDG_DATA_HOME names. The fixture
 * gives each test a fresh temporary data folder and puts back the environment and the free-heap
 * override afterwards. Its helpers read and write the raw file, so tests can check the exact bytes
 * a set writes next to what the get functions return. Further tests cover damaged files, tight
 * memory, file permissions, whole-document load and save, two forked writers at once, and
 * deletion.
 */
#include "library/system/settings/shared_settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "library/system/info/memory_sizes.h"
#include "tests/library/system/settings_home.h"

namespace {

// Points the user's data folder at a fresh folder for each test, and the
// user's settings, which hold the passwords of shared settings, too.
class SharedSettings : public testing::Test {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so its settings home
    // lasts the whole test.
    TemporarySettingsHome userSettings;

    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable array
        // and the folder name is read back from it.
        char folderTemplate[] = "/tmp/zephon-shared-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        home = folderTemplate;
        // The old value is copied into a string before setenv runs, because setenv may invalidate
        // the pointer getenv returned; hadDataHome tells TearDown whether to restore the variable
        // or unset it.
        const char* old = getenv("XDG_DATA_HOME");
        hadDataHome = old != nullptr;
        if (hadDataHome) oldDataHome = old;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        // The file the store is expected to use below the data home; tests compare its bytes
        // directly.
        settingsPath = home + "/Zephon/Shared/SharedSettings.xml";
    }

    void TearDown() override {
        // Cleared here as well as in the test that sets it, so a failed assertion there cannot
        // leave a 10-byte heap limit for later tests.
        LMemoryClearFreeHeapSizeOverride();
        if (hadDataHome) {
            setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        // Removes the settings file together with its lock and any .corrupt copies.
        std::filesystem::remove_all(home);
    }

    std::string ReadSettings() const {
        std::ifstream in(settingsPath, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    void WriteSettings(const std::string& bytes) const {
        // Parent folders are made first, because tests write the file before any set has created
        // the folder.
        std::filesystem::create_directories(std::filesystem::path(settingsPath).parent_path());
        std::ofstream(settingsPath, std::ios::binary) << bytes;
    }

    // Reads through the fixed 260-byte buffer API and also checks that the function returns the
    // buffer it was given.
    static std::string Get(const char* section, const char* name, const char* fallback = "default") {
        char value[260];
        EXPECT_EQ(LSharedSettingGetString(section, name, fallback, value), value);
        return value;
    }

    // Lists the shared folder so a test can see leftover temporary files next to the settings file
    // and its lock.
    std::set<std::string> FilesInSharedFolder() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(home + "/Zephon/Shared")) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    std::string home;
    std::string settingsPath;
    std::string oldDataHome;
    bool hadDataHome = false;
};

TEST_F(SharedSettings, MissingFileGivesDefaultsAndASetCreatesIt) {
    EXPECT_EQ(Get("Install", "Referral"), "default");
    EXPECT_FALSE(std::filesystem::exists(settingsPath)) << "a get writes nothing";
    LSharedSettingSetString("Install", "Referral", "web");
    // Format written: each section on its own lines, each setting a tab-indented self-closing
    // element, and a newline after every line.
    EXPECT_EQ(ReadSettings(), "<Install>\n\t<Referral value=\"web\"/>\n</Install>\n");
    EXPECT_EQ(Get("Install", "Referral"), "web");
}

TEST_F(SharedSettings, SettingAgainReplacesTheValue) {
    LSharedSettingSetString("Install", "Referral", "one");
    LSharedSettingSetString("Install", "Other", "x");
    LSharedSettingSetString("Install", "Referral", "two & \"three\"");
    EXPECT_EQ(ReadSettings(),
              "<Install>\n\t<Referral value=\"two &amp; &quot;three&quot;\"/>\n\t<Other value=\"x\"/>\n</Install>\n");
    EXPECT_EQ(Get("Install", "Referral"), "two & \"three\"");
}

TEST_F(SharedSettings, NamesMatchExactly) {
    LSharedSettingSetString("a", "n", "lower");
    LSharedSettingSetString("A", "n", "upper");
    LSharedSettingSetString("a", "N", "other");
    EXPECT_EQ(ReadSettings(),
              "<a>\n\t<n value=\"lower\"/>\n\t<N value=\"other\"/>\n</a>\n<A>\n\t<n value=\"upper\"/>\n</A>\n");
    EXPECT_EQ(Get("a", "n"), "lower");
    EXPECT_EQ(Get("A", "n"), "upper");
    EXPECT_EQ(Get("A", "N"), "default");
}

TEST_F(SharedSettings, FirstElementOfANameWins) {
    // With duplicates, only the first S section and the first n element in it are used. The second
    // S stays untouched, so its m reads as the default and the set adds a new m to the first S.
    WriteSettings("<S><n value=\"first\"/><n value=\"second\"/></S><S><m value=\"hidden\"/></S>");
    EXPECT_EQ(Get("S", "n"), "first");
    EXPECT_EQ(Get("S", "m"), "default");
    LSharedSettingSetString("S", "m", "new");
    EXPECT_EQ(ReadSettings(),
              "<S>\n\t<n value=\"first\"/>\n\t<n value=\"second\"/>\n\t<m value=\"new\"/>\n</S>\n"
              "<S>\n\t<m value=\"hidden\"/>\n</S>\n");
}

TEST_F(SharedSettings, Integers) {
    // Integer reads: an empty value, no value attribute or no element at all give the default.
    // Text without leading digits gives 0, and "7up" reads its leading 7.
    WriteSettings(
        "<S><empty value=\"\"/><none other=\"5\"/><letters value=\"x\"/><twelve value=\"12\"/>"
        "<negative value=\"-3\"/><mixed value=\"7up\"/></S>");
    struct Case {
        const char* name;
        int value;
    };
    const Case cases[] = {
        {"empty", 99}, {"none", 99}, {"missing", 99}, {"letters", 0}, {"twelve", 12}, {"negative", -3}, {"mixed", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LSharedSettingGetInt("S", c.name, 99), c.value);
    }
    EXPECT_EQ(LSharedSettingGetInt("Missing", "twelve", 99), 99);
    LSharedSettingSetInt("S", "set", -42);
    EXPECT_EQ(Get("S", "set"), "-42");
    EXPECT_EQ(LSharedSettingGetInt("S", "set", 0), -42);
}

TEST_F(SharedSettings, ValuesAreCutAt259Bytes) {
    const std::string longValue(400, 'v');
    LSharedSettingSetString("S", "long", longValue.c_str());
    // Get's 260-byte buffer holds 259 bytes plus the terminator, so the 400-byte value comes back
    // cut while the file keeps all 400.
    EXPECT_EQ(Get("S", "long"), longValue.substr(0, 259));
    EXPECT_NE(ReadSettings().find(longValue), std::string::npos) << "the file keeps the whole value";
}

TEST_F(SharedSettings, WhateverElseTheFileHoldsIsKept) {
    // After a set, the declaration, comment, attributes and text content survive. CRLF becomes LF,
    // indentation is rewritten as tabs, and value now follows note.
    WriteSettings(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- written by the installer -->\r\n"
        "<Install id=\"7\">\r\n  <Referral value=\"web\" note=\"x\">text</Referral>\r\n</Install>\r\n");
    LSharedSettingSetString("Install", "Version", "2");
    EXPECT_EQ(ReadSettings(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- written by the installer -->\n"
              "<Install id=\"7\">\n\t<Referral note=\"x\" value=\"web\">text</Referral>\n\t<Version value=\"2\"/>\n"
              "</Install>\n");
}

TEST_F(SharedSettings, ADamagedFileIsKeptAsideAndTheSetSucceeds) {
    const char* broken[] = {
        "<Install><Referral value=\"web\"/>",                     // cut short
        "<Install><Referral value=\"web\"/></Instal><Other/>",   // wrong end tag
        "<Install><Referral value=\"a & b\"/></Install>",         // bad entity
        "</Install><Referral value=\"web\"/>",                    // stray end tag
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Each case starts from an empty folder, so the damaged copy is always named .corrupt,
        // never a numbered one.
        std::filesystem::remove_all(home);
        WriteSettings(text);
        testing::internal::CaptureStderr();
        LSharedSettingSetString("Install", "Version", "2");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Get("Install", "Version"), "2");
        // The set starts from an empty document, so nothing from the damaged file is merged in.
        EXPECT_EQ(Get("Install", "Referral"), "default") << "the set starts from an empty file";
        std::ifstream aside(settingsPath + ".corrupt", std::ios::binary);
        std::stringstream kept;
        kept << aside.rdbuf();
        EXPECT_EQ(kept.str(), text);
        // The move aside is reported on stderr with the .corrupt name; the next set finds a
        // well-formed file and prints nothing.
        EXPECT_NE(log.find("SharedSettings.xml.corrupt"), std::string::npos) << log;

        testing::internal::CaptureStderr();
        LSharedSettingSetString("Install", "Other", "3");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "reported once";
    }
}

TEST_F(SharedSettings, EarlierDamagedFilesAreNotOverwritten) {
    WriteSettings("<A>");
    LSharedSettingSetString("S", "a", "1");
    WriteSettings("<B>");
    // A second damaged file goes to .corrupt.1, so the copy of the first damage is kept.
    LSharedSettingSetString("S", "a", "2");
    std::ifstream first(settingsPath + ".corrupt"), second(settingsPath + ".corrupt.1");
    std::string a, b;
    std::getline(first, a);
    std::getline(second, b);
    EXPECT_EQ(a, "<A>");
    EXPECT_EQ(b, "<B>");
    EXPECT_EQ(Get("S", "a"), "2");
}

TEST_F(SharedSettings, AFileTooBigForMemoryIsNotOverwritten) {
    const std::string text = "<Install><Referral value=\"web\"/></Install>";
    WriteSettings(text);
    // A free-heap override of 10 bytes is smaller than the file, so loading fails. The set must
    // then leave the file alone rather than replace it with a near-empty one, and the get under
    // the same limit returns the default.
    LMemorySetFreeHeapSizeOverride(10);
    LSharedSettingSetString("Install", "Version", "2");
    EXPECT_EQ(Get("Install", "Referral"), "default") << "nothing could be read";
    LMemoryClearFreeHeapSizeOverride();
    EXPECT_EQ(ReadSettings(), text);
}

TEST_F(SharedSettings, GetsReadWhatABrokenFileStillHolds) {
    // Unlike sets, gets read a cut-short file as far as it parses and return what is there.
    WriteSettings("<Install><Referral value=\"web\"/>");
    EXPECT_EQ(Get("Install", "Referral"), "web");
}

TEST_F(SharedSettings, ReplacingKeepsPermissionsAndLeavesNoTemporaryFile) {
    LSharedSettingSetString("S", "a", "1");
    // Narrowed to 0600 so the next set, which replaces the file, must carry the mode over;
    // afterwards only the file and its lock may remain in the folder.
    ASSERT_EQ(chmod(settingsPath.c_str(), 0600), 0);
    LSharedSettingSetString("S", "b", "2");
    struct stat status;
    ASSERT_EQ(stat(settingsPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(FilesInSharedFolder(), (std::set<std::string>{"SharedSettings.xml", "SharedSettings.xml.lock"}));
}

TEST_F(SharedSettings, DocumentsLoadAndSaveWhole) {
    LXMLDocument empty;
    // Loading when no file exists succeeds and gives a root with no sections.
    EXPECT_TRUE(LSharedSettingsLoad(empty));
    EXPECT_EQ(empty.GetRootElement().GetElement("S"), nullptr);

    LSharedSettingSetString("S", "a", "1");
    LXMLDocument document;
    EXPECT_TRUE(LSharedSettingsLoad(document));
    LXMLElement* section = document.GetRootElement().GetElement("S");
    ASSERT_NE(section, nullptr);
    // GetElement("a") is not checked for null, because the set above has just created it.
    section->GetElement("a")->SetAttribute("value", "changed");
    LSharedSettingsSave(document);
    EXPECT_EQ(Get("S", "a"), "changed");
}

TEST_F(SharedSettings, TwoProcessesSettingAtOnceLoseNothing) {
    // Two forked children each set 25 values in the common section Both and 25 in their own
    // section; the parent then expects all 100 and a file that parses without error.
    constexpr int kSettingsPerProcess = 25;
    pid_t children[2];
    for (int process = 0; process < 2; ++process) {
        children[process] = fork();
        ASSERT_GE(children[process], 0);
        // The parent continues to fork the next child; only the child runs the loop below.
        if (children[process] != 0) continue;
        for (int k = 0; k < kSettingsPerProcess; ++k) {
            const std::string name = "p" + std::to_string(process) + "n" + std::to_string(k);
            LSharedSettingSetInt("Both", name.c_str(), k);
            LSharedSettingSetInt(process == 0 ? "First" : "Second", name.c_str(), k);
        }
        // _exit skips atexit handlers in the child, so the copied test state does not run its
        // exit-time steps twice.
        _exit(0);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int process = 0; process < 2; ++process) {
        for (int k = 0; k < kSettingsPerProcess; ++k) {
            const std::string name = "p" + std::to_string(process) + "n" + std::to_string(k);
            EXPECT_EQ(LSharedSettingGetInt("Both", name.c_str(), -1), k) << name;
            EXPECT_EQ(LSharedSettingGetInt(process == 0 ? "First" : "Second", name.c_str(), -1), k) << name;
        }
    }
    char error[260];
    LXMLDocument document(settingsPath.c_str(), error);
    EXPECT_STREQ(error, "");
}


TEST_F(SharedSettings, SectionsAndSettingsAreTestedAndDeleted) {
    LSharedSettingSetString("Install", "Referral", "web");
    // A name with a __ prefix is a companion of Referral; the file after the delete shows that
    // deleting Referral removes it as well.
    LSharedSettingSetString("Install", "__Referral", "its password item");
    LSharedSettingSetString("Install", "Other", "x");
    LSharedSettingSetString("Mail", "Host", "h");

    EXPECT_TRUE(LSharedSettingTestKeyExists("Install"));
    // Section tests match case-sensitively.
    EXPECT_FALSE(LSharedSettingTestKeyExists("install"));
    EXPECT_TRUE(LSharedSettingTestExists("Install", "Other"));
    EXPECT_FALSE(LSharedSettingTestExists("Install", "Missing"));
    EXPECT_FALSE(LSharedSettingTestExists("Missing", "Other"));

    LSharedSettingDeleteItem("Install", "Referral");
    EXPECT_EQ(ReadSettings(), "<Install>\n\t<Other value=\"x\"/>\n</Install>\n<Mail>\n\t<Host value=\"h\"/>\n</Mail>\n");
    LSharedSettingDeleteItem("Missing", "Other");
    LSharedSettingDeleteSection("Missing");
    // Deleting an item or section that does not exist leaves the file's bytes unchanged.
    EXPECT_EQ(ReadSettings(), "<Install>\n\t<Other value=\"x\"/>\n</Install>\n<Mail>\n\t<Host value=\"h\"/>\n</Mail>\n");
    LSharedSettingDeleteSection("Install");
    EXPECT_EQ(ReadSettings(), "<Mail>\n\t<Host value=\"h\"/>\n</Mail>\n");
    EXPECT_FALSE(LSharedSettingTestKeyExists("Install"));
}

TEST_F(SharedSettings, LongValuesReadWholeIntoAString) {
    const std::string longValue(600, 'v');
    LSharedSettingSetString("Install", "Long", longValue.c_str());
    LStringLongTemplate<char> value;
    // The long string form has no 259-byte cut, so all 600 bytes come back, and a missing setting
    // gives the default.
    _LSharedSettingGetString("Install", "Long", "default", value);
    EXPECT_EQ(std::string(value.c_str()), longValue);
    _LSharedSettingGetString("Install", "Missing", "default", value);
    EXPECT_STREQ(value.c_str(), "default");
}

}  // namespace
