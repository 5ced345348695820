// The PSD reader: any bytes as a whole PSD file.
#include "fuzz_image_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageLoad(data, size, 13);
    return 0;
}
