#pragma once
// LCocoaEditViewImpl: the multi-line edit view, the document view of a
// scroll view that carries its id. Its options come from an LEditFlags
// record. Main thread only.

#include <memory>
#include <string>

#include "library/foundation/string_long.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/shell/native_view.h"
#include "platform/ui/controls/text_view.h"

class LCocoaEditViewImpl : public LNativeView {
public:
    // The most characters of a single-line view.
    static constexpr int kSingleLineLimit = 0x7FFF;

    // initWithRect:llibWindow:flags:
    LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, const LEditFlags& flags);
    ~LCocoaEditViewImpl() override;

    void setText(const char* text);
    // At most 259 characters and a terminator.
    void getText(char* out) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    std::string text() const { return view_.Text(); }
    int maximumLength() const { return view_.MaxLength(); }
    const LEditFlags& flags() const { return flags_; }

    bool isEditView() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    bool isEditable() const { return view_.IsEditable(); }
    void setLWindowText(const char* text) override { setText(text); }
    void getLWindowText(char* buffer, unsigned long bufferSize) const override;
    std::string getLWindowText() const override { return view_.Text(); }

    LMacWindow* llibWindow() const { return pWindow; }

private:
    LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, const LEditFlags& flags,
                       std::unique_ptr<zephon::ui::TextView> view);

    zephon::ui::TextView& view_;
    std::unique_ptr<zephon::ui::TextView> owned_;
    LMacWindow* pWindow = nullptr;
    LEditFlags flags_;
};
