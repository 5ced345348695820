// LMacWindow: static texts, hyperlinks, separator lines, images and painted
// controls by id.
#include <algorithm>
#include <cstring>
#include <string>
#include <memory>

#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/controls/statics/cocoa_hyper_link_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "mac/controls/statics/cocoa_separator_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/statics/paint_control_flags.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"
#include "platform/ui/controls/control_class.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

// The y given to statics, hyperlinks and lines that are added without a position.
constexpr int kStaticsParkedY = -300;

// The alignment is tested in the order left, right, centre. LStaticFlags holds a single value, so
// at most one branch runs. Ellipsis values 1 and 2 map straight onto setEllipsis, while 0 leaves
// the line-break mode as it was.
void ApplyStaticFlags(LCocoaTextStaticImpl& view, const LStaticFlags& flags) {
    if (flags.IsLeftAligned()) {
        view.setTextAlignmentLeft();
    } else if (flags.IsRightAligned()) {
        view.setTextAlignmentRight();
    } else if (flags.IsCenterAligned()) {
        view.setTextAlignmentCenter();
    }
    if (flags.IsPathEllipsis()) view.setEllipsis(1);
    if (flags.IsEndEllipsis()) view.setEllipsis(2);
}

// True for the four button-like control classes. GetStaticText reads the titles of these classes
// as its last fallback.
bool StaticsIsButtonView(LNativeView& view) {
    using zephon::ui::ControlClass;
    const ControlClass kind = zephon::ui::ClassOfControl(view.widget());
    return kind == ControlClass::kButton || kind == ControlClass::kToggleButton || kind == ControlClass::kCheckBox ||
           kind == ControlClass::kRadioButton;
}

}  // namespace

void LMacWindow::AddStatic(int id, const char* text) { AddStatic(id, text, LStaticFlags()); }

void LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags) {
    // Parked, then placed; the pixel count of a text line serves as points
    // (whole points, which the backing alignment keeps).
    AddStatic(id, text, flags, 0, kStaticsParkedY, 8, GetTextHeightPixels());
}

// Does nothing while there is no native window. The rect is snapped to the backing scale before
// the view is built. In the dark theme the shared static init then gives the text white colours on
// the theme background.
void LMacWindow::AddStatic(int id, const char* text, const LStaticFlags& flags, int x, int y, int width,
                           int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    const LNativeRect rect = LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    auto view = LCocoaTextStaticImpl::staticWithStringandRect(text, rect, this);
    view->setID(id);
    ApplyStaticFlags(*view, flags);
    hWindow->addSubview(view);
    // This runs after addSubview, because the init receives only the id, not the view.
    if (IsDarkThemeEnabled()) {
        LDarkThemeStaticInit(static_cast<LWindow&>(*this), id, flags, LGuiColor(255, 255, 255),
                             LGuiSolidBrush(LDarkThemeColorBackground()), LGuiColor(255, 255, 255));
    }
}

void LMacWindow::SetStaticText(int id, const char* text) {
    zephon::ui::AssertMainThread();
    // An id that names no static text is ignored.
    if (LCocoaTextStaticImpl* view = GetStaticImpl(id)) view->setText(text);
}

// Tries a static text, then a hyperlink, then the title of a button-like control, and leaves an
// empty string when none of them matches. The button branch copies at most 259 bytes plus a
// terminator. The other two branches use the views' own one-argument getText.
void LMacWindow::GetStaticText(int id, char* out) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return;
    // Cleared first, so that an unknown id yields an empty string rather than whatever out held
    // before.
    out[0] = 0;
    if (LCocoaTextStaticImpl* view = GetStaticImpl(id)) {
        view->getText(out);
    } else if (LCocoaHyperLinkImpl* link = GetHyperLinkImpl(id)) {
        link->getText(out);
    } else if (LNativeView* button = GetControlHandle(id); button != nullptr && StaticsIsButtonView(*button)) {
        std::string title;
        zephon::ui::ControlFont::Text(button->widget(), title);
        // Example: a title of 300 bytes copies 259 bytes and puts the terminator at out[259].
        const size_t n = std::min<size_t>(title.size(), 259);
        std::memcpy(out, title.data(), n);
        out[n] = 0;
    }
}

