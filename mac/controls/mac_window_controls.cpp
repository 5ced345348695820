// LMacWindow: controls by id of every kind: typed lookup, showing, enabling,
// focus, placing and fonts.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/controls/statics/cocoa_hyper_link_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/control_bezel.h"
#include "mac/controls/text_field_additions.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_font.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window_units.h"
#include "platform/ui/controls/control_class.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

// Maps a view to the bezel class whose margins LApplyBezel applies in MoveControlPixels when the
// dark theme is off.
LBezelClass ControlsBezelClassOf(LNativeView& view) {
    using zephon::ui::ControlClass;
    // The volume slider is recognised by its C++ type before the control class is consulted.
    if (dynamic_cast<LCocoaVolumeSliderImpl*>(&view) != nullptr) return LBezelClass::kVolumeSlider;
    switch (zephon::ui::ClassOfControl(view.widget())) {
        case ControlClass::kToggleButton:
            // A toggle button is placed as a cool button when it is one, otherwise like a check
            // button.
            return view.isTypeCoolButton() ? LBezelClass::kCoolButton : LBezelClass::kCheckButton;
        case ControlClass::kCheckBox: return LBezelClass::kCheckButton;
        case ControlClass::kButton: return LBezelClass::kOtherButton;
        case ControlClass::kComboBox: return LBezelClass::kComboBox;
        case ControlClass::kPullDownList: return LBezelClass::kPullDownList;
        case ControlClass::kTabView: return LBezelClass::kTabView;
        case ControlClass::kGroup: return LBezelClass::kGroup;
        case ControlClass::kScrollBar: return LBezelClass::kScrollBar;
        default: return LBezelClass::kNone;  // radio buttons and views of our own are placed as asked
    }
}

// The view whose content an operation reads: the document view of a
// scroll-view host.
LNativeView* ControlsContentViewOf(LNativeView* view) {
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view);
    // Any other view, a null one included, is answered unchanged.
    return scroll != nullptr ? scroll->documentView() : view;
}

}  // namespace

LNativeView* LMacWindow::ControlGetRealControlHandle(int id) const {
    zephon::ui::AssertMainThread();
    // Null when no control has the id; a scroll-view host gives its document view.
    return ControlsContentViewOf(GetControlHandle(id));
}

LCocoaTextStaticImpl* LMacWindow::GetStaticImpl(int id) const { return ControlGetImplById<LCocoaTextStaticImpl>(id); }

LCocoaHyperLinkImpl* LMacWindow::GetHyperLinkImpl(int id) const { return ControlGetImplById<LCocoaHyperLinkImpl>(id); }

LCocoaImageControlImpl* LMacWindow::GetImageControlImpl(int id) const {
    return ControlGetImplById<LCocoaImageControlImpl>(id);
}

LNativeView* LMacWindow::GetNSTextField(int id) const {
    zephon::ui::AssertMainThread();
    LNativeView* view = GetControlHandle(id);
    // Null unless the control's view is a text field.
    return view != nullptr && view->isTextField() ? view : nullptr;
}

void LMacWindow::ShowControl(int id, bool show) {
    zephon::ui::AssertMainThread();
    if (LNativeView* view = GetControlHandle(id)) _ShowControl(view, show);
}

void LMacWindow::_ShowControl(LNativeView* view, bool show) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    view->setHidden(!show);
    view->setNeedsDisplay(true);
    // A radio button lies in its group, which must show too.
    LNativeView* group = view->superview();
    // Only showing does this: hiding a radio button leaves its group as it is, and only a
    // superview that is a control container counts as the group.
    if (show && group != nullptr && group->isControlContainer() &&
        zephon::ui::ClassOfControl(view->widget()) == zephon::ui::ControlClass::kRadioButton) {
        group->setHidden(false);
        group->setNeedsDisplay(true);
    }
    LMacInvalidateHierarchy(view);
}

