// LMacWindow: the dark theme and its window caption.

#include <algorithm>

#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/dark_theme.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

// True only when the global dark theme is on and this window's own bDarkTheme flag is set, so a
// window marked dark still draws light while the global switch is off.
bool LMacWindow::IsDarkThemeEnabled() const {
    zephon::ui::AssertMainThread();
    return LDarkThemeIsEnabledGlobal() && bDarkTheme;
}

void LMacWindow::SetCaption(const char* text) {
    zephon::ui::AssertMainThread();
    // A caption is dropped entirely when there is no native window or the window has no titled
    // style; strCaption is not updated in that case.
    if (!pCocoaWindow || (pCocoaWindow->styleMask() & LNativeWindow::kTitled) == 0) return;
    const std::string caption = text != nullptr ? text : "";
    // In dark mode the text lives in strCaption and is drawn by the platform caption, not by the
    // native title.
    if (IsDarkThemeEnabled()) {
        strCaption = caption;
        if (pCaptionView) {
            // Cleared so the native title does not show underneath the custom caption.
            pCocoaWindow->setTitle("");
        } else {
            DarkThemeWindowCaptionViewAdd();
        }
        // The platform caption only receives new text through ResizeCaptionFrame when the view
        // already exists, so this call is what makes a changed caption appear.
        ResizeCaptionFrame();
        return;
    }
    // Outside dark mode only the native title changes and strCaption keeps its last dark-mode
    // text.
    pCocoaWindow->setTitle(caption);
}

void LMacWindow::DarkThemeWindowCaptionViewAdd() {
    zephon::ui::AssertMainThread();
    if (pCaptionView || !pCocoaWindow) return;
    const LNativeRect t = pCocoaWindow->frame();
    // The initial width leaves 130 points of the frame free and never goes below zero; a 500-point
    // frame gives 370, an 80-point frame gives 0.
    pCocoaWindow->platform().SetCaption(strCaption, true, std::max(0.0, t.size.width - 130));
    pCocoaWindow->setTitle("");
    // Marks the caption as installed, which makes a second Add a no-op until
    // DarkThemeWindowCaptionViewRemove clears it.
    pCaptionView = true;
}

void LMacWindow::ResizeCaptionFrame() {
    zephon::ui::AssertMainThread();
    if (!pCaptionView || !pCocoaWindow) return;
    const double w = pCocoaWindow->platform().TextWidth(strCaption);
    const LNativeRect t = pCocoaWindow->frame();
    double width = t.size.width - 130;
    // If the measured text is wider than the default width, the width grows to the text plus 2 but
    // keeps 65 points free. For a 400-point frame with 300-point text this gives min(302, 335) =
    // 302; with 350-point text it gives 335.
    if (width < w) width = std::min(w + 2, t.size.width - 65);
    // The second argument is false while the window is in full screen.
    pCocoaWindow->platform().SetCaption(strCaption, !IsWindowInFullScreen(), std::max(0.0, width));
}

void LMacWindow::DarkThemeWindowCaptionViewRemove() {
    zephon::ui::AssertMainThread();
    if (pCocoaWindow) pCocoaWindow->platform().RemoveCaption();
    // Cleared even without a native window, so a later Add can reinstall the caption.
    pCaptionView = false;
}

void LMacWindow::DarkThemeInitLXA() {
    zephon::ui::AssertMainThread();
    // Already dark windows are skipped unless bLxaGenerated is set, which forces a full
    // reapplication.
    if (bDarkTheme && !bLxaGenerated) return;
    // Set before the global check, so the window becomes dark as soon as the global theme is
    // enabled, through IsDarkThemeEnabled.
    bDarkTheme = true;
    if (!LDarkThemeIsEnabledGlobal()) return;
    if (bRealWindow && pCocoaWindow) {
        pCocoaWindow->setBackgroundRGB(75, 75, 75);
    } else if (!bRealWindow) {
        LMacWindow* real = GetRealParent();
        // An embedded window turns dark only when its top-level window already is; otherwise the
        // flag is reverted and nothing else is changed.
        if (real != nullptr && real != this && !real->IsDarkThemeEnabled()) {
            bDarkTheme = false;
            return;
        }
    }
    // Only content views of this concrete type get the dark background flag; other view kinds are
    // left alone.
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(hWindow)) content->setHasDarkBackground(true);
    if (pCocoaWindow) {
        pCocoaWindow->setStyleMask(pCocoaWindow->styleMask() | LNativeWindow::kTexturedBackground);
        pCocoaWindow->platform().SetDarkTitleBar(true);
        if (pCocoaWindow->styleMask() & LNativeWindow::kTitled) {
            // Removing first is what forces Add to run again, because Add does nothing while the
            // flag is set; the caption is rebuilt for the current frame width, and the resize then
            // pushes strCaption to it.
            DarkThemeWindowCaptionViewRemove();
            DarkThemeWindowCaptionViewAdd();
            ResizeCaptionFrame();
        }
    }
    LDarkThemeInitChildControls(hWindow, true);
}

void LMacWindow::DisableDarkTheme() {
    zephon::ui::AssertMainThread();
    // This guard also ends the recursion through real parents below.
    if (!bDarkTheme) return;
    if (auto* content = dynamic_cast<LCocoaWindowContentView*>(hWindow)) content->setHasDarkBackground(false);
    bDarkTheme = false;
    if (pCocoaWindow) {
        // Only top-level windows had their background recolored, so only they get it reset.
        if (bRealWindow) pCocoaWindow->setBackgroundRGB(-1, -1, -1);
        pCocoaWindow->platform().SetDarkTitleBar(false);
        if (pCaptionView) {
            // The caption's text moves back into the window's own title.
            pCocoaWindow->platform().SetCaption("", false, 0);
            pCocoaWindow->setTitle(strCaption);
        }
    }
    LDarkThemeInitChildControls(hWindow, false);
    LMacWindow* real = GetRealParent();
    // Propagates the switch-off to the top-level window; that window's own bDarkTheme guard stops
    // the chain once it is already light.
    if (real != nullptr && real != this) real->DisableDarkTheme();
}
