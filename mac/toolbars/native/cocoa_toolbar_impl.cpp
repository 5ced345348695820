/*
 * Builds and runs the native toolbar from a list of LToolBar records. createItems puts the toolbar
 * view into the window and makes an item for each record that is neither a line separator nor
 * null. Each item gets a drop-down or plain button whose clicks reach handleItemClick. arrItems_
 * holds the items made, while the toolkit toolbar decides which are shown and in what order.
 * shownItems reads that order back, and find, which every per-id setter uses, searches only those
 * items. destroyToolbar detaches and drops the view, after which the calls guarded by view_ do
 * nothing.
 */
#include "mac/toolbars/native/cocoa_toolbar_impl.h"

#include <algorithm>
#include <cstdio>

#include "mac/controls/buttons/cocoa_button_impl.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/native_window.h"
#include "mac/toolbars/dropdown/cocoa_drop_down_button.h"
#include "mac/toolbars/native/cocoa_toolbar_item_impl.h"
#include "platform/ui/controls/tool_bar.h"
#include "platform/ui/thread_check.h"

namespace {

// Frame of plain buttons; drop-down buttons take their width from LCocoaDropDownButton and share
// this height.
constexpr double kPlainButtonWidth = 48, kButtonHeight = 42;

// The toolbar's view in the window's toolbar slot: validating its visible
// items copies each item's enabled state to its button.
class LCocoaToolbarView : public LNativeView {
public:
    LCocoaToolbarView(std::unique_ptr<zephon::ui::Widget> widget, LCocoaToolbarImpl& owner)
        : LNativeView(LMakeRect(0, 0, 0, 0), std::move(widget)), owner_(&owner) {}
    // Returns early once forgetOwner has run, so a window that outlives the controller never
    // reaches it.
    void validateVisibleItems() override {
        if (owner_ == nullptr) return;
        for (LCocoaToolbarItemImpl* item : owner_->shownItems()) item->validate();
    }
    // The controller is gone; the window may still hold the view.
    void forgetOwner() { owner_ = nullptr; }

private:
    LCocoaToolbarImpl* owner_;
};

}  // namespace

LCocoaToolbarImpl::LCocoaToolbarImpl(LMacWindow* window, const char* toolbarID)
    : identifier_(toolbarID != nullptr ? toolbarID : ""), window_(window),
      toolbar_(std::make_unique<zephon::ui::ToolBar>()) {
    zephon::ui::AssertMainThread();
    // The view takes over the toolkit toolbar's widget and keeps a pointer back to this
    // controller.
    view_ = std::make_shared<LCocoaToolbarView>(toolbar_->TakeWidget(), *this);
}

LCocoaToolbarImpl::~LCocoaToolbarImpl() {
    zephon::ui::AssertMainThread();
    // The window may be gone already: only destroyToolbar detaches from it.
    if (view_) static_cast<LCocoaToolbarView*>(view_.get())->forgetOwner();
    // After destroyToolbar, view_ is null, so shownItems is empty and nothing is removed here.
    resetItems();
}

LNativeView* LCocoaToolbarImpl::toolbarView() const { return view_.get(); }

bool LCocoaToolbarImpl::windowUsable() const { return window_ != nullptr && window_->IsWindowValid(); }

// An out-of-range index or a null record gives an empty string, which createItem treats as no
// item. Otherwise the toolbar id, text and command are joined: toolbar "main", text "Open" and
// command 12 give "main_Open_12".
std::string LCocoaToolbarImpl::getItemIdentifier(int index) const {
    if (items_ == nullptr || index < 0 || size_t(index) >= items_->size() || (*items_)[size_t(index)] == nullptr) {
        return "";
    }
    const LToolBar::ToolBarItem& record = *(*items_)[size_t(index)];
    if (record.IsLineSeparator()) return LCocoaToolbarItemImpl::kSeparatorIdentifier;
    if (record.IsFlexibleSeparator()) return LCocoaToolbarItemImpl::kFlexibleSpaceIdentifier;
    // 32 bytes hold the underscore, any int and the terminator.
    char suffix[32];
    std::snprintf(suffix, sizeof(suffix), "_%d", record.commandID);
    return identifier_ + "_" + (record.text != nullptr ? record.text : "") + suffix;
}

