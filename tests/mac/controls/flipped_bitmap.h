#pragma once
// A bitmap whose user space is a flipped view's, as the dark painters see
// it: y down, one unit a pixel. A failing test keeps its picture.

#include "tests/platform/paint/support/paint_test_support.h"

class FlippedBitmap : public zephon::test::Bitmap {
public:
    FlippedBitmap(int width, int height) : Bitmap(width, height) {
        Context().TranslateCTM(0, height);
        Context().ScaleCTM(1, -1);
    }
    ~FlippedBitmap() { zephon::test::SavePictureIfFailed(Data(), Width(), Height(), RowBytes()); }
};
