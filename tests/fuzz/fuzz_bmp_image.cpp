// The BMP reader: any bytes as a whole BMP file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 0);
    return 0;
}
