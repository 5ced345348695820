/*
 * Exercises the password layer of the settings in a temporary home with no desktop keyring. Each
 * test writes through the public setters, then inspects the raw keys of the application's store,
 * the key file or the shared settings file to check what was really kept. A password lives beside
 * its item under the item name prefixed with "__", sealed with a "sealed:1:" prefix under a
 * 32-byte per-user key file. Values in the Blowfish-and-Base64 form that OldForm builds are still
 * read and then rewritten sealed. Shared passwords go to the user's store rather than the shared
 * file, and TearDown restores the application ID that one test changes.
 */
#include "library/system/settings/setting_password.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/foundation/text_encoders.h"
#include "library/system/blowfish.h"
#include "library/system/settings/password_store.h"
#include "library/system/settings/settings_record.h"
#include "library/system/settings/shared_settings.h"
#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"

namespace {

// A password as older versions stored it: its blocks enciphered with
// Blowfish under one key for everybody, in Base64 with line breaks.
std::string OldForm(const char* key, const std::string& password) {
    LBlowFish cipher;
    cipher.SetKey(key);
    // Rounds up to whole 8-byte blocks and always adds at least one zero byte: 7 characters give
    // (7+8)/8*8 = 8 bytes, 8 characters give 16, and the empty password gives 8 zero bytes, so the
    // deciphered text is always zero-terminated.
    std::vector<unsigned char> blocks((password.size() + 8) / 8 * 8, 0);
    memcpy(blocks.data(), password.data(), password.size());
    cipher.Encode(blocks.data(), blocks.size());
    LStringLongTemplate<char> text;
    // Base64 of 8 bytes is 12 characters and of 16 bytes is 24, which the last two checks of
    // OldValuesAreReadAndStoredAgainTheSafeWay pin down.
    LBase64Encode(blocks.data(), blocks.size(), text, 0);
    return text.c_str();
}

// Reads the whole file in binary mode, so no newline translation hides or alters what was written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Settings in a fresh home where no desktop keyring answers: passwords go to
// the store sealed under the user's key.
class SettingPasswords : public ::testing::Test {
protected:
    void SetUp() override { home.WithoutKeyring(); }
    void TearDown() override { LSettingsSetApplicationID(kLSettingsApplicationID); }

    // Returns the raw stored text of a full key in the current application's store, or "<absent>",
    // so a missing key is told apart from one holding an empty string.
    static std::string Stored(const char* key) {
        const auto keys = TemporarySettingsHome::Keys(LSettingsGetApplicationID());
        const auto found = keys.find(key);
        return found != keys.end() ? found->second : "<absent>";
    }

    // Reads the password through both the growing-string form and the 260-byte buffer form and
    // checks that they agree, so every caller covers both; the buffer holds at most 259 characters
    // plus its terminator.
    static std::string UserPassword(const char* section, const char* name, const char* fallback = "fallback") {
        LStringLongTemplate<char> password;
        LUserSettingGetPassword(section, name, fallback, password);
        char buffer[260];
        LUserSettingGetPassword(section, name, fallback, buffer);
        EXPECT_STREQ(buffer, password.c_str());
        return password.c_str();
    }

    static std::string SharedPassword(const char* section, const char* name) {
        LStringLongTemplate<char> password;
        LSharedSettingGetPassword(section, name, "fallback", password);
        return password.c_str();
    }

    // Asks the password store for the key file's path instead of building it, so the tests follow
    // wherever the store keeps it.
    std::string KeyFile() const {
        LStringLongTemplate<char> path;
        LPasswordStoreGetKeyFilePath(path);
        return path.c_str();
    }

    // The shared settings file inside the temporary home, read raw to prove what it does not
    // contain.
    std::string SharedFile() const { return home.Folder() + "/data/Zephon/Shared/SharedSettings.xml"; }

