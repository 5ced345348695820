#pragma once
// What the painting tests draw into: a B8G8R8A8 image buffer painted through
// a direct painter, so (0, 0) is the top-left pixel and y runs downward. Its
// picture is saved beside the test log when the test fails. A fake window
// layer gives views a size, a backing scale factor and a control font.

#include <memory>

#include "library/image/buffer/image_buffer.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/image_buffer_painter.h"
#include "mac/paint/paint_context.h"
#include "mac/paint/paint_window_layer.h"
#include "tests/platform/paint/support/paint_test_support.h"

namespace paint_test {

using zephon::test::Pixel;

inline constexpr Pixel kRed{255, 0, 0, 255};
inline constexpr Pixel kGreen{0, 255, 0, 255};
inline constexpr Pixel kBlue{0, 0, 255, 255};
inline constexpr Pixel kBlack{0, 0, 0, 255};
inline constexpr Pixel kWhite{255, 255, 255, 255};
inline constexpr Pixel kNone{0, 0, 0, 0};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    LPaintContext& ctx() { return painter->GetPaintData(); }
    LImageBuffer& Buffer() { return buffer; }
    Pixel At(int x, int y);
    void InkBounds(int& left, int& top, int& right, int& bottom, int threshold = 0);
    int InkCount(int threshold = 0);
    // Whether every pixel of the row (or column) from `from` to `to` (exclusive) has ink.
    bool RowInked(int y, int from, int to, int threshold = 0);

private:
    LImageBuffer buffer;
    std::unique_ptr<LImageBufferPainterDirect> painter;
};

// A view of the fake window layer: its size in points and its window's scale.
struct FakeView {
    double width = 0;
    double height = 0;
    double scale = 1;
    LGuiFont font;
};

// Installs the fake layer for the life of the scope; views are FakeView
// objects passed as LNativeView pointers.
class ScopedWindowLayer {
public:
    ScopedWindowLayer();
    ~ScopedWindowLayer();
    static LNativeView* Handle(FakeView& view) { return reinterpret_cast<LNativeView*>(&view); }

private:
    LPaintWindowLayer layer;
};

}  // namespace paint_test
