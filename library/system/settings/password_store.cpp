/*
 * Turns passwords into references that a settings file can hold, and back again. Saving tries the
 * desktop keyring under a fresh random hexadecimal id first, and seals the password with the
 * user's key only when that fails. Loading chooses its path by the reference's prefix. The user's
 * key is one file in the preferences folder: GetUserKey reads it or creates it once through
 * CreateKey, while opening a sealed value only reads it. Each copy of the key or of a found
 * password is wiped as soon as it has been used.
 */
#include "library/system/settings/password_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/sized_array.h"
#include "library/foundation/text_encoders.h"
#include "library/system/base64.h"
#include "library/system/settings/user_settings.h"
#include "platform/cf/standard_folders.h"
#include "platform/secrets/sealed_box.h"
#include "platform/secrets/secret_service.h"

namespace {

// The version digit is part of each prefix, so a text with another version matches neither kind.
constexpr char kKeyringPrefix[] = "keyring:1:";
constexpr char kSealedPrefix[] = "sealed:1:";
constexpr char kKeyFileName[] = "password.key";
// 16 random bytes give an id of 32 hexadecimal digits, plus the terminating zero in MakeItemId's
// buffer.
constexpr size_t kIdBytes = 16;

bool StartsWith(const char* text, const char* prefix) {
    // A null text matches no prefix, so the callers below may pass null.
    return text != nullptr && strncmp(text, prefix, strlen(prefix)) == 0;
}

std::string KeyFilePath() {
    const std::string folder = platform::cf::FindStandardFolder(platform::cf::StandardFolder::Preferences);
    // With no preferences folder the path is empty, and both GetUserKey and LPasswordStoreOpen
    // then treat the key as unavailable.
    if (folder.empty()) return {};
    return folder + "/" + kKeyFileName;
}

// The user's key: a regular file of exactly the key's size, owned by this
// user and closed to everyone else. A file that is open to others may have
// been read, so it is not used.
bool ReadKey(int descriptor, unsigned char* key) {
    struct stat status;
    if (fstat(descriptor, &status) != 0) return false;
    // The mask 077 keeps the group and other permission bits, so a mode such as 0640 refuses the
    // key. A file owned by another effective user is refused too.
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0) return false;
    if (status.st_size != off_t(platform::secrets::kSealKeySize)) return false;
    size_t done = 0;
    while (done < platform::secrets::kSealKeySize) {
        const ssize_t got = read(descriptor, key + done, platform::secrets::kSealKeySize - done);
        // A read interrupted by a signal is retried. An end of file before the last byte (got is
        // 0) fails.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

bool LoadKey(const std::string& path, unsigned char* key) {
    // O_NOFOLLOW makes open fail on a symbolic link, so ReadKey's checks apply to the file itself.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool read = ReadKey(descriptor, key);
    close(descriptor);
    return read;
}

bool WriteAll(int descriptor, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        // write may take fewer bytes than asked, so the pointer and the count move on by what was
        // written until nothing is left.
        const ssize_t written = write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

// A new key is written whole to a file of its own and then linked into
// place, so that no process ever reads half a key, and of two processes that
// make one at once, both use the one that was linked first.
bool CreateKey(const std::string& path, unsigned char* key) {
    unsigned char fresh[platform::secrets::kSealKeySize];
    if (!platform::secrets::RandomBytes(fresh, sizeof fresh)) return false;
    std::string temporary = path + ".XXXXXX";
    // mkostemp replaces the six X characters with a unique name and creates that file.
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool written = fchmod(descriptor, 0600) == 0 && WriteAll(descriptor, fresh, sizeof fresh) &&
                         fsync(descriptor) == 0;
    close(descriptor);
    // link fails with EEXIST when another process linked its key first. The temporary name is
    // removed either way, so only the linked file remains.
    const bool linked = written && link(temporary.c_str(), path.c_str()) == 0;
    unlink(temporary.c_str());
    platform::secrets::Wipe(fresh, sizeof fresh);
    if (!written) return false;
    if (!linked && errno != EEXIST) return false;
    // Whether this process linked its key or lost the race, the key is read back through LoadKey,
    // so the same ownership, mode and size checks apply.
    return LoadKey(path, key);
}

// The user's key, made on first use.
bool GetUserKey(unsigned char* key) {
    const std::string path = KeyFilePath();
    if (path.empty()) return false;
    if (LoadKey(path, key)) return true;
    struct stat status;
    // A path that exists but did not load, because of its owner, mode, size or a link, is never
    // replaced, and the call fails.
    if (lstat(path.c_str(), &status) == 0) return false;
    return CreateKey(path, key);
}

// A new random id for a keyring item, in hexadecimal.
bool MakeItemId(char* id) {
    unsigned char bytes[kIdBytes];
    if (!platform::secrets::RandomBytes(bytes, sizeof bytes)) return false;
    // Each byte becomes two digits. snprintf writes three bytes including its zero, so the last
    // call leaves the terminator at id[32].
    for (size_t i = 0; i < kIdBytes; ++i) snprintf(id + 2 * i, 3, "%02x", bytes[i]);
    return true;
}

bool SaveInKeyring(const char* label, const char* password, LStringLongTemplate<char>& reference) {
    char id[2 * kIdBytes + 1];
    if (!MakeItemId(id)) return false;
    // The item is stored under the application id and this id, the pair that LPasswordStoreLoad
    // and LPasswordStoreForget look up.
    if (!platform::secrets::StorePassword(label, LSettingsGetApplicationID(), id, password)) return false;
    reference = kKeyringPrefix;
    reference.Append(id);
    return true;
}

}  // namespace

bool LPasswordStoreIsReference(const char* text) {
    return StartsWith(text, kKeyringPrefix) || StartsWith(text, kSealedPrefix);
}

bool LPasswordStoreIsKeyringReference(const char* text) {
    return StartsWith(text, kKeyringPrefix);
}

bool LPasswordStoreSave(const char* label, const char* password, LStringLongTemplate<char>& reference) {
    reference.Clear();
    // A null or empty password gives the empty reference and succeeds without touching either
    // store.
    if (password == nullptr || password[0] == 0) return true;
    if (SaveInKeyring(label, password, reference)) return true;
    return LPasswordStoreSeal(password, reference);
}

bool LPasswordStoreLoad(const char* reference, LStringLongTemplate<char>& password) {
    password.Clear();
    if (reference == nullptr || reference[0] == 0) return true;
    // Sealed references are checked first. Any text that is neither sealed nor a keyring reference
    // fails.
    if (StartsWith(reference, kSealedPrefix)) return LPasswordStoreOpen(reference, password);
    if (!StartsWith(reference, kKeyringPrefix)) return false;
    std::string found;
    const platform::secrets::LookupResult result =
        platform::secrets::LookupPassword(LSettingsGetApplicationID(), reference + strlen(kKeyringPrefix), found);
    // Any result other than Found, such as a missing item or an unreachable keyring, gives false
    // with the password still empty.
    if (result != platform::secrets::LookupResult::Found) return false;
    password = found.c_str();
    platform::secrets::Wipe(found);
    return true;
}

void LPasswordStoreForget(const char* reference) {
    // A sealed reference keeps nothing outside its own text, so only keyring items are cleared.
    if (!StartsWith(reference, kKeyringPrefix)) return;
    platform::secrets::ClearPassword(LSettingsGetApplicationID(), reference + strlen(kKeyringPrefix));
}

bool LPasswordStoreSeal(const char* password, LStringLongTemplate<char>& sealed) {
    sealed.Clear();
    unsigned char key[platform::secrets::kSealKeySize];
    if (!GetUserKey(key)) return false;
    std::string box;
    // The application id is bound into the box, so LPasswordStoreOpen must pass the same id to
    // open it.
    const bool made = platform::secrets::Seal(key, password, LSettingsGetApplicationID(), box);
    platform::secrets::Wipe(key, sizeof key);
    if (!made) return false;
    LStringLongTemplate<char> encoded;
    // Base64 without line breaks keeps the whole reference on one line of a settings file.
    LBase64Encode(box.data(), box.size(), encoded, kBase64NoLineBreaks);
    sealed = kSealedPrefix;
    sealed.Append(encoded);
    return true;
}

bool LPasswordStoreOpen(const char* sealed, LStringLongTemplate<char>& password) {
    password.Clear();
    if (!StartsWith(sealed, kSealedPrefix)) return false;
    const char* encoded = sealed + strlen(kSealedPrefix);
    LSizedArray<unsigned char> box;
    LBase64Decode(encoded, strlen(encoded), box);
    unsigned char key[platform::secrets::kSealKeySize];
    const std::string path = KeyFilePath();
    // Opening only loads the key. With no key file yet it fails instead of creating a new key.
    if (path.empty() || !LoadKey(path, key)) return false;
    std::string plain;
    const bool opened =
        platform::secrets::Open(key, std::string_view(reinterpret_cast<const char*>(box.get()), box.GetSize()),
                                LSettingsGetApplicationID(), plain);
    platform::secrets::Wipe(key, sizeof key);
    if (!opened) return false;
    // A sealed password cut at its first zero, as every text here is.
    password = plain.c_str();
    platform::secrets::Wipe(plain);
    return true;
}

void LPasswordStoreGetKeyFilePath(LStringLongTemplate<char>& path) {
    path = KeyFilePath().c_str();
}
