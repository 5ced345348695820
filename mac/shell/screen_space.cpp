/*
 * Converts between the toolkit's root space, the global point space with y upward, and the shared
 * screen pixel space. LScreensFromMonitors builds the screen list with the primary first, and both
 * conversion functions rely on index 0 being the primary. Pixels to points tries the primary, then
 * each other screen's own mapping, and keeps the best overlap. Points to pixels reverses the same
 * three cases. LNativeScreens reads the live monitors and the key window to feed these functions.
 */
#include "mac/shell/screen_space.h"

#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"

namespace {

LNativeRect FromBacking(const LNativeRect& r, double scale) {
    // A zero or negative scale counts as 1, so the division cannot be by zero; ToBacking has no
    // such guard.
    if (scale <= 0) scale = 1;
    return LMakeRect(r.origin.x / scale, r.origin.y / scale, r.size.width / scale, r.size.height / scale);
}

LNativeRect ToBacking(const LNativeRect& r, double scale) {
    return LMakeRect(r.origin.x * scale, r.origin.y * scale, r.size.width * scale, r.size.height * scale);
}

double Area(const LNativeRect& r) { return r.size.width * r.size.height; }

// The primary's own conversion, also the fallback of every other case.
LNativeRect PrimaryCandidate(const LScreenInfo& primary, const LNativeRect& pixels) {
    LNativeRect c = FromBacking(pixels, primary.backingScaleFactor);
    // Flips y against the primary's height in points: pixel y 0 with height 100 on a
    // 900-point-tall primary gives y 800.
    c.origin.y = primary.frame.size.height - (c.origin.y + c.size.height);
    return c;
}

}  // namespace

std::vector<LScreenInfo> LScreensFromMonitors(const std::vector<zephon::ui::Monitor>& monitors) {
    std::vector<LScreenInfo> screens;
    if (monitors.empty()) return screens;
    // Index 0 stays the primary when no monitor carries the flag.
    size_t primaryIndex = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].primary) {
            primaryIndex = i;
            break;
        }
    }
    const zephon::ui::Rect& primary = monitors[primaryIndex].geometry;
    auto add = [&](const zephon::ui::Monitor& m) {
        LScreenInfo info;
        info.frame = LGlobalRectFromRoot(m.geometry, primary);
        info.visibleFrame = LGlobalRectFromRoot(m.workarea, primary);
        info.backingScaleFactor = m.scale > 0 ? m.scale : 1;
        screens.push_back(info);
    };
    add(monitors[primaryIndex]);
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (i != primaryIndex) add(monitors[i]);
    }
    return screens;
}

LNativeRect LGlobalRectFromRoot(const zephon::ui::Rect& root, const zephon::ui::Rect& primary) {
    // Example: primary root {0, 0, 1920, 1080} and a monitor below it at {0, 1080, 1920, 1080}
    // gives y = 1080 - 2160 = -1080, so it lies under the primary in global space.
    return LMakeRect(root.x - primary.x, (primary.y + primary.height) - (root.y + root.height), root.width,
                     root.height);
}

zephon::ui::Rect LRootRectFromGlobal(const LNativeRect& global, const zephon::ui::Rect& primary) {
    return zephon::ui::Rect{global.origin.x + primary.x,
                            (primary.y + primary.height) - (global.origin.y + global.size.height), global.size.width,
                            global.size.height};
}

LNativeRect LConvertScreenRectPixelsToPoints(LScreenList screens, const LNativeRect& pixels, int* screen) {
    if (screen != nullptr) *screen = -1;
    if (screens.empty()) return LNativeRect{};
    const LScreenInfo& s0 = screens[0];
    const LNativeRect& f0 = s0.frame;
    const LNativeRect c0 = PrimaryCandidate(s0, pixels);
    // A single screen skips the search and uses the primary's conversion.
    if (screens.size() > 1) {
        if (LRectContainsRect(f0, c0)) {
            if (screen != nullptr) *screen = 0;
            return c0;
        }
        const LNativeRect b0 = ToBacking(f0, s0.backingScaleFactor);
        LNativeRect bestIntersection = LRectIntersection(f0, c0);
        LNativeRect bestCandidate = c0;
        int bestScreen = 0;
        for (size_t i = 1; i < screens.size(); ++i) {
            const LScreenInfo& si = screens[i];
            const LNativeRect& fi = si.frame;
            LNativeRect c = pixels;
            // Right of the primary: remove the primary's width in pixels, convert in this screen's
            // scale, then add the primary's width in points. Example: primary 1440 points wide at
            // scale 2, so b0 is 2880 pixels wide; pixel x 3000 on a scale-1 screen gives 120, then
            // 1440 + 120 = 1560.
            if (fi.origin.x >= f0.size.width) {
                c.origin.x -= b0.size.width;
                c = FromBacking(c, si.backingScaleFactor);
                c.origin.x = f0.size.width + c.origin.x;
                c.origin.y = f0.size.height - (c.origin.y + c.size.height);
            } else if (fi.origin.y + fi.size.height <= 0) {
                c.origin.y -= b0.size.height;
                c = FromBacking(c, si.backingScaleFactor);
                c.origin.y = -(c.origin.y + c.size.height);
            } else {
                c = FromBacking(c, si.backingScaleFactor);
                c.origin.y = f0.size.height - (c.origin.y + c.size.height);
                // Any other layout is converted like the primary, but in this screen's scale and
                // aligned inward to its pixel grid.
                c = LBackingAlignedRect(c, si.backingScaleFactor, LAlign::kInward);
            }
            if (LRectContainsRect(fi, c)) {
                if (screen != nullptr) *screen = int(i);
                return c;
            }
            const LNativeRect meet = LRectIntersection(fi, c);
            // bestIntersection starts as the primary's own overlap, so another screen must overlap
            // strictly more than the primary to be chosen.
            if (Area(meet) > Area(bestIntersection)) {
                bestIntersection = meet;
                bestCandidate = c;
                bestScreen = int(i);
            }
        }
        // When no screen overlaps the candidate at all, the code falls through to the primary's
        // conversion and index 0.
        if (!LRectIsEmpty(bestIntersection)) {
            if (screen != nullptr) *screen = bestScreen;
            return bestCandidate;
        }
    }
    if (screen != nullptr) *screen = 0;
    return c0;
}

