/*
 * Builds and drives the in-place text of an outline cell and the cell that holds it. A field takes
 * its editability, enabled state and text colour from its view when made. On focus in the dark
 * theme it swaps the white text for the system colour and restores it when the edit ends. In a
 * list view it refuses focus for a row other than the first selected one. A cell moves its parts
 * right once for a check button.
 */
#include "mac/lists/outline/cocoa_outline_view_text_field.h"

#include "mac/lists/outline/cocoa_outline_view_host.h"
#include "mac/lists/outline/cocoa_tree_view_check_button.h"

const unsigned char kOutlineViewRowNode = 0;

LCocoaOutlineViewTextField::LCocoaOutlineViewTextField(LCocoaOutlineViewHost* outlineView, const std::string& columnID,
                                                       std::optional<int> alignment)
    : _outlineView(outlineView), _identifier(columnID), _alignment(alignment) {
    // With no view the defaults stay: not editable, enabled, system text colour.
    if (outlineView == nullptr) return;
    _editable = outlineView->isEditable() && outlineView->isColumnEditable(columnID);
    _enabled = outlineView->isViewEnabled();
    _textColor = outlineView->isDarkThemeOn() ? kWhite : kSystemText;
}

bool LCocoaOutlineViewTextField::becomeFirstResponder() {
    if (_outlineView == nullptr) return false;
    // The editor shows the system's colours; the white of the dark theme
    // comes back when the edit ends.
    if (_outlineView->isDarkThemeOn()) {
        _textColorSave = _textColor;
        _textColor = kSystemText;
    }
    // The save above runs first, so ending the edit here on refusal brings the white back.
    if (_editable && _enabled && _outlineView->isListView()) {
        int mine = _outlineView->rowOfNode(_rowNode);
        int selected = _outlineView->firstSelectedRow();
        // Example: field bound to row 4 while row 2 is selected, so focus is refused; -1 on either
        // side (unbound node, no selection) lets it through.
        if (mine != -1 && selected != -1 && mine != selected) {
            textDidEndEditing();
            return false;
        }
    }
    _outlineView->textFieldReceivedFocus(*this);
    return true;
}

void LCocoaOutlineViewTextField::textDidEndEditing() {
    if (_textColorSave) _textColor = *_textColorSave;
}

LCocoaOutlineViewCellView::LCocoaOutlineViewCellView(std::string identifier) : _identifier(std::move(identifier)) {}

LCocoaOutlineViewCellView::~LCocoaOutlineViewCellView() = default;

void LCocoaOutlineViewCellView::setCheckButton(std::unique_ptr<LCocoaTreeViewCheckButton> button) {
    // The room is added only when a cell without a button gets one, so replacing a button does not
    // shift the parts twice.
    if (button && !_checkButton) _contentOffset += LCocoaTreeViewCheckButton::kRoomPoints;
    _checkButton = std::move(button);
}
