/*
 * Tests the XML settings store in a fixture that gives each test a fresh temporary home folder and
 * a settings file inside it. The tests pin the exact file layout: one element per section and one
 * self-closing child per setting, with the value in an attribute. They also cover entity escaping,
 * case-sensitive lookup, keeping an existing declaration, cutting long values, dropping a write
 * while another descriptor holds an exclusive lock, and the hidden settings path chosen by the
 * application ID.
 */
#include "library/system/settings/xml_settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"

namespace {

class XMLSettings : public ::testing::Test {
protected:
    // Tests change the application ID, which decides the hidden settings file, so it is reset here
    // to keep one test's choice from reaching the next.
    void TearDown() override { LSettingsSetApplicationID(kLSettingsApplicationID); }

    // Reads the file as raw bytes so tests can compare its exact layout, tabs and newlines
    // included.
    std::string Read() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    std::string Get(const char* section, const char* name) const {
        // The getter takes no size, so the buffer fits its longest result: 259 characters plus the
        // terminator, as the declaration test shows with a 300-character value.
        char value[260];
        // The getter returns the buffer it filled, so even a default comes back copied into value.
        EXPECT_EQ(LXMLSettingGetString(file.c_str(), section, name, "default", value), value);
        return value;
    }

    // Members are built in declaration order, so home, and with it the folder, exists before file
    // is composed from it.
    TemporarySettingsHome home;
    const std::string file = home.Folder() + "/settings.xml";
};

TEST_F(XMLSettings, AMissingFileIsCreatedWithOneSectionAndOneSetting) {
    EXPECT_EQ(Get("Window", "Left"), "default");
    LXMLSettingSetString(file.c_str(), "Window", "Left", "12");
    EXPECT_EQ(Read(), "<Window>\n\t<Left value=\"12\"/>\n</Window>\n");
    EXPECT_EQ(Get("Window", "Left"), "12");
    struct stat status;
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    // 0022 selects the group and other write bits; neither may be set on the created file.
    EXPECT_EQ(status.st_mode & 0022, 0u) << "written under the umask";
}

TEST_F(XMLSettings, SettingsAreAddedAtTheEndAndReplacedInPlace) {
    LXMLSettingSetString(file.c_str(), "Window", "Left", "12");
    LXMLSettingSetString(file.c_str(), "Window", "Top", "5");
    LXMLSettingSetString(file.c_str(), "Panel", "Open", "1");
    // Replacing Left keeps it ahead of Top, and the ampersand and quotes are stored as entities
    // inside the attribute.
    LXMLSettingSetString(file.c_str(), "Window", "Left", "a & \"b\"");
    EXPECT_EQ(Read(),
              "<Window>\n\t<Left value=\"a &amp; &quot;b&quot;\"/>\n\t<Top value=\"5\"/>\n</Window>\n"
              "<Panel>\n\t<Open value=\"1\"/>\n</Panel>\n");
    EXPECT_EQ(Get("Window", "Left"), "a & \"b\"");
    // Section names match case-sensitively.
    EXPECT_EQ(Get("window", "Left"), "default");
    EXPECT_EQ(Get("Panel", "Missing"), "default");
}

TEST_F(XMLSettings, ADeclarationIsKeptAndLongValuesAreCut) {
    // 300 characters exceed the 260-byte buffer, so only the first 259 come back.
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<A>\n\t<b value=\"" << std::string(300, 'x') << "\"/>\n</A>\n";
    EXPECT_EQ(Get("A", "b"), std::string(259, 'x'));
    LXMLSettingSetString(file.c_str(), "A", "c", "1");
    // An rfind at position 0 is a starts-with check: the rewrite keeps the declaration and the
    // first section at the front.
    EXPECT_EQ(Read().rfind("<?xml version=\"1.0\"?>\n<A>\n", 0), 0u);
}

TEST_F(XMLSettings, AWriteIsDroppedWhileAnotherHoldsTheLock) {
    LXMLSettingSetString(file.c_str(), "A", "b", "before");
    // flock locks belong to an open file description, so this second descriptor in the same
    // process conflicts with the setter's own lock; the setter gives up instead of blocking, and
    // "during" is lost.
    const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LXMLSettingSetString(file.c_str(), "A", "b", "during");
    // Closing the descriptor releases its lock, so the next write goes through.
    close(holder);
    EXPECT_EQ(Get("A", "b"), "before");
    LXMLSettingSetString(file.c_str(), "A", "b", "after");
    EXPECT_EQ(Get("A", "b"), "after");
}

TEST_F(XMLSettings, TheUsersHiddenSettingsFileIsNamedAfterTheDomain) {
    char path[260];
    LUserHiddenSettingsGetPath(path);
    // The file lies under XDG_DATA_HOME, which the fixture points at home/data.
    EXPECT_EQ(std::string(path), home.Folder() + "/data/Zephon/.trelmsoftware/zephon.xml");
    // Asking for the path also creates its folder.
    EXPECT_TRUE(std::filesystem::is_directory(home.Folder() + "/data/Zephon/.trelmsoftware"));

    LSettingsSetApplicationID(kLSettingsHelperApplicationID);
    LUserHiddenSettingSetString("Helper", "Seen", "yes");
    LUserHiddenSettingsGetPath(path);
    EXPECT_EQ(std::string(path), home.Folder() + "/data/Zephon/.trelmsoftware/zephonvadhelper.xml");
    char value[260];
    EXPECT_STREQ(_LUserHiddenSettingGetString("Helper", "Seen", "no", value), "yes");
    EXPECT_TRUE(std::filesystem::exists(path));
    LSettingsSetApplicationID(kLSettingsApplicationID);
    // Back on the default ID, the helper's key is absent, so each ID keeps a separate file.
    EXPECT_STREQ(_LUserHiddenSettingGetString("Helper", "Seen", "no", value), "no");
}

}  // namespace
