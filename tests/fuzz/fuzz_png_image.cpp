// The PNG reader: any bytes as a whole PNG file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlatformLoad(data, size, 8);
    return 0;
}
