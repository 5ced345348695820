#pragma once
// LCocoaOutlineViewTextField: the text of one cell of an outline view,
// which the user may edit in place. The toolkit draws cells with renderers,
// so a field is the description the manager fills for a cell at each
// request and the view draws and edits from; a field that edits is bound to
// its row's node (kOutlineViewRowNode: 0 when no row is bound).
// LCocoaOutlineViewCellView: a cell with an image beside its text.

#include <memory>
#include <optional>
#include <string>

#include "mac/paint/gui_image.h"
#include "platform/paint/graphics_context.h"

class LCocoaOutlineViewHost;
class LCocoaTreeViewCheckButton;
class LTreeNode;

// The key of the row node bound to an editing text field.
extern const unsigned char kOutlineViewRowNode;

class LCocoaOutlineViewTextField {
public:
    using Color = zephon::paint::Rgba;
    static constexpr Color kWhite{1, 1, 1, 1};
    static constexpr Color kSystemText{0, 0, 0, 1};

    // initWithOutlineView:columnID:alignment:rect: editable when the view
    // and its column are, enabled as the view is; the text colour white in
    // the dark theme, the system's otherwise.
    LCocoaOutlineViewTextField(LCocoaOutlineViewHost* outlineView, const std::string& columnID,
                               std::optional<int> alignment);

    LCocoaOutlineViewHost* outlineView() const { return _outlineView; }
    const std::string& identifier() const { return _identifier; }
    bool isEditable() const { return _editable; }
    void setEditable(bool editable) { _editable = editable; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    const std::optional<int>& alignment() const { return _alignment; }
    const std::string& stringValue() const { return _text; }
    void setStringValue(const std::string& text) { _text = text; }
    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color) { _textColor = color; }
    const std::optional<Color>& textColorSave() const { return _textColorSave; }
    void setTextColorSave(std::optional<Color> color) { _textColorSave = color; }
    bool allowsExpansionToolTips() const { return _expansionToolTips; }
    void setAllowsExpansionToolTips(bool on) { _expansionToolTips = on; }

    // kOutlineViewRowNode.
    LTreeNode* rowNode() const { return _rowNode; }
    void setRowNode(LTreeNode* node) { _rowNode = node; }

    // becomeFirstResponder: the field takes the keyboard focus for an edit;
    // in the dark theme the white text is saved and the system's colour
    // shown while editing. False when the view refuses it.
    bool becomeFirstResponder();
    // textDidEndEditing: the saved colour comes back.
    void textDidEndEditing();

private:
    LCocoaOutlineViewHost* _outlineView;
    std::string _identifier;
    std::optional<int> _alignment;
    std::string _text;
    Color _textColor = kSystemText;
    std::optional<Color> _textColorSave;
    LTreeNode* _rowNode = nullptr;
    bool _editable = false;
    bool _enabled = true;
    bool _expansionToolTips = false;
};

class LCocoaOutlineViewCellView {
public:
    explicit LCocoaOutlineViewCellView(std::string identifier);
    virtual ~LCocoaOutlineViewCellView();

    const std::string& identifier() const { return _identifier; }
    // The image view: shown when the cell has one.
    bool hasImageView() const { return _hasImageView; }
    void setHasImageView(bool has) { _hasImageView = has; }
    const std::shared_ptr<NSImage>& image() const { return _image; }
    void setImage(std::shared_ptr<NSImage> image) { _image = std::move(image); }
    LCocoaOutlineViewTextField* textField() const { return _textField.get(); }
    void setTextField(std::unique_ptr<LCocoaOutlineViewTextField> field) { _textField = std::move(field); }
    // A tree row's check box, in front of the other parts, which it moves
    // right by its room.
    LCocoaTreeViewCheckButton* checkButton() const { return _checkButton.get(); }
    void setCheckButton(std::unique_ptr<LCocoaTreeViewCheckButton> button);
    double contentOffset() const { return _contentOffset; }

private:
    std::unique_ptr<LCocoaTreeViewCheckButton> _checkButton;
    double _contentOffset = 0;
    std::string _identifier;
    std::shared_ptr<NSImage> _image;
    std::unique_ptr<LCocoaOutlineViewTextField> _textField;
    bool _hasImageView = false;
};
