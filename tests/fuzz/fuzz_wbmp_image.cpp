// The WBMP reader: any bytes as a whole WBMP file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 31);
    return 0;
}
