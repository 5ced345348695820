/*
 * Turns on the dark theme of native controls found by id or given as views, but only while the
 * window's dark theme is enabled. The button, check box, separator, input, combo box, pull-down
 * and edit forms all reach one helper that just enables the view's theme. The static-text form
 * also recolours text fields and sets their background. The theme background colour is computed
 * once per process.
 */
#include "mac/controls/dark_theme/dark_theme_controls.h"

#include <mutex>

#include "mac/controls/text_field_additions.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/shell/dark_theme.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace {

// Does nothing for a null view or while the window's theme is off.
void DarkThemeControlInit(LWindow& window, LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view != nullptr && window.IsDarkThemeEnabled()) view->enableDarkTheme(true);
}

}  // namespace

// Keys that differ only by address, as all of them hold 0.
const unsigned char kControlDarkThemePushButtonKey = 0;
const unsigned char kControlDarkThemeCheckBoxKey = 0;
const unsigned char kControlDarkThemeRadioButtonKey = 0;
const unsigned char kControlDarkThemeDisclosureButtonKey = 0;
const unsigned char kControlDarkThemeComboBoxKey = 0;
const unsigned char kControlDarkThemePullDownListKey = 0;
const unsigned char kControlDarkThemeUpDownKey = 0;

// Stores null under the key on the view, replacing whatever was associated there.
void LDarkThemeDeletePainter(LAssociatedObject& view, const void* key) { LAssociatedData::SetDataDirect(nullptr, &view, key); }

LGuiColor LDarkThemeColorBackground() {
    static std::once_flag once;
    static LGuiColor background;
    // call_once fixes the colour on the first call, so later changes to the midnight setting are
    // not seen.
    std::call_once(once, [] {
        background = LDarkThemeIsMidnightEnabled() ? LGuiColor(55, 56, 64) : LGuiColor(75, 75, 75);
    });
    return background;
}

void LDarkThemeStaticInit(LWindow& window, int id, const LStaticFlags& flags, LGuiColor textColor,
                          const LGuiBrush& background, LGuiColor) {
    zephon::ui::AssertMainThread();
    // Without the window's theme, or without a static at the id, nothing changes.
    if (!window.IsDarkThemeEnabled()) return;
    LCocoaTextStaticImpl* view = window.GetStaticImpl(id);
    if (view == nullptr) return;
    LDarkThemeStaticInit(window, view, flags, textColor, background);
}

void LDarkThemeStaticInit(LWindow&, LNativeView* view, const LStaticFlags&, LGuiColor textColor,
                          const LGuiBrush& background) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    view->enableDarkTheme(true);
    // Views that are not LTextFieldAdditions only get the theme enabled, with no colours.
    auto* label = dynamic_cast<LTextFieldAdditions*>(view);
    if (label == nullptr) return;
    label->setTextColor(textColor.GetRed(), textColor.GetGreen(), textColor.GetBlue());
    const LGuiColorAlpha& back = background.GetColor();
    // The background is drawn only when the brush has some alpha, but its colour is set either
    // way. Only the RGB parts are passed on.
    label->setDrawsBackground(background.GetAlphaf() > 0);
    label->setBackgroundColor(back.GetRed(), back.GetGreen(), back.GetBlue());
    // The text again, so that its attributes take the colours.
    const std::string text = label->text();
    if (!text.empty()) label->setText(text.c_str());
}

// The id forms look up the control handle and pass it to the view forms.
void LDarkThemeButtonInit(LWindow& window, int id) { LDarkThemeButtonInit(window, window.GetControlHandle(id)); }

void LDarkThemeButtonInit(LWindow& window, LNativeView* view) { DarkThemeControlInit(window, view); }

void LDarkThemeCheckBoxInit(LWindow& window, int id) { LDarkThemeCheckBoxInit(window, window.GetControlHandle(id)); }

void LDarkThemeCheckBoxInit(LWindow& window, LNativeView* view) { DarkThemeControlInit(window, view); }

void LDarkThemeHLineInit(LWindow& window, int id) { LDarkThemeHLineInit(window, window.GetControlHandle(id)); }

void LDarkThemeHLineInit(LWindow& window, LNativeView* view) { DarkThemeControlInit(window, view); }

void LDarkThemeInputInit(LWindow& window, int id) { LDarkThemeInputInit(window, window.GetControlHandle(id)); }

void LDarkThemeInputInit(LWindow& window, LNativeView* view) { DarkThemeControlInit(window, view); }

// Combo boxes and pull-down lists have only id forms, which go straight to the shared helper.
void LDarkThemeComboBoxInit(LWindow& window, int id) { DarkThemeControlInit(window, window.GetControlHandle(id)); }

void LDarkThemePullDownListInit(LWindow& window, int id) {
    DarkThemeControlInit(window, window.GetControlHandle(id));
}

void LDarkThemeEditInit(LWindow& window, LNativeView* editView) { DarkThemeControlInit(window, editView); }
