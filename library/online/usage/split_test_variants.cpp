/*
 * Decides split-test variants and keeps them in the settings text "SVar". A lookup splits the
 * stored text into tokens, breaking wherever a capital letter follows a non-capital, and looks for
 * a token that answers for the test. Without one, a single bit is drawn from a process-wide pool,
 * the matching token is appended, and the whole text is written back. The pool is a 31-bit value
 * mixed from the time, the tick count, a host-name hash and the library's generator. It is used
 * one bit per draw and renewed once all 31 bits are spent.
 */
#include "library/online/usage/split_test_variants.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>

#include "library/system/random.h"
#include "library/system/settings/user_settings.h"
#include "library/system/settings/variant_app_hook.h"
#include "library/system/threads/tick_count.h"

namespace {

constexpr const char* kSection = "Software";
constexpr const char* kName = "SVar";
// Renewal happens when more than 30 bits were drawn, so each value gives 31 draws, the bits left
// by the generator's mask.
constexpr int kBitsPerValue = 30;

// -1 means no value yet. Shifting a non-negative value right never makes it negative, so only the
// first draw sees -1.
int iLSVariantRandomBits = -1;
int iLSVariantRandBitsUsed = 0;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

void ReadStore(LStringLongTemplate<char>& store) { LUserSettingGetString(kSection, kName, "", store); }

// Does the token (length bytes at token) answer for name?
bool TokenAnswers(const char* token, size_t length, const char* name, bool& on) {
    const size_t nameLength = std::strlen(name);
    // A four-byte token answers a name of at least four letters whose first three match. The same
    // fourth letter means on; the fourth letter plus 12 means off. Example: for "Abcd", "Abcd" is
    // on and "Abcp" is off, since 'd' + 12 is 'p'.
    if (length == 4) {
        if (nameLength < 4 || std::strncmp(token, name, 3) != 0) return false;
        if (token[3] == name[3]) {
            on = true;
            return true;
        }
        if (token[3] == char(name[3] + 12)) {
            on = false;
            return true;
        }
        return false;
    }
    // A longer token ending in "on" answers when its stem, the token without those two letters, is
    // a prefix of name. Example: "Colorson" answers "Colors" as on.
    if (length > 4 && token[length - 2] == 'o' && token[length - 1] == 'n') {
        const size_t stem = length - 2;
        if (stem <= nameLength && std::strncmp(token, name, stem) == 0) {
            on = true;
            return true;
        }
    }
    // Only the final "ff" is checked, and three characters are dropped to get the stem. Example:
    // "Colorsoff" answers "Colors" as off.
    if (length > 4 && token[length - 2] == 'f' && token[length - 1] == 'f') {
        const size_t stem = length - 3;
        if (stem <= nameLength && std::strncmp(token, name, stem) == 0) {
            on = false;
            return true;
        }
    }
    return false;
}

bool AskApp(const char* code) { return LSVariantApp(code); }
bool AskLLib(const char* code) { return LSVariantLLib(code); }

}  // namespace

unsigned LSVariantComputerNameHash(const char* hostName) {
    uint32_t hash = 0;
    unsigned shift = 0;
    for (const char* c = hostName; *c != 0; ++c) {
        // Each character is sign-extended, so bytes above 0x7F enter as negative values. Shifts
        // cycle 0, 6, 12, 18, 24, 5, 11 and so on. Example: "ab" gives 0x61 ^ (0x62 << 6) =
        // 0x18E1.
        hash ^= uint32_t(int32_t(static_cast<signed char>(*c))) << shift;
        shift = (shift + 6) % 25;
    }
    return hash;
}

unsigned LSVariantComputerNameHash() {
    char host[261] = {};
    // A failed gethostname gives the empty name and hash 0. The last byte is forced to 0 because a
    // truncated name may lack a terminator.
    if (gethostname(host, 260) != 0) host[0] = 0;
    host[260] = 0;
    return LSVariantComputerNameHash(host);
}

