#pragma once
// LCocoaComboBoxImpl: an editable text with a drop-down list of items held
// by its manager (LCocoaComboBoxManager). It reports to its window only
// under its per-event keys: typing hides the window's bubble tip and sends
// keyCmdTextChanged, ending an edit while the list is closed sends
// keyCmdTextFocusLost (the field editor sends keyCmdTextFocusSet). A press
// on the rightmost 20 points opens the list, even when the text cannot be
// edited. A numeric combo box refuses any edit that is not a number.

#include <memory>
#include <string>

#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/lists/cocoa_combo_box_impl_cell.h"
#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/controls/lists/cocoa_combo_box_number_formatter.h"
#include "mac/controls/text_field_additions.h"

namespace zephon::ui {
class ComboBox;
}

class LCocoaComboBoxImpl : public LTextFieldAdditions, public LCocoaComboBoxManager::Host {
public:
    // The arrow part at the right end, in points.
    static constexpr double kArrowWidthPoints = 20;
    // The keyboard-focus colour of the dark face's own ring.
    static constexpr zephon::paint::Rgba kFocusRingColor{0.21, 0.52, 0.89, 0.6};

    // initWithRect:llibWindow: (frame in points).
    LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaComboBoxImpl() override;

    // Kept by the combo box.
    void setManager(const std::shared_ptr<LCocoaComboBoxManager>& manager);
    LCocoaComboBoxManager* manager() const { return manager_.get(); }
    // Stored, and a number formatter installed whatever the value.
    void setIsNumeric(bool numeric);
    bool isNumeric() const { return bNumeric; }
    bool isExtended() const { return _isExtended; }
    void setIsExtended(bool extended) { _isExtended = extended; }
    // Shown in light grey while the text is empty.
    void setPrompt(const char* prompt);
    const std::string& prompt() const { return _prompt; }
    LCocoaComboBoxImplCell& cell() { return cell_; }

    // The selection's characters become the text, which is then selected.
    void pasteTextOverSelection(const char* text);
    // Characters from to to, both included; the focus stays where it is.
    void selectTextFromIndex(int from, int to);

    // Editing ended (the focus left, or Return).
    void textDidEndEditing();
    // The user changed the text.
    void textDidChange();
    // A left press x points from the left edge; true when the toolkit
    // must not see it.
    bool pressAt(double x);

    bool isComboBox() const override { return true; }
    bool acceptsFirstResponder() const override { return _acceptsFirstResponder; }
    // The editor the window made for the combo box: kept here as well.
    void setFieldEditor(LNativeFieldEditor* editor) override { _fieldEditor = editor; }
    LNativeFieldEditor* fieldEditor() const { return _fieldEditor; }
    bool isTextControl() const override { return true; }
    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    // LTextFieldAdditions: the text is the entry's.
    std::string stringValue() const override;
    // The user is typing in it (its entry has the focus).
    bool isBeingEdited() const;

    bool mouseEntered(const LNativeEvent* event) override;
    bool mouseExited(const LNativeEvent* event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    // After the toolkit drew: the prompt of an empty text, and the dark
    // face's focus ring while the text is being edited.
    void drawOver(zephon::ui::DrawContext& context);

    // LCocoaComboBoxImpl(LDarkTheme).
    void mouseEnteredDarkTheme();
    void mouseExitedDarkTheme();
    // Only a press on the arrow part marks it down.
    void mouseDownDarkTheme(double x);
    void mouseUpDarkTheme();
    void deallocDarkTheme();

    zephon::ui::ComboBox& platformComboBox() const { return *box_; }

    // LCocoaComboBoxManager::Host
    void setListRows(const std::vector<std::pair<std::string, bool>>& rows) override;
    int listSelectedRow() const override;
    void selectListRow(int row) override;
    std::string fieldText() const override { return getLWindowText(); }
    void setFieldText(const std::string& text) override { setLWindowText(text.c_str()); }
    bool showsImages() const override { return _isExtended; }
    int controlId() const override { return tag(); }
    void sendToWindow(int command, LMacWindow* window) override { sendCommand(command, window); }

protected:
    void setStringValue(const std::string& text) override;
    void textFieldStateChanged() override;
    void didFailToValidatePartialString(const std::string& partial, const std::string& error) override;
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;

private:
    LCocoaComboBoxImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::ComboBox> box);
    void popupShown(bool open);

    std::unique_ptr<zephon::ui::ComboBox> box_;
    std::shared_ptr<LCocoaComboBoxManager> manager_;
    LCocoaComboBoxImplCell cell_{this};
    LMacWindow* pWindow = nullptr;
    LNativeFieldEditor* _fieldEditor = nullptr;
    std::string _prompt;
    bool bNumeric = false;
    bool _isExtended = false;
    bool _acceptsFirstResponder = true;
    // The press that opened the list marked the arrow part down.
    bool downUntilDismissed_ = false;
};
