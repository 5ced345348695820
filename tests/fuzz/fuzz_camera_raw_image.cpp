// The camera raw reader: any bytes as a whole camera raw file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzPlatformLoad(data, size, 1);
    return 0;
}
