// The Sun raster reader: any bytes as a whole Sun raster file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 14);
    return 0;
}