std::shared_ptr<LCocoaToolbarItemImpl> LCocoaToolbarImpl::createItem(int index) {
    zephon::ui::AssertMainThread();
    const std::string identifier = getItemIdentifier(index);
    // Line separators and invalid indexes make no item, so createItems skips them; flexible
    // separators still get one.
    if (identifier.empty() || identifier == LCocoaToolbarItemImpl::kSeparatorIdentifier) return nullptr;
    const LToolBar::ToolBarItem& record = *(*items_)[size_t(index)];
    const std::string caption = record.text != nullptr ? record.text : "";
    const bool dark = window_ != nullptr && window_->IsDarkThemeEnabled();
    std::shared_ptr<LNativeView> button;
    if (record.IsDropDownItem() || record.IsDropDownWholeItem()) {
        const bool whole = record.IsDropDownWholeItem();
        const double width = whole ? LCocoaDropDownButton::kWholeWidth : LCocoaDropDownButton::kSplitWidth;
        auto dropDown = std::make_shared<LCocoaDropDownButton>(LMakeRect(0, 0, width, kButtonHeight), whole);
        dropDown->setDarkMode(dark);
        // Colours must be made here, because the drop-down button draws no face, divider or arrow
        // until updateColors has run.
        dropDown->updateColors();
        button = dropDown;
    } else {
        button = std::make_shared<LCocoaButtonImpl>(LMakeRect(0, 0, kPlainButtonWidth, kButtonHeight), nullptr);
    }
    std::shared_ptr<LCocoaToolbarItemImpl> item =
        LCocoaToolbarItemImpl::initWithButton(button, identifier, &record, window_);
    if (!item) return nullptr;
    item->setIconID(record.iconID);
    item->setItemString(caption);
    item->setDarkMode(dark);
    item->setToolTip(record.tip);
    item->setCommandID(record.commandID);
    // The tag is the command handleItemClick sends for plain buttons and for the icon part of a
    // split button.
    button->setTag(record.commandID);
    // The item outlives neither the toolbar nor its own button and entry.
    LCocoaToolbarItemImpl* raw = item.get();
    // The callbacks capture the raw pointer, so the button holds no reference that would keep its
    // own item alive.
    if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(button.get())) {
        dropDown->action = [this, raw](LCocoaDropDownButton&) { handleItemClick(*raw, ClickFrom::kButton); };
    } else if (auto* plain = dynamic_cast<LCocoaButtonImpl*>(button.get())) {
        plain->button().onClicked = [this, raw] { handleItemClick(*raw, ClickFrom::kButton); };
    }
    // The menu form reports kMenu, which handleItemClick accepts even when the button is disabled,
    // and it always sends the tag.
    item->setMenuFormRepresentation(caption, [this, raw] { handleItemClick(*raw, ClickFrom::kMenu); });
    return item;
}

// After destroyToolbar nothing is kept or inserted. arrItems_ holds the item so that it lives
// while the toolkit toolbar shows it.
void LCocoaToolbarImpl::insert(const std::shared_ptr<LCocoaToolbarItemImpl>& item, int position) {
    if (!view_) return;
    arrItems_.push_back(item);
    toolbar_->Insert(item->toolItem(), position);
}

void LCocoaToolbarImpl::remove(LCocoaToolbarItemImpl& item) {
    if (!view_) return;
    toolbar_->Remove(item.toolItem());
    // The toolbar let go of it: so does the list of items made.
    const auto held = std::find_if(arrItems_.begin(), arrItems_.end(), [&](const auto& made) { return made.get() == &item; });
    if (held == arrItems_.end()) return;
    // keep holds the last reference until the function returns, so the item is destroyed after
    // erase finishes rather than during it.
    const std::shared_ptr<LCocoaToolbarItemImpl> keep = *held;
    arrItems_.erase(held);
}

void LCocoaToolbarImpl::createItems() {
    zephon::ui::AssertMainThread();
    // Needs a live view, records, and a valid window with a platform window; without any of them
    // it does nothing.
    if (!view_ || items_ == nullptr || !windowUsable() || window_->GetPlatformWindow() == nullptr) return;
    LNativeWindow* window = window_->GetPlatformWindow();
    if (window->toolbarView() != view_.get()) {
        // A new toolbar is shown, as the platform's are.
        window->setToolbarView(view_);
        window->setToolbarVisible(true);
    }
    // Each item made takes the next position, so skipped records leave no gap.
    arrItems_.clear();
    int position = 0;
    for (size_t i = 0; i < items_->size(); ++i) {
        std::shared_ptr<LCocoaToolbarItemImpl> item = createItem(int(i));
        if (item) insert(item, position++);
    }
    // Runs only while visible, so a toolbar the user hid is not shown by this toggle; a newly
    // attached toolbar was made visible above and is toggled too.
    if (window->isToolbarVisible()) {
        window->setToolbarVisible(false);
        window->setToolbarVisible(true);
    }
}

