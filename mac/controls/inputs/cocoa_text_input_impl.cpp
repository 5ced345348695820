/*
 * Implements the plain single-line input on LCocoaTextInputBase and its entry. Every text change,
 * typed or set, ends in textDidChange. That feeds the field editor's undo history, sends the
 * change command and posts the change notification, and reporting_ stops a nested report. Keys,
 * clicks and undo or redo go through the field editor that EditorOf finds on the view. drawOver
 * paints the frame and the prompt after the entry has drawn itself.
 */
#include "mac/controls/inputs/cocoa_text_input_impl.h"

#include <cstring>

#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/cocoa_text_input_field_editor.h"
#include "mac/controls/inputs/number_value_formatter.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "mac/shell/notification_center.h"
#include "platform/ui/thread_check.h"

const char kTextInputChangedNotification[] = "LCocoaTextInputChanged";
const char kTextInputSetTextNotification[] = "LCocoaTextInputSetText";
const char kTextDidEndEditingNotification[] = "NSTextDidEndEditingNotification";

namespace detail_text_input {

LCocoaTextInputFieldEditor* EditorOf(LNativeView* view) {
    // The editor is looked up under kFieldEditorKey on each call; when it returns null, callers
    // skip the editor's part.
    return dynamic_cast<LCocoaTextInputFieldEditor*>(LAssociatedData::GetDataDirect(view, &kFieldEditorKey));
}

constexpr unsigned kKeyTab = 0xFF09;
constexpr unsigned kKeyLeftTab = 0xFE20;
constexpr unsigned kKeyLowerZ = 'z';
constexpr unsigned kKeyUpperZ = 'Z';

// The platform's control shadow.
constexpr zephon::paint::Rgba kFrameColor{0.5, 0.5, 0.5, 1};
constexpr zephon::paint::Rgba kDarkFrameColor{0, 0, 0, 1};

}  // namespace detail_text_input

LCocoaTextInputImpl::LCocoaTextInputImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaTextInputBase(rect, window, zephon::ui::Entry::Kind::kPlain) {
    // A set text reports like a typed one.
    observer_ = LNotificationCenter::Default().addObserver(kTextInputSetTextNotification, this,
                                                           [this](const void*) { textDidChange(entry_.Text()); });
    entry_.onDrawn = [this](zephon::ui::DrawContext& context) { drawOver(context); };
    useLabelFont();
}

LCocoaTextInputImpl::~LCocoaTextInputImpl() { LNotificationCenter::Default().removeObserver(observer_); }

// The set-text post runs the constructor's observer, which calls textDidChange with the current
// text as both before and after. The field editor therefore records no undo step, while the
// command and the change notification still go out.
void LCocoaTextInputImpl::setText(const char* text) {
    LCocoaTextInputBase::setText(text);
    LNotificationCenter::Default().post(kTextInputSetTextNotification, this);
}

void LCocoaTextInputImpl::setPrompt(const char* prompt) {
    zephon::ui::AssertMainThread();
    // A null prompt becomes empty; the redraw shows the new prompt only while the field is empty.
    prompt_ = prompt != nullptr ? prompt : "";
    setNeedsDisplay(true);
}

void LCocoaTextInputImpl::setFormatDecimal(bool decimal) {
    zephon::ui::AssertMainThread();
    auto number = std::make_shared<LNumberValueFormatter>();
    number->setDecimalFormat(decimal);
    setFormatter(std::move(number));
}

void LCocoaTextInputImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    LNativeView::setEnabled(enabled);
    setSelectable(enabled);
    if (!bReadOnlyFlag) setEditable(enabled);
    setNeedsDisplay(true);
}

void LCocoaTextInputImpl::textDidChange(const std::string& before) {
    zephon::ui::AssertMainThread();
    if (reporting_) return;
    if (LCocoaTextInputFieldEditor* editor = detail_text_input::EditorOf(this)) {
        editor->noteTextChange(before, entry_.Text());
    }
    // The command may remove the control; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (pWindow != nullptr) {
        LMacWindow::BubbleTip& tip = pWindow->GetBubbleTip();
        const std::shared_ptr<LNativeView> pointedAt = tip.control.lock();
        // The tip is hidden unless it points at this input, so typing into the control the tip
        // describes leaves it visible.
        if (pointedAt.get() != this) pWindow->BubbleTipHide();
    }
    _textChanged = true;
    // This is set around the command and the notification, so if a handler sets the text again,
    // the nested textDidChange returns at once.
    reporting_ = true;
    // A registered change command is sent if there is one; otherwise the control's tag is sent as
    // the command.
    sendCommand(hasCommandId(&keyCmdTextChanged) ? getCommandId(&keyCmdTextChanged) : tag(), pWindow);
    LNotificationCenter::Default().post(kTextInputChangedNotification, this);
    reporting_ = false;
    setNeedsDisplay(true);
}

