/*
 * Draws the toolbar's drop-down button and tracks presses on it. setIconID makes three images up
 * front (normal, darkened and washed out), so paint only picks one of them. updateColors must have
 * run before any face, divider or arrow is drawn. mouseDown starts tracking and records which part
 * was hit; drag, enter and exit keep clicked_ in step with whether the pointer is over the button.
 * mouseUp clears the look and runs action only for a release inside. drawRect wraps the toolkit's
 * cairo context and hands the full bounds to paint.
 */
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"

#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/draw_context.h"
#include "platform/ui/thread_check.h"

namespace {

// The split type's parts: the icon part takes the first 49 points of the
// centred content, the divider stands 36 points in.
constexpr double kSplitContent = 49, kSplitDivider = 36, kWholeFace = 50;
// The pressed look darkens the icon's own pixels; the disabled one washes
// them out.
constexpr double kHighlightAlpha = 0.3, kDisabledWhite = 220.0 / 255.0, kDisabledAlpha = 0.55;

// Every representation with the colour laid over its own pixels only (the
// platform's source-atop): premultiplied out = colour x alpha x Da + D x (1 - alpha).
std::shared_ptr<NSImage> DropDownTinted(const NSImage& image, double grey, double alpha) {
    // Keeps the image's size and tints each representation separately, at its own pixel
    // dimensions.
    auto tinted = std::make_shared<NSImage>();
    tinted->size = image.size;
    for (const CGImage& rep : image.representations) {
        const int w = rep.Width(), h = rep.Height(), stride = rep.Stride();
        // The buffer covers stride x height bytes, and the loop walks it in 4-byte steps, row
        // padding included.
        std::vector<unsigned char> pixels(size_t(stride) * size_t(h));
        const unsigned char* source = rep.PremultipliedData();
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const double da = source[i + 3];
            for (int c = 0; c < 3; ++c) {
                // Example with grey 0 and alpha 0.3: a channel of 200 becomes round(200 x 0.7) =
                // 140. With grey 220/255, alpha 0.55 and Da 255, the colour term is 220 x 0.55 =
                // 121, so a channel of 0 becomes 121. A pixel with Da 0 and premultiplied channels
                // of 0 stays 0.
                pixels[i + c] = static_cast<unsigned char>(std::lround(grey * 255 * alpha * da / 255 + source[i + c] * (1 - alpha)));
            }
            // Alpha is copied unchanged, so transparent areas stay transparent and the tint stays
            // inside the icon's shape.
            pixels[i + 3] = source[i + 3];
        }
        tinted->representations.push_back(
            CGImage::FromBGRA(pixels.data(), w, h, size_t(stride), zephon::paint::ImageAlpha::Premultiplied));
    }
    return tinted;
}

// Levels arrive in 0-255, like the Colors fields, and are scaled to 0-1. The stroke flag picks the
// stroke colour instead of the fill colour.
void DropDownGrey(CGContext& context, bool stroke, double grey, double alpha) {
    const double g = grey / 255.0;
    if (stroke) {
        context.SetRGBStrokeColor(g, g, g, alpha);
    } else {
        context.SetRGBFillColor(g, g, g, alpha);
    }
}

}  // namespace

LCocoaDropDownButton::LCocoaDropDownButton(const LNativeRect& frame, bool whole) : LNativeView(frame), whole_(whole) {}

// Uses the same truncated left edge as LayoutFor, so the hit test matches the drawn divider. For
// width 65, trunc(8) + 36 = 44, so any x of 44 or more is the arrow part.
bool LCocoaDropDownButton::IsArrowPartAt(double width, double x) {
    return x >= std::trunc((width - kSplitContent) / 2) + kSplitDivider;
}

// The fields are in the order start, end, border, arrow, disabledAlpha; both modes share the
// disabled alpha of 0.55.
LCocoaDropDownButton::Colors LCocoaDropDownButton::ColorsFor(bool dark) {
    if (dark) return {115, 115, 128, 225, kDisabledAlpha};
    return {160, 210, 130, 25, kDisabledAlpha};
}

// Only repaints: tracking and the action do not depend on enabled_.
void LCocoaDropDownButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    widget().QueueDraw();
}