bool LMacWindow::_IsControlVisible(LNativeView* view) const {
    zephon::ui::AssertMainThread();
    // A view that is not in any view tree counts as hidden, as does one with a hidden ancestor.
    return view != nullptr && view->superview() != nullptr && !view->isHiddenOrHasHiddenAncestor();
}

void LMacWindow::EnableControl(int id, bool enable) {
    zephon::ui::AssertMainThread();
    if (enable) {
        // A control cannot be enabled inside a disabled window.
        if (!bRealWindow && embeddedView_) {
            // Embedded views with scrollers are hosted by embeddedView_, others by hWindow; a host
            // that cannot answer isEnabled does not block enabling.
            LNativeView* host = (bEmbeddedHScroll || bEmbeddedVScroll) ? embeddedView_.get() : hWindow;
            if (host != nullptr && host->respondsToIsEnabled() && !host->isEnabled()) return;
        }
        LNativeWindow* platform = GetCocoaWindow(hWindow);
        // A disabled native window also refuses enabling; disabling is never refused.
        if (platform != nullptr && !platform->enabled()) return;
    }
    EnableControl(GetControlHandle(id), enable);
}

void LMacWindow::EnableControl(LNativeView* view, bool enable) {
    zephon::ui::AssertMainThread();
    if (view == nullptr || !view->respondsToIsEnabled()) return;
    view->setEnabled(enable);
    view->setNeedsDisplay(true);
}

bool LMacWindow::IsControlEnabled(LNativeView* view) {
    zephon::ui::AssertMainThread();
    // A null view, or one without an enabled state, counts as enabled.
    if (view == nullptr || !view->respondsToIsEnabled()) return true;
    return view->isEnabled();
}

bool LMacWindow::_IsControlFocus(LNativeView* view) const {
    zephon::ui::AssertMainThread();
    if (view == nullptr || pCocoaWindow == nullptr) return false;
    if (pCocoaWindow->firstResponder() != view) return false;
    // A view of our own base class has the focus whenever it is the first responder.
    if (dynamic_cast<LCocoaViewBase*>(view) != nullptr) return true;
    // Any other view only when it can take the keyboard.
    return view->acceptsFirstResponder() || view->widget().HasFocus();
}

bool LMacWindow::IsControlFocus(int id) const {
    zephon::ui::AssertMainThread();
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return false;
    LNativeWindow* platform = GetCocoaWindow(view);
    // An input edits in its own widget (the field editor is bound to it)
    // and an edit view is the document of its host: each has the focus
    // exactly while it is the first responder.
    if (view->isTextInput()) return platform != nullptr && platform->firstResponder() == view;
    // Focus of a scroll-view host is judged by its document view when that is an edit view.
    LNativeView* content = ControlsContentViewOf(view);
    if (content != view && content != nullptr && content->isEditView()) {
        return platform != nullptr && platform->firstResponder() == content;
    }
    return _IsControlFocus(view);
}

void LMacWindow::MoveControlPixels(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return;
    // A host that a scroll view record owns is placed by that record, which
    // also sizes the document inside.
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view); scroll != nullptr && scroll->llibScrollView()) {
        scroll->llibScrollView()->MoveScrollViewPixels(x, y, width, height);
        return;
    }
    if (!view->isDarkThemeEnabled()) {
        const double scale = GetBackingScaleFactor();
        // The scroller thickness, converted from points to whole pixels at the window's scale,
        // goes into LApplyBezel together with the character height.
        const int thickness = LPixelsFromPointsRounded(zephon::ui::Widget::ScrollerWidth(), scale);
        // x, y, width and height are adjusted in place before the frame is set; dark views keep
        // exactly the asked rectangle.
        LApplyBezel(ControlsBezelClassOf(*view), LGetBezelTable(), scale, fCharHeightPixels, thickness, x, y, width, height);
    }
    MoveControlPixels(view, x, y, width, height);
}

void LMacWindow::MoveControlPixels(LNativeView* view, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    // In a real window the toolbar height is subtracted first: a y of 100 with a 40-pixel toolbar
    // becomes 60.
    if (bRealWindow) y -= GetToolbarHeightPixels();
    view->setFrame(ConvertToCocoaRect(view, x, y, width, height));
    view->setNeedsDisplay(true);
}

