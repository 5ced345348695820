#pragma once
// LCocoaTreeViewImpl: the tree view: an outline view of one column whose
// manager (LCocoaTreeViewManager) it keeps. A press first ends any edit in
// the window; a right click sends keyCmdCtrlRightClick when one is
// registered; a click on a row's check box updates that row and reports it.

#include <memory>

#include "mac/lists/outline/cocoa_outline_view_impl.h"
#include "mac/lists/outline/cocoa_tree_view_manager.h"
#include "mac/lists/outline/tree_flags.h"

class LCocoaTreeViewImpl : public LCocoaOutlineViewImpl {
public:
    LCocoaTreeViewImpl(const LNativeRect& rect, LMacWindow* window);
    ~LCocoaTreeViewImpl() override;

    // Resizable columns, editing and check boxes from the flags, rows with
    // child rows.
    void setDefaultSettingsAndFlags(LTreeFlags flags);
    void setManager(std::shared_ptr<LCocoaTreeViewManager> manager);
    LCocoaTreeViewManager* manager() const { return manager_.get(); }

    bool mouseDown(const LNativeEvent& event) override;
    bool rightMouseDown(const LNativeEvent& event) override;
    void textFieldReceivedFocus(LCocoaOutlineViewTextField& field) override;

protected:
    void checkToggled(LTreeNode& node, const std::string& columnID) override;

private:
    std::shared_ptr<LCocoaTreeViewManager> manager_;
};