void LCocoaToolbarImpl::showToolbar(bool show) {
    zephon::ui::AssertMainThread();
    LNativeWindow* window = window_ != nullptr ? window_->GetPlatformWindow() : nullptr;
    // Acts only while this toolbar's view is the one in the window's slot, so a toolbar that was
    // replaced cannot hide or show its successor.
    if (window == nullptr || window->toolbarView() != view_.get()) return;
    window->setToolbarVisible(show);
    // The client area changed height: the window lays its controls out anew.
    if (LMacWindowManager* manager = window_->GetWindowManager()) manager->relayoutControls();
}

bool LCocoaToolbarImpl::isToolbarVisible() const {
    LNativeWindow* window = window_ != nullptr ? window_->GetPlatformWindow() : nullptr;
    return window != nullptr && window->toolbarView() == view_.get() && window->isToolbarVisible();
}

// Items made but no longer in the toolkit toolbar (IndexOf below 0) are left out; the rest are
// returned in toolkit index order.
std::vector<LCocoaToolbarItemImpl*> LCocoaToolbarImpl::shownItems() const {
    std::vector<std::pair<int, LCocoaToolbarItemImpl*>> shown;
    // Destroyed: the toolbar has gone with its view.
    if (!view_) return {};
    for (const auto& item : arrItems_) {
        const int index = toolbar_->IndexOf(item->toolItem());
        if (index >= 0) shown.emplace_back(index, item.get());
    }
    std::sort(shown.begin(), shown.end());
    std::vector<LCocoaToolbarItemImpl*> items;
    for (const auto& entry : shown) items.push_back(entry.second);
    return items;
}

int LCocoaToolbarImpl::shownItemCount() const { return view_ ? toolbar_->Count() : 0; }

void LCocoaToolbarImpl::resetItems() {
    zephon::ui::AssertMainThread();
    // Iterates over a copied list, since remove erases from arrItems_ as it goes.
    for (LCocoaToolbarItemImpl* item : shownItems()) remove(*item);
}

// Clears the window's slot only if it still holds this view, then cuts the view's link back to
// this controller and drops view_.
void LCocoaToolbarImpl::destroyToolbar() {
    zephon::ui::AssertMainThread();
    if (!view_) return;
    resetItems();
    if (window_ != nullptr && window_->GetPlatformWindow() != nullptr &&
        window_->GetPlatformWindow()->toolbarView() == view_.get()) {
        window_->GetPlatformWindow()->setToolbarView(nullptr);
    }
    static_cast<LCocoaToolbarView*>(view_.get())->forgetOwner();
    view_.reset();
}

LCocoaToolbarItemImpl* LCocoaToolbarImpl::find(int id) const {
    for (LCocoaToolbarItemImpl* item : shownItems()) {
        // Flexible spaces are skipped even though they carry their record's command id. The first
        // match in shown order wins, so hidden items are never found.
        if (!item->toolItem().IsFlexibleSpace() && item->commandID() == id) return item;
    }
    return nullptr;
}

void LCocoaToolbarImpl::enableItem(int id, bool enabled) {
    if (LCocoaToolbarItemImpl* item = find(id)) {
        item->setEnabled(enabled);
        // validate runs at once, so the button reflects the new state without waiting for the
        // window's next validation.
        item->validate();
    }
}

bool LCocoaToolbarImpl::isItemEnabled(int id) const {
    const LCocoaToolbarItemImpl* item = find(id);
    return item != nullptr && item->isEnabled();
}

// Hiding removes a shown item, and showing one that is already shown does nothing. Otherwise, the
// first record with this id that is neither null nor a line separator is made into an item.
void LCocoaToolbarImpl::showItem(int id, bool visible) {
    zephon::ui::AssertMainThread();
    if (LCocoaToolbarItemImpl* item = find(id)) {
        if (!visible) remove(*item);
        return;
    }
    if (!visible || items_ == nullptr) return;
    for (size_t i = 0; i < items_->size(); ++i) {
        const LToolBar::ToolBarItem* record = (*items_)[i];
        if (record == nullptr || record->commandID != id || record->IsLineSeparator()) continue;
        // In place among the items shown now: after those whose records
        // come before its own, never past the end.
        int position = 0;
        // Example: with records A, B, C, D and only A and D shown, showing C counts A (index 0 <
        // 2) but not D, so C goes in at position 1.
        for (LCocoaToolbarItemImpl* shown : shownItems()) {
            const auto at = std::find(items_->begin(), items_->end(), shown->record());
            if (at != items_->end() && size_t(at - items_->begin()) < i) ++position;
        }
        std::shared_ptr<LCocoaToolbarItemImpl> item = createItem(int(i));
        if (item) insert(item, position);
        return;
    }
}

// Searches all records, shown or not.
bool LCocoaToolbarImpl::hasRecord(int id) const {
    return items_ != nullptr && std::any_of(items_->begin(), items_->end(), [&](const LToolBar::ToolBarItem* r) {
               return r != nullptr && r->commandID == id;
           });
}

