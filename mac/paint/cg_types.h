#pragma once
// The platform's drawing types under the names the painting classes use. The
// graphics context, transforms, rectangles, paths, images, colours and fonts
// are those of the drawing layer (platform/paint); the window layer's view
// is only named here.

#include <cstdint>

#include "platform/paint/color.h"
#include "platform/paint/font.h"
#include "platform/paint/geometry.h"
#include "platform/paint/graphics_context.h"
#include "platform/paint/image.h"
#include "platform/paint/path.h"

using CGContext = zephon::paint::GraphicsContext;
using CGAffineTransform = zephon::paint::AffineTransform;
using CGRect = zephon::paint::Rect;
using CGPoint = zephon::paint::Point;
using CGSize = zephon::paint::Size;
using CGPath = zephon::paint::Path;
using CGImage = zephon::paint::Image;
using NSColor = zephon::paint::PlatformColor;
using NSFont = zephon::paint::Font;

// The window system's view (NSView* in the signatures), from the window layer.
class LNativeView;

// The 16-bit rectangle of printing, in the platform's order.
struct Rect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};
