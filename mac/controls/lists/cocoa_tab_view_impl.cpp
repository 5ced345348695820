/*
 * Mirrors a toolkit notebook: items_ holds one item per notebook page in the same order, so a
 * notebook index is also an item index. The notebook's three callbacks, set in the constructor,
 * reach the virtual delegate calls through tabViewItemAtIndex. Page views become subviews, and
 * placeSubviewWidget puts each one's widget into its notebook page. Inserting, removing and every
 * finished selection end in showSelectedPage, which keeps only the current tab's page visible.
 */
#include "mac/controls/lists/cocoa_tab_view_impl.h"

#include <algorithm>

#include "platform/ui/controls/notebook.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaTabViewItemImpl::LCocoaTabViewItemImpl(LCocoaTabViewImpl* tabView, const std::shared_ptr<LNativeView>& view)
    : tabView_(tabView), view_(view) {}

// 1 both for a tab that is not selected and for an item whose tab view is gone or that has left
// it.
int LCocoaTabViewItemImpl::tabState() const {
    return tabView_ != nullptr && tabView_->selectedTabViewItem() == this ? 0 : 1;
}

bool LCocoaTabViewItemImpl::drawLabel(bool shorten, const LNativeRect& rect) {
    // False unless the dark theme is on and drawLabelDarkTheme says it drew. The default override
    // never draws, so the toolkit draws the label.
    return tabView_ != nullptr && tabView_->isDarkThemeEnabled() && drawLabelDarkTheme(shorten, rect);
}

void LCocoaTabViewImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    widget().SetAppearance(on ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua");
    setNeedsDisplay(true);
}

LCocoaTabViewImpl::LCocoaTabViewImpl() : LCocoaTabViewImpl(LMakeRect(0, 0, 0, 0), 0, nullptr) {}

LCocoaTabViewImpl::LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window)
    : LCocoaTabViewImpl(rect, id, window, std::make_unique<zephon::ui::Notebook>()) {}

LCocoaTabViewImpl::LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window,
                                     std::unique_ptr<zephon::ui::Notebook> notebook)
    : LNativeView(rect, notebook->MakeWidget()), notebook_(std::move(notebook)), window_(window) {
    setTag(id);
    // The toolkit numbers the page it switches to; the items follow its order.
    notebook_->shouldSelect = [this](int index) { return tabViewShouldSelectTabViewItem(tabViewItemAtIndex(index)); };
    notebook_->onSelecting = [this](int index) { tabViewWillSelectTabViewItem(tabViewItemAtIndex(index)); };
    notebook_->onSelected = [this](int index) { tabViewDidSelectTabViewItem(tabViewItemAtIndex(index)); };
}

LCocoaTabViewImpl::~LCocoaTabViewImpl() {
    // The callbacks are cleared first so the notebook, destroyed only after this body, cannot call
    // into the tab view. Items still held elsewhere lose their tab view, and pages lose their
    // item.
    zephon::ui::AssertMainThread();
    notebook_->shouldSelect = nullptr;
    notebook_->onSelecting = nullptr;
    notebook_->onSelected = nullptr;
    for (const auto& item : items_) {
        item->tabView_ = nullptr;
        if (auto page = item->view()) LAssociatedData::SetDataDirect(nullptr, page.get(), &kTabViewItemKey);
    }
}

void LCocoaTabViewImpl::addTab(const char* label) { insertTab(label, nullptr, count()); }

void LCocoaTabViewImpl::addTab(const char* label, const std::shared_ptr<LNativeView>& page) {
    insertTab(label, page, count());
}

void LCocoaTabViewImpl::insertTab(const char* label, int index) { insertTab(label, nullptr, index); }

void LCocoaTabViewImpl::insertTab(const char* label, const std::shared_ptr<LNativeView>& page, int index) {
    zephon::ui::AssertMainThread();
    // Example: with 3 tabs, an index of 7 or -1 becomes 3 and appends.
    if (index < 0 || index > count()) index = count();
    auto item = std::make_shared<LCocoaTabViewItemImpl>(this, page);
    if (page) {
        // The local copy keeps the page alive through removeFromSuperview, even if the reference
        // passed in is one the removal drops.
        const std::shared_ptr<LNativeView> keep = page;
        page->removeFromSuperview();
        // The page stays hidden until showSelectedPage finds its tab current.
        page->setHidden(true);
        LAssociatedData::SetDataDirect(item, page.get(), &kTabViewItemKey);
    }
    // The item is in place before the toolkit may select its new first tab.
    items_.insert(items_.begin() + index, item);
    notebook_->Insert(label != nullptr ? label : "", index);
    // The page is added only after its notebook page exists, so placeSubviewWidget finds its
    // index.
    if (page) addSubview(page);
    showSelectedPage();
}