void LMacWindow::SetControlHeightPixels(int id, int height) {
    zephon::ui::AssertMainThread();
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return;
    LNativeRect frame = view->frame();
    // Only the height changes, converted from pixels to points; the origin and the width stay.
    frame.size.height = GetLogicalPointsFromPixels(height);
    view->setFrame(frame);
    view->setNeedsDisplay(true);
}

void LMacWindow::SetControlFont(LNativeView* view, LGuiFont& font) {
    zephon::ui::AssertMainThread();
    if (!font.IsValid()) return;
    // The font goes to the content view, which for a scroll-view host is its document view.
    view = ControlsContentViewOf(view);
    if (view == nullptr) return;
    const double scale = GetBackingScaleFactor(view);
    // The font's size is divided by the backing scale, so a font of 26 at scale 2 is set as 13
    // points.
    const NSFont converted = font.GetCocoaFont()->WithSize(font.GetCocoaFont()->PointSize() / scale);
    // Texts that draw themselves keep their font.
    if (auto* field = dynamic_cast<LTextFieldAdditions*>(view); field != nullptr && field->drawsOwnText()) {
        field->setFont(converted);
        // The font's underline and strike-out are added; a plain font leaves
        // those the text has (a hyperlink's own underline).
        if (font.IsUnderlined()) field->setAttributedUnderline(true);
        if (font.IsStrikeout()) field->setAttributedStrikethrough(true);
        return;
    }
    // A view whose widget takes no font is left as it is.
    if (!zephon::ui::ControlFont::Answers(view->widget())) return;
    zephon::ui::ControlFont::Set(view->widget(), converted, font.IsUnderlined(), font.IsStrikeout(), -1);
}

void LMacWindow::GetControlFont(LNativeView* view, LGuiFont& font) {
    zephon::ui::AssertMainThread();
    std::optional<NSFont> own;
    auto* field = dynamic_cast<LTextFieldAdditions*>(view);
    const bool drawn = field != nullptr && field->drawsOwnText();
    if (drawn) {
        own = field->font();
    } else if (view != nullptr) {
        own = zephon::ui::ControlFont::Get(view->widget());
    }
    // A null view, or one reporting no font, is described as the system font.
    const NSFont platform = own ? *own : NSFont::System(0, false);
    const std::string family = platform.FamilyName();
    char face[260] = {};
    // The family name is cut to 259 bytes if it is longer.
    std::snprintf(face, sizeof face, "%s", family.c_str());
    const bool underline = drawn ? field->attributedUnderline()
                                 : view != nullptr && zephon::ui::ControlFont::Underlined(view->widget());
    const bool strikeout = drawn ? field->attributedStrikethrough()
                                 : view != nullptr && zephon::ui::ControlFont::StruckOut(view->widget());
    // The point size is turned into pixels and multiplied by the view's backing scale, then
    // truncated by the int cast: 13.5 at scale 2 gives 27.
    const int pixels = int(LMacFontPixelsFromSize(float(platform.PointSize())) * GetBackingScaleFactor(view));
    font.SetFont(LGuiFont(pixels, platform.IsBold(), underline, platform.IsItalic(), face, strikeout));
}

int LMacWindow::FontGetDefaultSizePixels(LNativeView*) {
    zephon::ui::AssertMainThread();
    // Unlike GetControlFont, this size is not multiplied by a backing scale, and the view argument
    // is ignored.
    return LMacFontPixelsFromSize(float(NSFont::kSystemFontSize));
}

void LMacWindow::UninstallDeviceAddedAndRemoveEventHandler() {
    zephon::ui::AssertMainThread();
    if (pDeviceNotifyPort == nullptr) return;
    // Clears the port pointer and both iterators; a second call returns at once because the port
    // is already null.
    pDeviceNotifyPort = nullptr;
    iterDeviceAdded = 0;
    iterDeviceRemoved = 0;
}
