// The PCX reader: any bytes as a whole PCX file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 6);
    return 0;
}
