/*
 * Lays the property sheet out around its tab view. Each tab label is measured in the tab view's
 * font. Those widths, the page's requested size, the scale, margins, button height and theme go to
 * LPropertySheetLayoutFor. Its result places the tab view, lays out the buttons and sizes the
 * dialog. The tab view keeps a pointer back to the sheet, which is cleared when the sheet is
 * destroyed.
 */
#include "mac/dialogs/property_sheet.h"

#include <string>

#include "mac/dialogs/property_page.h"
#include "mac/dialogs/property_sheet_layout.h"
#include "mac/dialogs/property_tab_view_impl.h"
#include "platform/paint/text_layout.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

// The label's width in points in the tab view's font, as the tab shows it.
double LabelWidthPoints(const LPropertyTabViewImpl& tabView, const std::string& label) {
    using zephon::paint::Font;
    zephon::paint::TextStyle style;
    std::optional<Font> font = zephon::ui::ControlFont::Get(tabView.widget());
    // When the tab view has no control font, the system font at its standard size is used.
    style.font = font ? *font : Font::System(Font::kSystemFontSize, false);
    zephon::paint::TextLayout layout;
    layout.SetStyle(style);
    layout.SetText(label);
    // Clipping keeps the label on one line, so the width is that of a single line.
    layout.SetLineBreak(zephon::paint::LineBreak::Clip);
    return layout.UsedSize().width;
}

}  // namespace

LPropertySheet::LPropertySheet() = default;

LPropertySheet::~LPropertySheet() {
    // The tab view may outlive the sheet in the view tree.
    if (pTabView) pTabView->setPropertySheet(nullptr);
}

void LPropertySheet::ResizeAndRelayout(LPropertyPage* page) {
    zephon::ui::AssertMainThread();
    // Without a page or a tab view, nothing is moved or resized.
    if (page == nullptr || !pTabView) return;
    LPropertySheetLayoutInput in;
    for (int i = 0; i < pTabView->count(); ++i) {
        in.labelWidthsPoints.push_back(LabelWidthPoints(*pTabView, pTabView->getTabLabel(i)));
    }
    // The page size is in logical points, while the margins and button height are in pixels and go
    // in together with the backing scale.
    in.pageWidthPoints = page->GetPageWidth();
    in.pageHeightPoints = page->GetPageHeight();
    in.scale = GetBackingScaleFactor();
    in.marginWidth = GetMarginWidthPixels();
    in.marginHeight = GetMarginHeightPixels();
    in.buttonHeight = GetButtonHeightPixels();
    in.darkTheme = IsDarkThemeEnabled();
    const LPropertySheetLayout out = LPropertySheetLayoutFor(in);
    // The buttons are laid out for the new size before the dialog itself is resized to it.
    MoveControlPixels(pTabView.get(), out.tabViewX, out.tabViewY, out.tabViewWidth, out.tabViewHeight);
    LayoutOkCancelHelp(0, 0, out.dialogWidth, out.dialogHeight);
    SizeDialogPixelsMac(out.dialogWidth, out.dialogHeight, true);
}
