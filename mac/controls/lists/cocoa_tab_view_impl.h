#pragma once
// LCocoaTabViewImpl: a tab control of regular size whose tabs carry labels.
// Around every change of the selected tab it can send two commands to its
// window: one before the tab is selected, one after; -1 (none) at creation,
// and a negative command is never sent.

#include <memory>
#include <string>

#include "mac/shell/native_view.h"

namespace zephon::ui {
class Notebook;
}

class LCocoaTabViewImpl : public LNativeView {
public:
    // initWithRect:cid:llibWindow: (frame in points).
    LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window);
    ~LCocoaTabViewImpl() override;

    // A null label is empty; an index past the end appends.
    void insertTab(const char* label, int index);
    void removeTab(int index);
    int count() const;
    // The index of the selected tab (-1 without tabs).
    int getCurrentTab() const;
    // Clamped to the last tab; nothing without tabs.
    void selectTab(int index);
    std::string getTabLabel(int index) const;
    void setSelectedCmd(int command) { selectedCmd_ = command; }
    void setSelectingCmd(int command) { selectingCmd_ = command; }
    int selectedCmd() const { return selectedCmd_; }
    int selectingCmd() const { return selectingCmd_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }

private:
    LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window,
                      std::unique_ptr<zephon::ui::Notebook> notebook);
    void sendIfSet(int command);

    std::unique_ptr<zephon::ui::Notebook> notebook_;
    LMacWindow* window_ = nullptr;
    int selectedCmd_ = -1;
    int selectingCmd_ = -1;
};
