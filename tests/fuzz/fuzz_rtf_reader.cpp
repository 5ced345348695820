// RTF documents given to rich edit views: any bytes are read to an end, give
// valid UTF-8, and what is read is written back to RTF that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library/foundation/text/rtf_reader.h"
#include "library/foundation/text/rtf_writer.h"
#include "library/foundation/text/utf8_code_points.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    LRichText text;
    if (!LReadRTF(bytes, text)) return 0;
    for (const LRichTextRun& run : text.runs) {
        Check(!run.text.empty());
        Check(LIsWellFormedUTF8(run.text) && LIsWellFormedUTF8(run.attributes.fontFamily));
        Check(run.text.find('\0') == std::string::npos);
    }
    LRichText again;
    Check(LReadRTF(LWriteRTF(text), again));
    Check(again == text);
    return 0;
}
