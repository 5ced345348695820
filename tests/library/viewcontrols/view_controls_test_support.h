#pragma once
// What the view control tests share: the headless host of the view tests, a
// canvas the size of the host's window, repaint counting and colours as
// pixels.

#include <gtest/gtest.h>

#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {

inline paint_test::Pixel Px(const LGuiColor& colour) {
    return {colour.GetRed(), colour.GetGreen(), colour.GetBlue(), 255};
}

// A colour role as the host's colour.
inline LGuiColor Role(const LGuiColor& colour) { return colour; }

// A host whose repaints and commands a test reads and clears.
struct ControlsHost : Hosted {
    size_t Repaints() {
        const size_t n = surface.GetPaintAdapter().updates.size();
        surface.GetPaintAdapter().updates.clear();
        return n;
    }
    std::vector<std::pair<int, int>> Commands() {
        auto taken = window.commands;
        window.commands.clear();
        return taken;
    }
};

// Paints one view onto a canvas of the window's size, in its parent's coordinates.
struct Painted {
    explicit Painted(View& view, int width = 400, int height = 300) : canvas(width, height) {
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, width, height));
        view.Paint(canvas.ctx());
    }
    paint_test::Pixel At(int x, int y) { return canvas.At(x, y); }
    paint_test::Canvas canvas;
};

}  // namespace view_test