// The long form has no button fallback. It reads only static texts and hyperlinks, and for any
// other id it leaves out untouched.
void LMacWindow::GetStaticText(int id, LStringLongTemplate<char>& out) const {
    zephon::ui::AssertMainThread();
    if (LCocoaTextStaticImpl* view = GetStaticImpl(id)) {
        view->getTextLong(out);
    } else if (LCocoaHyperLinkImpl* link = GetHyperLinkImpl(id)) {
        link->getTextLong(out);
    }
}

// Hyperlinks and unknown ids are ignored, because only a static text is looked up.
void LMacWindow::SetStaticTextColor(int id, LGuiColor color) {
    zephon::ui::AssertMainThread();
    if (LCocoaTextStaticImpl* view = GetStaticImpl(id)) {
        view->setTextColor(color.GetRed(), color.GetGreen(), color.GetBlue());
    }
}

void LMacWindow::SetStaticTextBackgroundColor(int id, LGuiBrush& brush) {
    zephon::ui::AssertMainThread();
    LCocoaTextStaticImpl* view = GetStaticImpl(id);
    if (view == nullptr) return;
    // A fully transparent brush turns the background off, but its colour is still stored on the
    // view below.
    view->setDrawsBackground(brush.GetAlphaf() > 0);
    const LGuiColorAlpha& color = brush.GetColor();
    view->setBackgroundColor(color.GetRed(), color.GetGreen(), color.GetBlue());
    // The text again, so that its attributes are built anew.
    const std::string text = view->text();
    // An empty text is skipped, since it has no attributes to rebuild.
    if (!text.empty()) view->setText(text.c_str());
}

// The text colour is set before the background, because the background step sets the text again
// and so rebuilds its attributes with the new colour.
void LMacWindow::SetStaticTextColorAndBackground(int id, LGuiColor color, LGuiBrush& brush) {
    SetStaticTextColor(id, color);
    SetStaticTextBackgroundColor(id, brush);
}

// Unlike the other hyperlink overloads, this one neither snaps nor converts its rect and sets no
// URL. HLInit can supply the URL later.
void LMacWindow::AddHyperLink(int id, const char* text) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    auto view = LCocoaHyperLinkImpl::hyperLinkWithStringAndRect(
        text, LMakeRect(0, kStaticsParkedY, GetTextWidthPixels(), GetTextHeightPixels()), this);
    view->setID(id);
    hWindow->addSubview(view);
}

LNativeView* LMacWindow::AddHyperLink(int id, const char* text, const char* url, int x, int y, int width) {
    return AddHyperLink(id, text, url, x, y, width, GetTextHeightPixels());
}

// The coordinates go through ConvertToCocoaRect instead of backing-scale snapping. The returned
// raw pointer owns nothing.
LNativeView* LMacWindow::AddHyperLink(int id, const char* text, const char* url, int x, int y, int width,
                                      int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    auto view = LCocoaHyperLinkImpl::hyperLinkWithStringAndRect(text, ConvertToCocoaRect(hWindow, x, y, width, height),
                                                                this);
    view->setID(id);
    view->setURL(url);
    hWindow->addSubview(view);
    return view.get();
}

LNativeView* LMacWindow::AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x, int y,
                                               int width) {
    return AddHyperLinkWithStyle(id, text, url, style, x, y, width, GetTextHeightPixels());
}

// Snaps the rect to the backing scale as AddStatic does, unlike the unstyled overloads.
LNativeView* LMacWindow::AddHyperLinkWithStyle(int id, const char* text, const char* url, int style, int x, int y,
                                               int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    const LNativeRect rect = LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    auto view = LCocoaHyperLinkImpl::hyperLinkWithStringAndRect(text, rect, this);
    view->setID(id);
    view->setURL(url);
    // Only the alignment is taken from style, so a value outside 0..2 ends up left-aligned. No
    // ellipsis is applied to hyperlinks.
    const LStaticFlags flags(style);
    // The order here is centre, then right, else left, so left is also the fallback.
    if (flags.IsCenterAligned()) {
        view->setTextAlignmentCenter();
    } else if (flags.IsRightAligned()) {
        view->setTextAlignmentRight();
    } else {
        view->setTextAlignmentLeft();
    }
    hWindow->addSubview(view);
    return view.get();
}

// Sets or replaces the URL of an existing hyperlink. Ids that name no hyperlink are ignored.
void LMacWindow::HLInit(int id, const char* url) {
    zephon::ui::AssertMainThread();
    if (LCocoaHyperLinkImpl* link = GetHyperLinkImpl(id)) link->setURL(url);
}