void LCocoaDropDownButton::updateColors() {
    colors_ = ColorsFor(darkMode_);
    hasColors_ = true;
    widget().QueueDraw();
}

// All three images are released first, so an invalid id leaves none of them valid and paint draws
// no icon.
void LCocoaDropDownButton::setIconID(int id) {
    zephon::ui::AssertMainThread();
    imgNormal_.Release();
    imgHighlighted_.Release();
    imgDisabled_.Release();
    iconID_ = id;
    LGuiIcon icon(id);
    if (icon.IsValid()) {
        const NSImage& image = *icon.GetCocoaImage();
        imgNormal_.AssignAndRetain(std::make_shared<NSImage>(image));
        imgHighlighted_.AssignAndRetain(DropDownTinted(image, 0, kHighlightAlpha));
        imgDisabled_.AssignAndRetain(DropDownTinted(image, kDisabledWhite, kDisabledAlpha));
    }
    widget().QueueDraw();
}

// Whole type: a 50-point face is centred horizontally and made 3 points shorter than r. For width
// 58, the face starts at x 4, the icon at 7 and the arrow at x 42, y 11. The divider and arrowFace
// stay zero.
LCocoaDropDownButton::Layout LCocoaDropDownButton::LayoutFor(bool whole, const CGRect& r) {
    Layout layout{};
    if (whole) {
        layout.face = zephon::paint::MakeRect((r.size.width - kWholeFace) / 2, r.origin.y, kWholeFace, r.size.height - 3);
        const double iconX = std::trunc(layout.face.origin.x + 3);
        layout.icon = {iconX, 3};
        layout.arrow = {iconX + 35, 11};
        return layout;
    }
    // Split type: for width 65, x0 is 8, so the arrow sits at 48, the divider at 44, and the
    // pressed arrow face spans x 46 to 58.
    const double x0 = std::trunc((r.size.width - kSplitContent) / 2);
    layout.icon = {x0, 3};
    layout.arrow = {x0 + 40, 27};
    layout.divider = x0 + kSplitDivider;
    layout.arrowFace = zephon::paint::MakeRect(x0 + 38, 4, 12, 30);
    return layout;
}

void LCocoaDropDownButton::paint(CGContext& context, const CGRect& r) const {
    const bool enabled = isEnabled();
    const Layout layout = LayoutFor(whole_, r);
    const LGuiCocoaImage* image = &imgNormal_;
    // A button without colours never looks pressed, and neither does a disabled one.
    const bool pressed = enabled && clicked_ && hasColors_;
    // The saved state covers the line width and colours used for the face, divider and arrow; it
    // is restored before the icon is drawn.
    context.SaveGState();
    context.SetLineWidth(1);
    // Fills a vertical gradient from start to end clipped to the face, then strokes a one-point
    // border over it.
    auto pressedFace = [&](const CGRect& face) {
        zephon::paint::Gradient gradient;
        gradient.start = {face.origin.x, face.origin.y};
        gradient.end = {face.origin.x, face.origin.y + face.size.height};
        const double s = colors_.start / 255.0, e = colors_.end / 255.0;
        gradient.stops = {{0, s, s, s, 1}, {1, e, e, e, 1}};
        context.SaveGState();
        context.ClipToRect(face);
        context.DrawGradient(gradient);
        context.RestoreGState();
        DropDownGrey(context, true, colors_.border, 1);
        context.StrokeRect(face);
    };
    auto divider = [&] {
        DropDownGrey(context, true, colors_.border, enabled ? 1 : colors_.disabledAlpha);
        context.BeginPath();
        context.MoveToPoint(layout.divider, 4);
        context.AddLineToPoint(layout.divider, 33);
        context.StrokePath();
    };
    // Whole type: the face and the darkened icon appear only while pressed.
    if (whole_) {
        if (pressed) {
            pressedFace(layout.face);
            image = &imgHighlighted_;
        }
    } else if (hasColors_) {
        // Split type: a press on the arrow part fills only the arrow face and keeps the normal
        // icon. Otherwise the divider is drawn, with the darkened icon if the icon part is
        // pressed.
        if (pressed && arrowClicked_) {
            pressedFace(layout.arrowFace);
        } else {
            if (pressed) image = &imgHighlighted_;
            divider();
        }
    }
    // A downward triangle 8 points wide and 4 tall, starting at the layout's arrow point and faded
    // when disabled.
    if (hasColors_) {
        DropDownGrey(context, false, colors_.arrow, enabled ? 1 : colors_.disabledAlpha);
        const double ax = layout.arrow.x, ay = layout.arrow.y;
        context.BeginPath();
        context.MoveToPoint(ax, ay);
        context.AddLineToPoint(ax + 8, ay);
        context.AddLineToPoint(ax + 4, ay + 4);
        context.ClosePath();
        context.FillPath(zephon::paint::FillRule::Winding);
    }
    context.RestoreGState();
    // Disabled overrides any pressed choice; if setIconID found no valid icon, nothing is drawn
    // here.
    if (!enabled) image = &imgDisabled_;
    if (image->IsValid()) {
        image->Draw(&context, zephon::paint::MakeRect(layout.icon.x, layout.icon.y, kIconSize, kIconSize), CGRect{},
                    1.0);
    }
}

