/*
 * Turns on the dark theme of native controls when their window has it on. Each id-based
 * initialiser looks its control up through the window and hands it to one shared helper, which
 * checks the thread, the view and the window's setting. Static text takes its own path and also
 * sets the text colour and the background.
 */
#include "mac/controls/dark_theme_controls.h"

#include "mac/controls/cocoa_text_static_impl.h"
#include "mac/controls/static_flags.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace {

void DarkThemeControlInit(LWindow& window, LNativeView* view) {
    zephon::ui::AssertMainThread();
    // A null view, such as an id with no control, is skipped quietly.
    if (view != nullptr && window.IsDarkThemeEnabled()) view->enableDarkTheme(true);
}

}  // namespace

LGuiColor LDarkThemeColorBackground() { return LGuiColor(75, 75, 75); }

void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags&, LGuiColor textColor,
                          const LGuiBrush& background, LGuiColor) {
    zephon::ui::AssertMainThread();
    if (!window.IsDarkThemeEnabled()) return;
    LCocoaTextStaticImpl* view = window.GetStaticImpl(id);
    if (view == nullptr) return;
    view->enableDarkTheme(true);
    // The brush is copied and handed to the window together with the text colour.
    LGuiBrush brush = background;
    window.SetStaticTextColorAndBackground(id, textColor, brush);
}

void LDarkThemeButtonInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemeCheckBoxInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemeHLineInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemeInputInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemeComboBoxInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemePullDownListInit(LWindow& window, int id) {
    DarkThemeControlInit(window, window.GetControlHandle(id));
}

void LDarkThemeEditInit(LWindow& window, LNativeView* editView) { DarkThemeControlInit(window, editView); }