// Parks a 500 by 30 separator. The dark-theme init follows addSubview, because it finds the line
// by its id.
void LMacWindow::AddHLine(int id) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    auto view = std::make_shared<LCocoaSeparatorImpl>(LMakeRect(0, kStaticsParkedY, 500, 30));
    // The separator is not a label view and has no setID, so the tag is set directly.
    view->setTag(id);
    hWindow->addSubview(view);
    if (IsDarkThemeEnabled()) LDarkThemeHLineInit(static_cast<LWindow&>(*this), id);
}

void LMacWindow::AddHLine(int id, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    // Only x, y and width come from the caller; the height is always 1 before snapping.
    const LNativeRect rect = LBackingAlignedRect(LMakeRect(x, y, width, 1), GetBackingScaleFactor(), LAlign::kNearest);
    auto view = std::make_shared<LCocoaSeparatorImpl>(rect);
    view->setTag(id);
    hWindow->addSubview(view);
    if (IsDarkThemeEnabled()) LDarkThemeHLineInit(static_cast<LWindow&>(*this), id);
}

// Converted with ConvertToCocoaRect rather than snapped. In a real window the toolbar height is
// taken off y first.
void LMacWindow::AddIcon(int id, int image, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    if (bRealWindow) y -= GetToolbarHeightPixels();
    auto view = std::make_shared<LCocoaImageControlImpl>(ConvertToCocoaRect(hWindow, x, y, width, height));
    view->setTag(id);
    // An image of 0 or less leaves the view empty. SetIconIcon or SetPictureImage can fill it
    // later.
    if (image > 0) view->setImageWithResourceID(image);
    hWindow->addSubview(view);
}

void LMacWindow::SetIconIcon(int id, LGuiIcon& icon) {
    zephon::ui::AssertMainThread();
    if (LCocoaImageControlImpl* view = GetImageControlImpl(id)) view->setImage(icon.GetCocoaImage());
}

void LMacWindow::SetPictureImage(int id, int image) {
    zephon::ui::AssertMainThread();
    if (LCocoaImageControlImpl* view = GetImageControlImpl(id)) view->setImageWithResourceID(image);
}

LNativeView* LMacWindow::AddPaintControl(int id) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // This overload never builds a scroll host and sets no ignore-mouse state. The control starts
    // with an empty rect.
    auto view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, 0, 0), id, this);
    hWindow->addSubview(view);
    return view.get();
}

LNativeView* LMacWindow::AddPaintControl(int id, const LPaintControlFlags& flags) {
    // Passes through the full overload, so the scroll and mouse flags are honoured even with the
    // empty rect.
    return AddPaintControl(id, 0, 0, 0, 0, flags);
}

// With either scroll flag, the id goes to an LCustomCocoaScrollView that hosts the painted
// surface. Otherwise the painted control itself carries the id. In both cases the outer view is
// added to the window and returned.
LNativeView* LMacWindow::AddPaintControl(int id, int x, int y, int width, int height,
                                         const LPaintControlFlags& flags) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    const LNativeRect rect = LMakeRect(x, y, width, height);
    std::shared_ptr<LNativeView> outer;
    if (flags.IsHScroll() || flags.IsVScroll()) {
        // Installed before any scroll view is built, whatever the current theme.
        LDarkThemeScrollHostInstall();
        auto scroll = std::make_shared<LCustomCocoaScrollView>(rect, id);
        scroll->setHasVerticalScroller(flags.IsVScroll());
        scroll->setHasHorizontalScroller(flags.IsHScroll());
        if (IsDarkThemeEnabled()) scroll->enableDarkTheme(true);
        // The content size is read after the scrollers are chosen, so the inner surface starts at
        // the area the scroll view reports with them.
        const LNativeSize size = scroll->contentSize();
        // The painted surface inside has the id -1; the id finds the scroll view.
        auto inner = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, size.width, size.height), -1, this);
        scroll->setSubView(inner);
        // The ignore-mouse flag goes to the inner surface only, never to the scroll view.
        inner->setIgnoresMouseEvents(flags.IsIgnoreMouseEvents());
        outer = scroll;
    } else {
        auto view = std::make_shared<LCocoaPaintControlImpl>(rect, id, this);
        view->setIgnoresMouseEvents(flags.IsIgnoreMouseEvents());
        outer = view;
    }
    hWindow->addSubview(outer);
    return outer.get();
}