    TemporarySettingsHome home;
};

TEST_F(SettingPasswords, RoundTripThroughTheSealedStore) {
    const std::string longPassword(200, 'q');
    // One character, 7 and 8 characters on either side of a Blowfish block, markup and quote
    // marks, non-ASCII UTF-8 bytes, and 200 characters.
    const char* passwords[] = {"p", "seven77", "eight888", "with spaces & <marks> \"quoted\"",
                               "Gr\xC3\xBC\xC3\x9F" "e", longPassword.c_str()};
    for (const char* password : passwords) {
        SCOPED_TRACE(password);
        LUserSettingSetPassword("Mail", "Account", password);
        // The expected value is the first 259 characters, the most the buffer form can return;
        // every password here is shorter, so each must come back whole.
        EXPECT_EQ(UserPassword("Mail", "Account"), std::string(password).substr(0, 259)) << "the buffer form cuts";
        LStringLongTemplate<char> whole;
        LUserSettingGetPassword("Mail", "Account", "", whole);
        EXPECT_STREQ(whole.c_str(), password);

        // The sealed value is stored under the item name with "__" in front, and nothing at all is
        // stored under the bare name.
        const std::string stored = Stored("Mail/__Account");
        EXPECT_EQ(stored.rfind("sealed:1:", 0), 0u) << stored;
        // Short texts may turn up in Base64 by chance.
        if (strlen(password) >= 8) {
            EXPECT_EQ(stored.find(password), std::string::npos);
        }
        EXPECT_EQ(Stored("Mail/Account"), "<absent>");
    }

    struct stat status;
    // lstat rather than stat, so a symbolic link in place of the key file would fail S_ISREG; the
    // key is 32 bytes and readable and writable by its owner only.
    ASSERT_EQ(lstat(KeyFile().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 32);

    // The same password sealed twice gives two different values.
    LUserSettingSetPassword("Mail", "Other", "same");
    const std::string first = Stored("Mail/__Other");
    LUserSettingSetPassword("Mail", "Other", "same");
    // Sealing the same text twice does not give the same value, yet both values open to the same
    // password.
    EXPECT_NE(Stored("Mail/__Other"), first);
    EXPECT_EQ(UserPassword("Mail", "Other"), "same");
}

TEST_F(SettingPasswords, AbsentAndEmptyPasswords) {
    // When nothing is stored the result is empty, and the fallback argument is ignored for
    // passwords.
    EXPECT_EQ(UserPassword("Mail", "Never", "a default"), "") << "the default plays no part";
    LUserSettingSetPassword("Mail", "Empty", "");
    // An empty password is stored as an empty string, without the sealed prefix.
    EXPECT_EQ(Stored("Mail/__Empty"), "");
    EXPECT_EQ(UserPassword("Mail", "Empty"), "");
    LStringLongTemplate<char> string("from a string");
    // The overload that takes a string object seals its text in the same way.
    LUserSettingSetPassword("Mail", "String", string);
    EXPECT_EQ(UserPassword("Mail", "String"), "from a string");
}

TEST_F(SettingPasswords, OldValuesAreReadAndStoredAgainTheSafeWay) {
    struct Case {
        const char* name;
        std::string password;
    };
    // 56 characters and more are 64 bytes and more: a line break after 76.
    const Case cases[] = {{"seven", "1234567"}, {"eight", "12345678"}, {"long", std::string(60, 'L')}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = OldForm(kLSettingLegacyPasswordKeyDefault, c.password);
        // 56 characters fill (56+8)/8*8 = 64 bytes, whose Base64 is 88 characters and so wraps; 55
        // characters give 56 bytes and exactly 76 characters, with no break.
        if (c.password.size() >= 56) {
            EXPECT_NE(old.find("\r\n"), std::string::npos);
        }
        // The Blowfish form is written as a plain string under "__" plus the name, bypassing the
        // password setter.
        LUserSettingSetString("Mail", (std::string("__") + c.name).c_str(), old.c_str());

        // The first read opens the Blowfish form and rewrites the value sealed; the second read
        // proves that the rewritten value opens to the same password.
        EXPECT_EQ(UserPassword("Mail", c.name), c.password);
        const std::string key = std::string("Mail/__") + c.name;
        // For the empty password only the read-back is checked, not the form it is stored in.
        if (!c.password.empty()) {
            EXPECT_EQ(Stored(key.c_str()).rfind("sealed:1:", 0), 0u);
        }
        EXPECT_EQ(UserPassword("Mail", c.name), c.password);
    }
    EXPECT_EQ(OldForm(kLSettingLegacyPasswordKeyDefault, "1234567").size(), 12u);
    EXPECT_EQ(OldForm(kLSettingLegacyPasswordKeyDefault, "12345678").size(), 24u);
}

TEST_F(SettingPasswords, TheOldKeyIsASetting) {
    // The Blowfish key is itself read from a user setting, so changing it changes how every value
    // in that form is opened.
    LUserSettingSetString(kLSettingLegacyPasswordKeySection, kLSettingLegacyPasswordKeyName, "anotherkey");
    LUserSettingSetString("Mail", "__Account", OldForm("anotherkey", "secret").c_str());
    EXPECT_EQ(UserPassword("Mail", "Account"), "secret");

    char text[260];
    strcpy(text, OldForm("anotherkey", "again").c_str());
    // The char buffer form of LSettingDecrypt also opens the Blowfish form, using the key taken
    // from the setting.
    LSettingDecrypt(text);
    EXPECT_STREQ(text, "again");
    strcpy(text, OldForm(kLSettingLegacyPasswordKeyDefault, "again").c_str());
    LSettingDecrypt(text);
    // Under the changed key, a value made with the default key no longer opens to its password.
    EXPECT_STRNE(text, "again");
}

TEST_F(SettingPasswords, EncryptAndDecrypt) {
    LStringLongTemplate<char> sealed;
    // Empty or null input gives an empty result rather than a sealed empty text.
    LSettingEncrypt(sealed, "");
    EXPECT_STREQ(sealed.c_str(), "");
    LSettingEncrypt(sealed, nullptr);
    EXPECT_STREQ(sealed.c_str(), "");

    LSettingEncrypt(sealed, "pass word");
    EXPECT_EQ(std::string(sealed.c_str()).rfind("sealed:1:", 0), 0u);
    // LSettingDecrypt works in place, on the string form here and on the char buffer form below.
    LStringLongTemplate<char> opened(sealed);
    LSettingDecrypt(opened);
    EXPECT_STREQ(opened.c_str(), "pass word");
    char buffer[260];
    strcpy(buffer, sealed.c_str());
    LSettingDecrypt(buffer);
    EXPECT_STREQ(buffer, "pass word");

    LStringLongTemplate<char> empty;
    LSettingDecrypt(empty);
    EXPECT_STREQ(empty.c_str(), "");
    // The same call also opens a Blowfish-form value of 60 characters, whose Base64 contains a
    // line break.
    LStringLongTemplate<char> old(OldForm(kLSettingLegacyPasswordKeyDefault, std::string(60, 'x')).c_str());
    LSettingDecrypt(old);
    EXPECT_EQ(std::string(old.c_str()), std::string(60, 'x'));
}

TEST_F(SettingPasswords, SealedValuesOpenOnlyUnchangedUnderTheirKeyAndDomain) {
    LStringLongTemplate<char> sealed;
    LSettingEncrypt(sealed, "secret");
    // Opens a copy of the value and returns the result; a value that fails to open comes back as
    // empty text.
    auto opens = [](const std::string& value) {
        LStringLongTemplate<char> text(value.c_str());
        LSettingDecrypt(text);
        return std::string(text.c_str());
    };
    const std::string value = sealed.c_str();
    ASSERT_EQ(opens(value), "secret");

    std::string changed = value;
    // A character in the middle: every one of its bits counts.
    changed[changed.size() / 2] = changed[changed.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_EQ(opens(changed), "");
    // A truncated value and the bare prefix also open to empty text rather than to part of the
    // password.
    EXPECT_EQ(opens(value.substr(0, 20)), "");
    EXPECT_EQ(opens("sealed:1:"), "");

    // Under another application ID the same value no longer opens.
    LSettingsSetApplicationID(kLSettingsHelperApplicationID);
    EXPECT_EQ(opens(value), "") << "bound to the settings domain";
    LSettingsSetApplicationID(kLSettingsApplicationID);
    EXPECT_EQ(opens(value), "secret");

    // Another key, as another user's.
    std::filesystem::remove(KeyFile());
    // With the key file gone, the next seal creates a new key, and the value sealed under the old
    // key opens to empty text.
    LStringLongTemplate<char> other;
    LSettingEncrypt(other, "x");
    EXPECT_EQ(opens(value), "");
}

TEST_F(SettingPasswords, AKeyFileOpenToOthersIsNotUsed) {
    // The first seal creates the key file with mode 0600; widening it to 0644 makes the store
    // refuse the key both for reading and for sealing.
    LUserSettingSetPassword("Mail", "Account", "before");
    ASSERT_EQ(chmod(KeyFile().c_str(), 0644), 0);
    EXPECT_EQ(UserPassword("Mail", "Account"), "");
    LUserSettingSetPassword("Mail", "Account", "after");
    EXPECT_EQ(UserPassword("Mail", "Account"), "");
    // When the key is refused, the new password is not written into the store in plain text
    // either.
    EXPECT_EQ(Stored("Mail/__Account").find("after"), std::string::npos);

    // Nor a link to a key elsewhere.
    const std::string elsewhere = home.Folder() + "/elsewhere.key";
    // The moved key has mode 0600 again, so only the symbolic link in its place can make the store
    // refuse it.
    std::filesystem::rename(KeyFile(), elsewhere);
    ASSERT_EQ(chmod(elsewhere.c_str(), 0600), 0);
    std::filesystem::create_symlink(elsewhere, KeyFile());
    LUserSettingSetPassword("Mail", "Account", "linked");
    EXPECT_EQ(UserPassword("Mail", "Account"), "");
}

TEST_F(SettingPasswords, SharedPasswordsStayOutOfTheSharedFile) {
    // A plain shared item is written so that the file exists and can be searched.
    LSharedSettingSetString("Server", "Host", "example.invalid");
    LSharedSettingSetPassword("Server", "Login", "topsecret");
    EXPECT_EQ(SharedPassword("Server", "Login"), "topsecret");
    const std::string file = ReadFile(SharedFile());
    EXPECT_NE(file.find("example.invalid"), std::string::npos);
    // Neither the "__" key nor the password appears in the shared file; the sealed value sits in
    // the user's store under "SharedSettingsPasswords/", then the section, then "__" and the name.
    EXPECT_EQ(file.find("__Login"), std::string::npos);
    EXPECT_EQ(file.find("topsecret"), std::string::npos);
    EXPECT_EQ(Stored("SharedSettingsPasswords/Server/__Login").rfind("sealed:1:", 0), 0u);
    EXPECT_EQ(SharedPassword("Server", "Never"), "");
}

TEST_F(SettingPasswords, OldSharedPasswordsMoveToTheUsersStore) {
    // A Blowfish-form value is placed directly in the shared file under "__Login" through the
    // plain string setter.
    LSharedSettingSetString("Server", "__Login", OldForm(kLSettingLegacyPasswordKeyDefault, "oldsecret").c_str());
    LSharedSettingSetString("Server", "Host", "example.invalid");
    // Reading it opens the value, moves it into the user's store and deletes the "__" key from the
    // shared file, leaving the other items there.
    EXPECT_EQ(SharedPassword("Server", "Login"), "oldsecret");
    EXPECT_FALSE(LSharedSettingTestExists("Server", "__Login"));
    EXPECT_TRUE(LSharedSettingTestExists("Server", "Host"));
    EXPECT_EQ(SharedPassword("Server", "Login"), "oldsecret");

    // Deleting the item takes its password with it.
    LSharedSettingDeleteItem("Server", "Login");
    // Deleting the shared item also removes its password from the user's store, and deleting the
    // section does the same for every password in it.
    EXPECT_EQ(SharedPassword("Server", "Login"), "");
    LSharedSettingSetPassword("Server", "Login", "again");
    LSharedSettingDeleteSection("Server");
    EXPECT_EQ(SharedPassword("Server", "Login"), "");
    EXPECT_FALSE(LSharedSettingTestKeyExists("Server"));
}

TEST_F(SettingPasswords, RecordPasswordsAreKeptByReference) {
    LSharedSettingsRecord record("Accounts");
    LStringLongTemplate<char> password;
    // Unlike the user and shared getters, a record's password getter returns the default when the
    // field is absent.
    record.GetPassword("Password", "default", password);
    EXPECT_STREQ(password.c_str(), "default");

    record.SetPassword("Password", "recordsecret");
    char stored[260];
    // The record field itself holds the sealed text, which the plain string getter reads back
    // unopened.
    record.GetString("Password", stored);
    EXPECT_EQ(std::string(stored).rfind("sealed:1:", 0), 0u);
    record.GetPassword("Password", "default", password);
    EXPECT_STREQ(password.c_str(), "recordsecret");

    // A field of older versions holds the password as it is.
    record.SetString("Old", "plain text");
    // A field in plain text is returned as it is by the password getter, and that read rewrites
    // the field sealed.
    record.GetPassword("Old", "default", password);
    EXPECT_STREQ(password.c_str(), "plain text");
    record.GetString("Old", stored);
    EXPECT_EQ(std::string(stored).rfind("sealed:1:", 0), 0u);
    record.GetPassword("Old", "default", password);
    EXPECT_STREQ(password.c_str(), "plain text");
}

}  // namespace
