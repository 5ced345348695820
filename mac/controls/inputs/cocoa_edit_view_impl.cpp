/*
 * Builds the multi-line edit view around a text view that it owns. It sets the length limit,
 * wrapping and editability from the flags, and passes text in and out as strings, copying into the
 * caller's buffers.
 */
#include "mac/controls/inputs/cocoa_edit_view_impl.h"

#include "mac/controls/text_copy.h"
#include "platform/ui/thread_check.h"

LCocoaEditViewImpl::LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, const LEditFlags& flags)
    : LCocoaEditViewImpl(rect, window, flags, std::make_unique<zephon::ui::TextView>()) {}

LCocoaEditViewImpl::LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, const LEditFlags& flags,
                                       std::unique_ptr<zephon::ui::TextView> view)
    : LNativeView(rect, view->TakeWidget()), view_(*view), owned_(std::move(view)), pWindow(window), flags_(flags) {
    // Single-line views are held to 0x7FFF characters; multi-line views pass 0.
    view_.SetMaxLength(flags.IsSingleLine() ? kSingleLineLimit : 0);
    // Lines wrap unless the view scrolls sideways.
    view_.SetWrap(flags.IsSingleLine() || !flags.IsAutoHScroll());
    view_.SetEditable(!flags.IsReadOnly());
}

LCocoaEditViewImpl::~LCocoaEditViewImpl() = default;

void LCocoaEditViewImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    // Null is set as the empty text.
    view_.SetText(text != nullptr ? text : "");
}

// The caller's buffer must hold 260 bytes.
void LCocoaEditViewImpl::getText(char* out) const { LControlTextCopy(view_.Text(), out, 260); }

void LCocoaEditViewImpl::getTextLong(LStringLongTemplate<char>& out) const { out = view_.Text().c_str(); }

void LCocoaEditViewImpl::getLWindowText(char* buffer, unsigned long bufferSize) const {
    LControlTextCopy(view_.Text(), buffer, bufferSize);
}
