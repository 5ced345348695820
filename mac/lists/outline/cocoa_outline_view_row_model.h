#pragma once
// LCocoaOutlineViewRowModel: one row of an outline view: whether it can
// have child rows, whether it is expanded, its check state and whether its
// check button shows, its colours. Its cells come from its delegate
// (LCocoaOutlineViewRowDelegate), which the concrete row models are
// themselves. The node that holds the row model owns it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mac/lists/outline/cocoa_outline_view_item_model.h"
#include "platform/paint/graphics_context.h"

class LTreeNode;

class LCocoaOutlineViewRowDelegate {
public:
    virtual ~LCocoaOutlineViewRowDelegate() = default;
    virtual LCocoaOutlineViewItemModel* itemForColumn(const std::string& columnID) = 0;
    virtual void setText(const char* text, const std::string& columnID) = 0;
    virtual std::optional<std::string> textForColumn(const std::string& columnID) const = 0;
    virtual void setImage(std::shared_ptr<NSImage> image, const std::string& columnID) = 0;
    virtual std::shared_ptr<NSImage> imageForColumn(const std::string& columnID) const = 0;
    virtual void setData(uint64_t data, const std::string& columnID) = 0;
    virtual uint64_t dataForColumn(const std::string& columnID) const = 0;
};

class LCocoaOutlineViewRowModel {
public:
    using Color = zephon::paint::Rgba;

    LCocoaOutlineViewRowModel() = default;
    virtual ~LCocoaOutlineViewRowModel() = default;
    LCocoaOutlineViewRowModel(const LCocoaOutlineViewRowModel&) = delete;
    LCocoaOutlineViewRowModel& operator=(const LCocoaOutlineViewRowModel&) = delete;

    // The delegate's cell and text of the column; none without a delegate.
    LCocoaOutlineViewItemModel* getColumnItem(const std::string& columnID) const {
        return _delegate != nullptr ? _delegate->itemForColumn(columnID) : nullptr;
    }
    std::optional<std::string> getColumnText(const std::string& columnID) const {
        return _delegate != nullptr ? _delegate->textForColumn(columnID) : std::nullopt;
    }
    // The value a sort key names: a concrete row model answers a column
    // identifier with that column's text.
    virtual std::optional<std::string> valueForKey(const std::string& key) const { return getColumnText(key); }
    // The pasteboard type the row writes itself as when dragged; empty for
    // a row that cannot be dragged.
    virtual std::string pasteboardType() const { return {}; }

    LTreeNode* treeNode() const { return _treeNode; }
    void setTreeNode(LTreeNode* node) { _treeNode = node; }
    bool canHaveChildRows() const { return _canHaveChildRows; }
    void setCanHaveChildRows(bool can) { _canHaveChildRows = can; }
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded) { _expanded = expanded; }
    LCocoaOutlineViewRowDelegate* delegate() const { return _delegate; }
    void setDelegate(LCocoaOutlineViewRowDelegate* delegate) { _delegate = delegate; }
    bool checkboxState() const { return _checkboxState; }
    void setCheckboxState(bool state) { _checkboxState = state; }
    bool showCheckBox() const { return _showCheckBox; }
    void setShowCheckBox(bool show) { _showCheckBox = show; }
    const std::optional<Color>& textColor() const { return _textColor; }
    void setTextColor(std::optional<Color> color) { _textColor = color; }
    const std::optional<Color>& backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { _backgroundColor = color; }

private:
    LTreeNode* _treeNode = nullptr;
    LCocoaOutlineViewRowDelegate* _delegate = nullptr;
    std::optional<Color> _textColor;
    std::optional<Color> _backgroundColor;
    bool _canHaveChildRows = false;
    bool _expanded = false;
    bool _checkboxState = false;
    bool _showCheckBox = true;
};
