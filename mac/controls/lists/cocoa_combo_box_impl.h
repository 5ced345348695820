#pragma once
// LCocoaComboBoxImpl: an editable text with a drop-down list of suggestions
// that completes typed text. Its items are held by its manager. Typing
// hides the window's bubble tip and sends the command kept under
// keyCmdTextChanged.

#include <memory>
#include <string>

#include "mac/controls/inputs/text_command_keys.h"
#include "mac/shell/native_view.h"

namespace zephon::ui {
class ComboBox;
}
class LCocoaComboBoxManager;

class LCocoaComboBoxImpl : public LNativeView {
public:
    // initWithRect:llibWindow: (frame in points).
    LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaComboBoxImpl() override;

    void setID(int id) { setTag(id); }
    // Kept by the combo box.
    void setManager(const std::shared_ptr<LCocoaComboBoxManager>& manager);
    LCocoaComboBoxManager* manager() const { return manager_.get(); }

    bool isComboBox() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // The editor the window made for the combo box: kept here as well.
    void setFieldEditor(LNativeFieldEditor* editor) override { fieldEditor_ = editor; }
    LNativeFieldEditor* fieldEditor() const { return fieldEditor_; }
    bool isTextControl() const override { return true; }
    bool isTextField() const override { return true; }
    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    // The text of the field (LTextFieldAdditions).
    void setLWindowText(const char* text) override;
    void getLWindowText(char* buffer, unsigned long bufferSize) const override;
    std::string getLWindowText() const override;

    zephon::ui::ComboBox& platformComboBox() const { return *box_; }

private:
    LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::ComboBox> box);
    void textChanged();

    std::unique_ptr<zephon::ui::ComboBox> box_;
    std::shared_ptr<LCocoaComboBoxManager> manager_;
    LMacWindow* window_ = nullptr;
    LNativeFieldEditor* fieldEditor_ = nullptr;
};
