// Values of the old password form come from settings files, where anything
// may have been written: decoding Base64 and deciphering the blocks must
// never crash or overrun, whatever the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/foundation/sized_array.h"
#include "library/system/base64.h"
#include "library/system/blowfish.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LSizedArray<unsigned char> bytes;
    LBase64Decode(text.c_str(), text.size(), bytes);
    Check(bytes.GetSize() <= (text.size() + 3) / 4 * 3);

    static LBlowFish cipher = [] {
        LBlowFish keyed;
        keyed.SetKey("cobaltriverjam604");
        return keyed;
    }();
    LStringLongTemplate<char> plain;
    cipher.StringDecodeBase64(plain, text.c_str());
    Check(plain.GetLength() <= bytes.GetSize());
    Check(strlen(plain.c_str()) == plain.GetLength());
    char buffer[260];
    cipher.StringDecodeBase64(buffer, text.c_str());
    Check(strlen(buffer) < 260);
    return 0;
}
