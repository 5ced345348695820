/*
 * Makes and keeps a random installation id. Eight bytes are taken from getrandom, and the
 * library's generator fills any bytes the system source did not supply. The bytes are
 * Base64-encoded without padding, each '+' and '/' is replaced by '0', and the text is stored in
 * the user settings. Get reads the id back and makes one the first time none is stored.
 */
#include "library/online/usage/installation_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "library/foundation/string_writers.h"
#include "library/foundation/text_encoders.h"
#include "library/system/random.h"
#include "library/system/settings/user_settings.h"

namespace {

constexpr const char* kSection = "Software";
constexpr const char* kName = "IID";

void RandomBytes(unsigned char* bytes, size_t size) {
    size_t got = 0;
    while (got < size) {
        const ssize_t n = getrandom(bytes + got, size - got, 0);
        // An interrupted call is retried. Any other error, or a zero return, ends the loop, and
        // the fallback below fills the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    // Without the system's source the library's generator fills the rest.
    for (; got < size; ++got) bytes[got] = static_cast<unsigned char>(LRandomInt());
}

}  // namespace

void LInstallIIDFormat(const unsigned char bytes[8], char* out) {
    LFixedLengthStringWriterTemplate<char> writer(out, 260);
    LBase64Encode(bytes, 8, writer, kBase64NoFill | kBase64NoLineBreaks);
    writer.TerminateString();
    // Runs over the terminated text, so only the 11 encoded characters of the 8 bytes are changed.
    for (char* c = out; *c != 0; ++c) {
        if (*c == '+' || *c == '/') *c = '0';
    }
}

void LInstallIIDSet() {
    unsigned char bytes[8];
    RandomBytes(bytes, sizeof bytes);
    char id[260];
    LInstallIIDFormat(bytes, id);
    LUserSettingSetString(kSection, kName, id);
}

void LInstallIIDGet(char* out) {
    LUserSettingGetString(kSection, kName, "", out);
    if (out[0] != 0) return;
    LInstallIIDSet();
    // The id is read back from the settings rather than copied from a local, so out holds what the
    // store kept.
    LUserSettingGetString(kSection, kName, "", out);
}
