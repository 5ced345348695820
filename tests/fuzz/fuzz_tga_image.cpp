// The TGA reader: any bytes as a whole TGA file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 29);
    return 0;
}
