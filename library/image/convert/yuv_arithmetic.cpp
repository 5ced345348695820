#include "library/image/convert/yuv_arithmetic.h"

#include <mutex>

unsigned char ff_cropTbl[2304];
bool gbCropTableInit = false;

namespace {

std::once_flag gCropTableOnce;

void FillCropTable() {
    for (int i = 0; i < 1024; ++i) ff_cropTbl[i] = 0;
    for (int i = 0; i < 256; ++i) ff_cropTbl[1024 + i] = static_cast<unsigned char>(i);
    for (int i = 1280; i < 2304; ++i) ff_cropTbl[i] = 255;
    gbCropTableInit = true;
}

}  // namespace

// Any thread may convert first; the table is complete before any reader sees
// the crop pointer.
void InitCropTable() { std::call_once(gCropTableOnce, FillCropTable); }

const unsigned char* LConvertYUVBaseBT601CCIR::GetCropTable() {
    InitCropTable();
    return ff_cropTbl + 1024;
}

const unsigned char* LConvertYUVBaseBT601::GetCropTable() {
    InitCropTable();
    return ff_cropTbl + 1024;
}