void LCocoaTabViewImpl::removeTab(int index) {
    zephon::ui::AssertMainThread();
    if (index < 0 || index >= count()) return;
    // The copy keeps the item alive after it is erased from items_.
    const std::shared_ptr<LCocoaTabViewItemImpl> item = items_[size_t(index)];
    if (auto page = item->view()) {
        page->removeFromSuperview();
        LAssociatedData::SetDataDirect(nullptr, page.get(), &kTabViewItemKey);
    }
    // Out of the list first: the toolkit selects another tab while removing.
    items_.erase(items_.begin() + index);
    item->tabView_ = nullptr;
    notebook_->Remove(index);
    showSelectedPage();
}

int LCocoaTabViewImpl::count() const { return int(items_.size()); }

int LCocoaTabViewImpl::getCurrentTab() const { return notebook_->Current(); }

void LCocoaTabViewImpl::selectTab(int index) {
    zephon::ui::AssertMainThread();
    if (count() == 0) return;
    // Example: with 3 tabs, 5 selects tab 2 and -1 selects tab 0.
    notebook_->Select(std::clamp(index, 0, count() - 1));
}

std::string LCocoaTabViewImpl::getTabLabel(int index) const { return notebook_->Label(index); }

void LCocoaTabViewImpl::setTabLabel(int index, const char* label) {
    notebook_->SetLabel(index, label != nullptr ? label : "");
}

int LCocoaTabViewImpl::getTabHeight() const {
    // Example: a frame 300 high with a page 260 high gives 20. A negative page height gives 0.
    const int page = notebook_->PageHeight();
    if (page < 0) return 0;
    return int((frame().size.height - page) / 2);
}

LCocoaTabViewItemImpl* LCocoaTabViewImpl::tabViewItemAtIndex(int index) const {
    return index >= 0 && index < count() ? items_[size_t(index)].get() : nullptr;
}

// The item is not used, and the command carries no index.
void LCocoaTabViewImpl::tabViewWillSelectTabViewItem(LCocoaTabViewItemImpl*) { sendIfSet(selectingCmd_); }

void LCocoaTabViewImpl::tabViewDidSelectTabViewItem(LCocoaTabViewItemImpl* item) {
    // The window may close on the command.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // Pages switch before the command, so the window already sees the new page.
    showSelectedPage();
    sendIfSet(selectedCmd_);
    // Null when the notebook's index has no item.
    if (item == nullptr) return;
    if (auto page = item->view()) page->setNeedsDisplay(true);
}

// Tabs without a page are skipped, so a position in this list need not equal the tab's index.
std::vector<LNativeView*> LCocoaTabViewImpl::tabItemViews() const {
    std::vector<LNativeView*> views;
    for (const auto& item : items_) {
        if (auto page = item->view()) views.push_back(page.get());
    }
    return views;
}

// A linear search by identity; -1 for a view that is no tab's page.
int LCocoaTabViewImpl::indexOfPage(const LNativeView& view) const {
    for (int i = 0; i < count(); ++i) {
        if (items_[size_t(i)]->view().get() == &view) return i;
    }
    return -1;
}

void LCocoaTabViewImpl::showSelectedPage() {
    // With no current tab (-1), every page is hidden.
    const int current = getCurrentTab();
    for (int i = 0; i < count(); ++i) {
        if (auto page = items_[size_t(i)]->view()) page->setHidden(i != current);
    }
}

// The notebook holds the page's widget at the page's own tab index.
void LCocoaTabViewImpl::placeSubviewWidget(LNativeView& child) {
    const int index = indexOfPage(child);
    if (index < 0) return;  // only pages have a place in a tab view
    notebook_->SetPageContent(index, &child.widget());
}

void LCocoaTabViewImpl::moveSubviewWidget(LNativeView&) {}  // a page fills its tab's page

void LCocoaTabViewImpl::removeSubviewWidget(LNativeView& child) {
    const int index = indexOfPage(child);
    if (index >= 0) notebook_->SetPageContent(index, nullptr);
}

void LCocoaTabViewImpl::sendIfSet(int command) {
    // Nothing is sent for a negative command or without a window.
    if (command >= 0 && window_ != nullptr) sendCommand(command, window_);
}
