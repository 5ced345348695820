// The JPEG reader: any bytes as a whole JPEG file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlatformLoad(data, size, 4);
    return 0;
}
