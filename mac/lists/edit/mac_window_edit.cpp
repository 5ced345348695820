// LMacWindow: adding edit views and finding them by id.

#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/lists/edit/cocoa_edit_view_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/controls/rich_text_view.h"
#include "platform/ui/thread_check.h"

LCocoaEditViewImpl* LMacWindow::GetEditViewImpl(int id) const {
    return ScrollableControlGetImplById<LCocoaEditViewImpl>(id);
}

void LMacWindow::AddEdit(int id, const LEditFlags& flags, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const LNativeRect rect =
        LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    LDarkThemeScrollHostInstall();
    auto scroll = std::make_shared<LCustomCocoaScrollView>(rect, id);
    // The view is not in its host yet: the host's scroll bars come from the flags.
    scroll->setHasHorizontalScroller(!flags.IsSingleLine() && flags.IsAutoHScroll());
    scroll->setHasVerticalScroller(!flags.IsSingleLine() && flags.IsAutoVScroll());
    zephon::ui::RichTextView::SetScrollBorder(scroll->widget(), flags.IsBorder());
    const LNativeSize inside = scroll->contentSize();
    auto edit = std::make_shared<LCocoaEditViewImpl>(LMakeRect(0, 0, inside.width, inside.height), this, flags);
    scroll->setSubView(edit);
    hWindow->addSubview(scroll);
    // A view takes the dark theme only once it is in the window.
    if (IsDarkThemeEnabled()) {
        scroll->enableDarkTheme(true);
        LDarkThemeEditInit(static_cast<LWindow&>(*this), edit.get());
    }
}

void LMacWindow::AddEditUnlimited(int id) {
    LEditFlags flags;
    flags.SetVScroll();
    AddEdit(id, flags);
}