int LSVariantRandomBitsGenerate() {
    const uint32_t t = uint32_t(time(nullptr));
    const uint32_t m = LGetTickCountMS();
    const uint32_t value = (t + (t >> 5) + 513u * m) ^ LSVariantComputerNameHash() ^ uint32_t(LRandomInt());
    // The top bit is cleared so the value is non-negative and can't be mistaken for the unset -1.
    return int(value & 0x7fffffffu);
}

void LSVariantRandomBitsInit() {
    if (iLSVariantRandomBits < 0 || iLSVariantRandBitsUsed > kBitsPerValue) {
        iLSVariantRandomBits = LSVariantRandomBitsGenerate();
        iLSVariantRandBitsUsed = 0;
    }
}

int LSVariantRandomBitsDraw() {
    LSVariantRandomBitsInit();
    const int bit = iLSVariantRandomBits & 1;
    iLSVariantRandomBits >>= 1;
    ++iLSVariantRandBitsUsed;
    return bit;
}

bool LSVariantTestExists(const char* name, const LStringLongTemplate<char>& store, bool& on) {
    const char* text = store.c_str();
    const size_t length = std::strlen(text);
    size_t start = 0;
    for (size_t i = 1; i <= length; ++i) {
        // The end of the text closes the last token. Example: "AbcdColorson" splits into "Abcd"
        // and "Colorson", while a run of capitals stays in one token. An empty store runs no
        // iteration and gives false.
        const bool boundary = i == length || (IsUpper(text[i]) && !IsUpper(text[i - 1]));
        if (!boundary) continue;
        if (TokenAnswers(text + start, i - start, name, on)) return true;
        start = i;
    }
    return false;
}

bool LSVariantCreateNew(const char* name, LStringLongTemplate<char>& store) {
    const bool on = LSVariantRandomBitsDraw() == 1;
    if (std::strlen(name) == 4) {
        // The off form raises the fourth letter by 12, the form TokenAnswers reads back.
        char token[5] = {name[0], name[1], name[2], char(on ? name[3] : name[3] + 12), 0};
        store.Append(token);
    } else {
        store.Append(name);
        store.Append(on ? "on" : "off");
    }
    // The caller's store now holds the new token too, so it matches what was saved.
    LUserSettingSetString(kSection, kName, store.c_str());
    return on;
}

bool LSVariant(const char* name) {
    // A null or empty name is off and stores nothing.
    if (name == nullptr || name[0] == 0) return false;
    LStringLongTemplate<char> store;
    ReadStore(store);
    bool on = false;
    if (LSVariantTestExists(name, store, on)) return on;
    return LSVariantCreateNew(name, store);
}

bool LSVariant(const char* onName, const char* offName) {
    LStringLongTemplate<char> store;
    ReadStore(store);
    // Found anywhere in the store, even inside another token. onName is checked first, so a store
    // holding both names is on.
    if (std::strstr(store.c_str(), onName) != nullptr) return true;
    if (std::strstr(store.c_str(), offName) != nullptr) return false;
    const bool on = LSVariantRandomBitsDraw() == 1;
    store.Append(on ? onName : offName);
    LUserSettingSetString(kSection, kName, store.c_str());
    return on;
}

bool LSVariantApp(const char* name) { return LSVariant(name); }
bool LSVariantApp(const char* onName, const char* offName) { return LSVariant(onName, offName); }
bool LSVariantLLib(const char* name) { return LSVariant(name); }
bool LSVariantLLib(const char* onName, const char* offName) { return LSVariant(onName, offName); }

// Both callbacks go through the one-name form, so tests asked through the hooks draw and store
// like direct calls.
void LSVariantInstallHooks() {
    LSVariantAppInstall(AskApp);
    LSVariantLLibInstall(AskLLib);
}

void LSVariantGetReport(LStringLongTemplate<char>& out) { ReadStore(out); }

// After deletion, the next lookup of each test draws anew.
void LSVariantClear() { LUserSettingDeleteItem(kSection, kName); }
