// The PNM reader: any bytes as a whole PNM file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 9);
    return 0;
}
