// The HEIF reader: any bytes as a whole HEIF file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlatformLoad(data, size, 3);
    return 0;
}
