#pragma once
// LCocoaTabViewImpl: a tab control of regular size whose tabs carry labels
// and, optionally, page views. It is its own delegate: around every change
// of the selected tab it can send two commands to its window, one before
// the tab is selected (selectingCmd) and one after (selectedCmd); -1 (none)
// at creation, and a negative command is never sent. The commands carry no
// index: the window reads it with getCurrentTab.
//
// A page view becomes a subview of the tab view shown in its tab's page; it
// carries its tab item under kTabViewItemKey and is hidden while its tab is
// not the selected one.

#include <memory>
#include <string>
#include <vector>

#include "mac/shell/mac_window.h"
#include "mac/shell/native_view.h"

namespace zephon::ui {
class Notebook;
}
class LCocoaTabViewImpl;

// LCocoaTabViewItemImpl: one tab: its label and its page view.
class LCocoaTabViewItemImpl : public LTabViewItemState {
public:
    LCocoaTabViewItemImpl(LCocoaTabViewImpl* tabView, const std::shared_ptr<LNativeView>& view);

    LCocoaTabViewImpl* tabView() const { return tabView_; }
    // The page view, null for a tab without one.
    std::shared_ptr<LNativeView> view() const { return view_.lock(); }
    // 0 while the tab is the selected one.
    int tabState() const override;
    // Whether the label was drawn here (drawLabelDarkTheme); otherwise the
    // toolkit draws it.
    bool drawLabel(bool shorten, const LNativeRect& rect);
    // Under the dark appearance the toolkit's tabs take the dark palette and
    // draw readable labels themselves: nothing is drawn here.
    virtual bool drawLabelDarkTheme(bool, const LNativeRect&) { return false; }

private:
    friend class LCocoaTabViewImpl;
    LCocoaTabViewImpl* tabView_;
    std::weak_ptr<LNativeView> view_;
};

class LCocoaTabViewImpl : public LNativeView {
public:
    // init: an empty frame, no window, no id.
    LCocoaTabViewImpl();
    // initWithRect:cid:llibWindow: (frame in points).
    LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window);
    ~LCocoaTabViewImpl() override;

    // Appends a tab; a null label leaves the label empty.
    void addTab(const char* label);
    // The page leaves its superview, becomes the tab's view and is hidden
    // until its tab is selected.
    void addTab(const char* label, const std::shared_ptr<LNativeView>& page);
    // An index past the end (or negative) appends.
    void insertTab(const char* label, int index);
    void insertTab(const char* label, const std::shared_ptr<LNativeView>& page, int index);
    // Releases the tab's item; its page leaves the tab view.
    void removeTab(int index);
    int count() const;
    // The index of the selected tab (-1 without tabs).
    int getCurrentTab() const;
    // Clamped to the last tab; nothing without tabs.
    void selectTab(int index);
    // Empty for an index no tab has.
    std::string getTabLabel(int index) const;
    void setTabLabel(int index, const char* label);
    // Half the height the tabs and borders take from the frame.
    int getTabHeight() const;
    LCocoaTabViewItemImpl* tabViewItemAtIndex(int index) const;
    LCocoaTabViewItemImpl* selectedTabViewItem() const { return tabViewItemAtIndex(getCurrentTab()); }

    // The delegate's calls at a change of the selected tab: asked first
    // (false refuses the change; by default every change is allowed), then
    // before and after it. Tab views of the dialog layer override them.
    virtual bool tabViewShouldSelectTabViewItem(LCocoaTabViewItemImpl*) { return true; }
    virtual void tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl* item);
    virtual void tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl* item);

    void setSelectedCmd(int command) { selectedCmd_ = command; }
    void setSelectingCmd(int command) { selectingCmd_ = command; }
    int selectedCmd() const { return selectedCmd_; }
    int selectingCmd() const { return selectingCmd_; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    std::vector<LNativeView*> tabItemViews() const override;
    zephon::ui::Notebook& platformNotebook() const { return *notebook_; }

    // The dark appearance while on, the light one otherwise.
    void enableDarkThemeForView(bool on) override;

protected:
    void placeSubviewWidget(LNativeView& child) override;
    void moveSubviewWidget(LNativeView& child) override;
    void removeSubviewWidget(LNativeView& child) override;

private:
    LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window,
                      std::unique_ptr<zephon::ui::Notebook> notebook);
    int indexOfPage(const LNativeView& view) const;
    void showSelectedPage();
    void sendIfSet(int command);

    std::unique_ptr<zephon::ui::Notebook> notebook_;
    std::vector<std::shared_ptr<LCocoaTabViewItemImpl>> items_;
    LMacWindow* window_ = nullptr;
    int selectedCmd_ = -1;
    int selectingCmd_ = -1;
};