LNativeRect LConvertScreenRectPointsToPixels(LScreenList screens, const LNativeRect& points, int screen) {
    if (screens.empty()) return LNativeRect{};
    // An index past the end is handled like a negative one.
    if (screen < 0 || size_t(screen) >= screens.size()) {
        screen = 0;
        for (size_t i = 0; i < screens.size(); ++i) {
            if (LRectContainsPoint(screens[i].frame, LNativePoint{points.origin.x, points.origin.y})) {
                screen = int(i);
                break;
            }
        }
    }
    const LScreenInfo& s0 = screens[0];
    const LNativeRect& f0 = s0.frame;
    const LScreenInfo& s = screens[size_t(screen)];
    const double scale = s.backingScaleFactor;
    const LNativeRect& x = points;
    // Flipped against the primary's height in points but scaled by the target screen, matching the
    // primary and fallback branches of the reverse conversion.
    const double flippedY = (f0.size.height - x.origin.y - x.size.height) * scale;
    if (screen == 0) return LMakeRect(x.origin.x * scale, flippedY, x.size.width * scale, x.size.height * scale);
    const LNativeRect b0 = ToBacking(f0, s0.backingScaleFactor);
    if (s.frame.origin.x >= f0.size.width) {
        // Reverses the right-of-primary branch: 1560 points on a scale-1 screen beside a
        // 1440-point, 2880-pixel primary gives 2880 + 120 = 3000.
        return LMakeRect(b0.size.width + (x.origin.x - f0.size.width) * scale, flippedY, x.size.width * scale,
                         x.size.height * scale);
    }
    if (s.frame.origin.y + s.frame.size.height <= 0) {
        // Reverses the below-primary branch: y -100 with height 100 at scale 1 under a primary
        // 1800 pixels tall gives 1800 - 0 = 1800.
        return LMakeRect(x.origin.x * scale, b0.size.height - (x.origin.y + x.size.height) * scale,
                         x.size.width * scale, x.size.height * scale);
    }
    return LMakeRect(x.origin.x * scale, flippedY, x.size.width * scale, x.size.height * scale);
}

std::vector<LScreenInfo> LNativeScreens::Current() { return LScreensFromMonitors(zephon::ui::Monitors()); }

zephon::ui::Rect LNativeScreens::PrimaryRootGeometry() {
    const std::vector<zephon::ui::Monitor> monitors = zephon::ui::Monitors();
    for (const auto& m : monitors) {
        if (m.primary) return m.geometry;
    }
    // With no flagged monitor the first one is used; with no monitors, a default Rect.
    return monitors.empty() ? zephon::ui::Rect{} : monitors.front().geometry;
}

int LNativeScreens::MainScreenIndex() {
    const std::vector<LScreenInfo> screens = Current();
    if (screens.empty()) return -1;
    LNativeWindow* key = LNativeApplication::Shared().keyWindow();
    if (key == nullptr) return 0;
    const int index = key->screenIndex();
    // A key window that reports no screen counts as being on the primary.
    return index >= 0 ? index : 0;
}

int LNativeScreens::ScreenOfRect(LScreenList screens, const LNativeRect& global) {
    int best = -1;
    // bestArea starts at 0, so a rectangle that only touches a screen's edge, or misses every
    // screen, returns -1. A later screen must overlap strictly more to replace an earlier one.
    double bestArea = 0;
    for (size_t i = 0; i < screens.size(); ++i) {
        const double area = Area(LRectIntersection(screens[i].frame, global));
        if (area > bestArea) {
            bestArea = area;
            best = int(i);
        }
    }
    return best;
}
