// The TIFF reader: any bytes as a whole TIFF file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlatformLoad(data, size, 30);
    return 0;
}