void LCocoaDropDownButton::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    const LNativeRect b = bounds();
    // The graphics context is given the bounds' height, and paint always gets the full bounds at
    // origin 0, whatever the dirty rectangle.
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), b.size.height);
    if (graphics) paint(*graphics, zephon::paint::MakeRect(0, 0, b.size.width, b.size.height));
}

// Converts the event's root coordinates into the button's own by subtracting the widget's root
// origin.
bool LCocoaDropDownButton::locationOf(const LNativeEvent& event, CGPoint& point) const {
    zephon::ui::Point origin;
    if (!widget().RootOrigin(origin)) return false;
    point = {event.root.x - origin.x, event.root.y - origin.y};
    return true;
}

// Half-open test: a point on the right or bottom edge counts as outside.
bool LCocoaDropDownButton::inside(const CGPoint& point) const {
    const LNativeRect b = bounds();
    return point.x >= 0 && point.y >= 0 && point.x < b.size.width && point.y < b.size.height;
}

void LCocoaDropDownButton::setClicked(bool clicked) {
    clicked_ = clicked;
    widget().QueueDraw();
}

// The whole type always counts as an arrow press. A split press counts as one only when its
// location is known and lies at or past the divider; a press whose location cannot be read counts
// as the icon part.
bool LCocoaDropDownButton::mouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    tracking_ = true;
    arrowClicked_ = whole_;
    CGPoint point;
    if (!whole_ && locationOf(event, point) && IsArrowPartAt(frame().size.width, point.x)) arrowClicked_ = true;
    setClicked(true);
    return true;
}

// Flips the pressed look only when the pointer crosses the button's edge, so drags that stay
// inside cause no repaint.
bool LCocoaDropDownButton::mouseDragged(const LNativeEvent& event) {
    if (!tracking_) return false;
    CGPoint point;
    if (locationOf(event, point) && inside(point) != clicked_) setClicked(!clicked_);
    return true;
}

// Returns tracking_, so the event is claimed only while a press is under way.
bool LCocoaDropDownButton::mouseEntered(const LNativeEvent*) {
    if (tracking_ && !clicked_) setClicked(true);
    return tracking_;
}

bool LCocoaDropDownButton::mouseExited(const LNativeEvent*) {
    if (tracking_ && clicked_) setClicked(false);
    return tracking_;
}

// A release whose location cannot be read counts as outside and runs nothing. The pressed look is
// cleared before the action runs.
bool LCocoaDropDownButton::mouseUp(const LNativeEvent& event) {
    if (!tracking_) return false;
    tracking_ = false;
    CGPoint point;
    const bool over = locationOf(event, point) && inside(point);
    setClicked(false);
    // The receiver may destroy the button: nothing of it is touched after.
    if (over && action) {
        // The local copy keeps the callable alive if the receiver destroys the button or replaces
        // action during the call.
        const std::function<void(LCocoaDropDownButton&)> run = action;
        run(*this);
    }
    return true;
}