void LCocoaToolbarImpl::setItemLabel(int id, const char* label) {
    LCocoaToolbarItemImpl* item = find(id);
    // A null label becomes an empty string.
    if (item != nullptr && hasRecord(id)) item->setItemString(label != nullptr ? label : "");
}

void LCocoaToolbarImpl::setItemIcon(int id, int icon) {
    LCocoaToolbarItemImpl* item = find(id);
    if (item != nullptr && hasRecord(id)) item->setIconID(icon);
}

void LCocoaToolbarImpl::setItemTooltip(int id, const char* tip) {
    // Unlike the label and the icon, the tooltip is set without checking for a matching record.
    if (LCocoaToolbarItemImpl* item = find(id)) item->setToolTip(tip);
}

void LCocoaToolbarImpl::selectItem(int id, bool selected) {
    LCocoaToolbarItemImpl* item = find(id);
    if (item == nullptr) return;
    // Only one identifier is stored, so isItemSelected reports the item last passed here.
    selected_ = item->itemIdentifier();
    if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(item->button())) dropDown->setState(selected ? 1 : 0);
    if (auto* plain = dynamic_cast<LCocoaButtonImpl*>(item->button())) plain->setState(selected ? 1 : 0);
    item->view()->widget().QueueDraw();
}

bool LCocoaToolbarImpl::isItemSelected(int id) const {
    const LCocoaToolbarItemImpl* item = find(id);
    return item != nullptr && item->itemIdentifier() == selected_;
}

void LCocoaToolbarImpl::setDropDownCommand(int id, int command) {
    LCocoaToolbarItemImpl* item = find(id);
    if (item == nullptr) return;
    // Only drop-down buttons keep a drop-down command; for plain buttons the call does nothing.
    if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(item->button())) dropDown->setDropDownCommand(command);
}

// x is the item's root x minus the content view's root x, so it is relative to the content; y is 0
// and the height is the toolbar's. Example: an item at root x 120 with content at 20 gives x 100.
// Any missing piece gives an empty rectangle.
LNativeRect LCocoaToolbarImpl::getDropDownItemBounds(int id) const {
    const LCocoaToolbarItemImpl* item = find(id);
    if (item == nullptr || item->view() == nullptr || window_ == nullptr) return LMakeRect(0, 0, 0, 0);
    LNativeWindow* window = window_->GetPlatformWindow();
    LNativeView* content = window_->GetWindowHandle();
    zephon::ui::Point itemOrigin, contentOrigin;
    if (window == nullptr || content == nullptr || !item->view()->widget().RootOrigin(itemOrigin) ||
        !content->widget().RootOrigin(contentOrigin)) {
        return LMakeRect(0, 0, 0, 0);
    }
    return LMakeRect(itemOrigin.x - contentOrigin.x, 0, item->view()->frame().size.width, window->toolbarHeight());
}

std::vector<std::string> LCocoaToolbarImpl::toolbarAllowedItemIdentifiers() const {
    std::vector<std::string> identifiers;
    // Every item made, in creation order, whether shown or not.
    for (const auto& item : arrItems_) identifiers.push_back(item->itemIdentifier());
    return identifiers;
}

std::vector<std::string> LCocoaToolbarImpl::toolbarSelectableItemIdentifiers() const {
    std::vector<std::string> identifiers;
    for (const auto& item : arrItems_) {
        // Only items whose record is a group item.
        if (item->record()->IsGroupItem()) identifiers.push_back(item->itemIdentifier());
    }
    return identifiers;
}

void LCocoaToolbarImpl::handleItemClick(LCocoaToolbarItemImpl& item, ClickFrom from) {
    zephon::ui::AssertMainThread();
    if (!windowUsable()) return;
    LNativeView* button = item.button();
    // A disabled button sends nothing from a button click, but a menu click still goes through.
    if (from == ClickFrom::kButton && !button->isEnabled()) return;
    LNativeView* content = window_->GetWindowHandle();
    window_->_SetFocus(content);
    // Example: a split button with tag 5 and drop-down command 9 sends 9 when its arrow part is
    // pressed and 5 for its icon part. A whole button always counts as an arrow press, so it sends
    // its drop-down command.
    int command = button->tag();
    if (auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(button); dropDown != nullptr && from == ClickFrom::kButton) {
        command = dropDown->isSplitTypeArrowClicked() ? dropDown->dropDownCommand() : dropDown->tag();
    }
    // Sent through the window's view: an item's button lies in the
    // toolbar, outside the window's tree of views.
    if (content != nullptr) content->sendCommand(command, window_);
}
