#pragma once
// LCocoaToolbarItemImpl: one item of the native toolbar, made from one
// toolbar record: a view holding the item's button above a 14-point caption
// strip, as wide as its caption needs and never narrower than its button's
// kind allows. It keeps the record's command id, icon and caption, shows
// its own enabled state on its button and whitens its caption in the dark
// theme. Check items get a view that highlights while the button is on.

#include <functional>
#include <memory>
#include <string>

#include "mac/shell/native_view.h"
#include "mac/toolbars/records/tool_bar_item.h"
#include "platform/ui/controls/tool_bar.h"

class LMacWindow;

class LCocoaToolbarItemImpl {
public:
    static constexpr double kCaptionHeight = 14, kCaptionFontSize = 11;
    static constexpr double kMinWidth = 48, kMinWholeDropDownWidth = 58, kMinDropDownWidth = 65;
    // The identifiers the toolbar gives its separators.
    static constexpr const char* kSeparatorIdentifier = "NSToolbarSeparatorItem";
    static constexpr const char* kFlexibleSpaceIdentifier = "NSToolbarFlexibleSpaceItem";

    // initWithButton:itemIdentifier:forItem:window:; null for a null record.
    static std::shared_ptr<LCocoaToolbarItemImpl> initWithButton(const std::shared_ptr<LNativeView>& button,
                                                                 const std::string& identifier,
                                                                 const LToolBar::ToolBarItem* record, LMacWindow* window);
    ~LCocoaToolbarItemImpl();
    LCocoaToolbarItemImpl(const LCocoaToolbarItemImpl&) = delete;
    LCocoaToolbarItemImpl& operator=(const LCocoaToolbarItemImpl&) = delete;

    const std::string& itemIdentifier() const { return identifier_; }
    const LToolBar::ToolBarItem* record() const { return record_; }

    // Also on the button at once.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The button takes the item's enabled state again.
    void validate();
    // The caption; the item widens to it.
    void setItemString(const std::string& text);
    const std::string& itemString() const { return caption_; }
    // 0 changes nothing.
    void setIconID(int id);
    int iconID() const { return iconID_; }
    void setDarkMode(bool dark);
    bool darkMode() const { return darkMode_; }
    void setToolTip(const char* text);
    std::string toolTip() const { return toolItem_->Tooltip(); }
    // The entry that stands for the item in the toolbar's overflow menu.
    void setMenuFormRepresentation(const std::string& title, std::function<void()> chosen);
    bool allowsDuplicatesInToolbar() const { return false; }
    int commandID() const { return commandID_; }
    void setCommandID(int id) { commandID_ = id; }
    LNativeView* button() const { return button_.get(); }
    LNativeView* view() const { return view_.get(); }
    bool isDropDown() const { return dropDown_; }
    bool isDropDownWhole() const { return dropDownWhole_; }
    // The item's size, the least and the most the toolbar gives it.
    LNativeSize minSize() const { return size_; }
    LNativeSize maxSize() const { return size_; }
    // The caption's colour (grey levels of 255).
    double captionGrey() const;

    zephon::ui::ToolItem& toolItem() const { return *toolItem_; }

private:
    LCocoaToolbarItemImpl() = default;

    std::string identifier_;
    const LToolBar::ToolBarItem* record_ = nullptr;
    std::shared_ptr<LNativeView> button_;
    std::shared_ptr<LNativeView> view_;
    std::shared_ptr<LNativeView> label_;
    std::unique_ptr<zephon::ui::ToolItem> toolItem_;
    std::string caption_;
    LNativeSize size_{};
    bool enabled_ = true;
    bool dropDown_ = false;
    bool dropDownWhole_ = false;
    bool darkMode_ = false;
    int commandID_ = -1;
    int iconID_ = -1;
};