void LCocoaTextInputImpl::textDidEndEditing() {
    zephon::ui::AssertMainThread();
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // The same choice is made as for a change: the focus-lost command if one is registered, else
    // the tag.
    sendCommand(hasCommandId(&keyCmdTextFocusLost) ? getCommandId(&keyCmdTextFocusLost) : tag(), pWindow);
    LNotificationCenter::Default().post(kTextDidEndEditingNotification, this);
}

void LCocoaTextInputImpl::drawOver(zephon::ui::DrawContext& context) {
    using namespace detail_text_input;
    if (hasEmptyVisibleRect()) return;
    const LNativeRect b = bounds();
    auto graphics = zephon::paint::GraphicsContext::CreateForCairo(context.native(), b.size.height);
    if (graphics == nullptr) return;
    const zephon::paint::Rgba& frame = isDarkThemeEnabled() ? kDarkFrameColor : kFrameColor;
    graphics->SetRGBStrokeColor(frame.red, frame.green, frame.blue, frame.alpha);
    graphics->SetLineWidth(1);
    // Stroking on half-point coordinates puts the one-point line on whole pixels. Shrinking the
    // rectangle by one keeps the right and bottom edges inside the bounds.
    graphics->StrokeRect(zephon::paint::MakeRect(0.5, 0.5, b.size.width - 1, b.size.height - 1));
    // The prompt shows only while the text is empty, whether or not the input has the focus.
    if (entry_.Text().empty()) drawPrompt(context, prompt_);
}

bool LCocoaTextInputImpl::mouseDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    // The press makes the input first responder, which gives it its
    // editor; the editor then hears the press.
    LNativeWindow* w = window();
    if (w != nullptr && w->firstResponder() != this) w->makeFirstResponder(this);
    if (LCocoaTextInputFieldEditor* editor = detail_text_input::EditorOf(this)) editor->mouseDown(event);
    return false;  // the entry places the cursor itself
}

bool LCocoaTextInputImpl::keyDown(const LNativeEvent& event) {
    zephon::ui::AssertMainThread();
    using namespace detail_text_input;
    LCocoaTextInputFieldEditor* editor = EditorOf(this);
    if (editor == nullptr) return false;
    // Shift is left out of the mask, so Shift+Tab and Ctrl+Shift+Z still match; any Control, Alt
    // or Super keeps Tab from moving the focus.
    const unsigned mods = event.modifiers & (zephon::ui::kModControl | zephon::ui::kModAlt | zephon::ui::kModSuper);
    if (mods == 0 && (event.keyval == kKeyTab || event.keyval == kKeyLeftTab)) {
        const bool back = event.keyval == kKeyLeftTab || (event.modifiers & zephon::ui::kModShift) != 0;
        return back ? editor->insertBacktab() : editor->insertTab();
    }
    if (mods == zephon::ui::kModControl && (event.keyval == kKeyLowerZ || event.keyval == kKeyUpperZ)) {
        const bool redo = (event.modifiers & zephon::ui::kModShift) != 0;
        // Ctrl+Z and Ctrl+Shift+Z are consumed even when there is nothing to undo or redo, so they
        // are not passed on.
        return performEditAction(redo ? "redo" : "undo") || true;
    }
    return false;
}

bool LCocoaTextInputImpl::respondsToEditAction(const char* action) const {
    if (action == nullptr) return false;
    for (const char* known : {"cut", "copy", "paste", "selectAll", "undo", "redo"}) {
        if (std::strcmp(action, known) == 0) return true;
    }
    return false;
}

bool LCocoaTextInputImpl::performEditAction(const char* action) {
    zephon::ui::AssertMainThread();
    if (action == nullptr) return false;
    LCocoaTextInputFieldEditor* editor = detail_text_input::EditorOf(this);
    // Undo and redo use only the field editor's history; without an editor they report false.
    if (std::strcmp(action, "undo") == 0) return editor != nullptr && editor->undo();
    if (std::strcmp(action, "redo") == 0) return editor != nullptr && editor->redo();
    if (std::strcmp(action, "paste") == 0) {
        entry_.Paste();
        return true;
    }
    // Any other action, such as cut, copy or selectAll, is left to the entry, and its result is
    // returned.
    return entry_.PerformAction(action);
}
