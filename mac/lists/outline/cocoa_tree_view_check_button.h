#pragma once
// LCocoaTreeViewCheckButton: the check box of a tree row. The toolkit draws
// check boxes with one renderer for every row, so the button is bound to a
// row whenever that row's cell is asked for: it always shows and acts on
// the row it is drawn in.

class LCocoaOutlineViewRowModel;
class LCocoaTreeViewManager;

class LCocoaTreeViewCheckButton {
public:
    virtual ~LCocoaTreeViewCheckButton() = default;

    // The room the box takes in front of a cell's parts, and its size.
    static constexpr double kRoomPoints = 20;
    static constexpr double kWidthPoints = 14;
    static constexpr double kHeightPoints = 16;

    // A click: the row's check state follows the button's, then the
    // manager reports it.
    void handleCheckboxClick();

    LCocoaOutlineViewRowModel* row() const { return _row; }
    void setRow(LCocoaOutlineViewRowModel* row) { _row = row; }
    LCocoaTreeViewManager* treeViewManager() const { return _manager; }
    void setTreeViewManager(LCocoaTreeViewManager* manager) { _manager = manager; }
    // 1 on, 0 off.
    int state() const { return _state; }
    void setState(int state) { _state = state; }
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden) { _hidden = hidden; }

private:
    LCocoaOutlineViewRowModel* _row = nullptr;
    LCocoaTreeViewManager* _manager = nullptr;
    int _state = 0;
    bool _hidden = false;
};
