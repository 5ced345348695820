#include "mac/controls/lists/cocoa_combo_box_impl.h"

#include <cstring>

#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/shell/mac_window.h"
#include "platform/ui/controls/combo_box.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaComboBoxImpl::LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaComboBoxImpl(rect, window, std::make_unique<zephon::ui::ComboBox>()) {}

LCocoaComboBoxImpl::LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window,
                                       std::unique_ptr<zephon::ui::ComboBox> box)
    : LNativeView(rect, box->MakeWidget()), box_(std::move(box)), window_(window) {
    box_->onTextChanged = [this] { textChanged(); };
}

LCocoaComboBoxImpl::~LCocoaComboBoxImpl() {
    zephon::ui::AssertMainThread();
    box_->onTextChanged = nullptr;
}

void LCocoaComboBoxImpl::setManager(const std::shared_ptr<LCocoaComboBoxManager>& manager) { manager_ = manager; }

void LCocoaComboBoxImpl::setLWindowText(const char* text) { box_->SetText(text != nullptr ? text : ""); }

void LCocoaComboBoxImpl::getLWindowText(char* buffer, unsigned long bufferSize) const {
    if (buffer == nullptr || bufferSize == 0) return;
    const std::string text = box_->Text();
    const size_t n = std::min<size_t>(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

std::string LCocoaComboBoxImpl::getLWindowText() const { return box_->Text(); }

void LCocoaComboBoxImpl::textChanged() {
    if (window_ == nullptr || !window_->IsWindowValid()) return;
    window_->BubbleTipHide();
    sendCommandWithKey(&keyCmdTextChanged, window_);
}
