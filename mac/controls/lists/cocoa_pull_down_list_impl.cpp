#include "mac/controls/lists/cocoa_pull_down_list_impl.h"

#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "platform/ui/controls/pull_down_list.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaPullDownListImpl::LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaPullDownListImpl(rect, window, std::make_unique<zephon::ui::PullDownList>()) {}

LCocoaPullDownListImpl::LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window,
                                               std::unique_ptr<zephon::ui::PullDownList> list)
    : LNativeView(rect, list->MakeWidget()), list_(std::move(list)), window_(window) {
    list_->onChosen = [this](int row) { chosen(row); };
    list_->onPopup = [this](bool open) { menuShown(open); };
}

LCocoaPullDownListImpl::~LCocoaPullDownListImpl() {
    zephon::ui::AssertMainThread();
    list_->onChosen = nullptr;
    list_->onPopup = nullptr;
}

void LCocoaPullDownListImpl::setMenuDelegate(const std::shared_ptr<LCocoaPullDownListMenuDelegate>& delegate) {
    delegate_ = delegate;
}

int LCocoaPullDownListImpl::addItem(const char* text) {
    zephon::ui::AssertMainThread();
    const int index = itemCount_++;
    rowTags_.push_back(index);
    list_->Append(text != nullptr ? text : "", false);
    return index;
}

void LCocoaPullDownListImpl::addSeparator() {
    zephon::ui::AssertMainThread();
    rowTags_.push_back(-1);
    list_->Append("", true);
}

int LCocoaPullDownListImpl::getItemCount() const { return itemCount_; }

int LCocoaPullDownListImpl::rowOfIndex(int index) const {
    if (index < 0) return -1;
    for (size_t row = 0; row < rowTags_.size(); ++row) {
        if (rowTags_[row] == index) return int(row);
    }
    return -1;
}

void LCocoaPullDownListImpl::selectAtIndex(int index) {
    zephon::ui::AssertMainThread();
    list_->SetActive(rowOfIndex(index));
}

int LCocoaPullDownListImpl::getSelectedItem() const {
    zephon::ui::AssertMainThread();
    const int row = list_->Active();
    return row >= 0 && row < int(rowTags_.size()) ? rowTags_[size_t(row)] : -1;
}

std::string LCocoaPullDownListImpl::getItemTitleAtIndex(int index) const {
    zephon::ui::AssertMainThread();
    const int row = rowOfIndex(index);
    return row >= 0 ? list_->RowText(row) : std::string();
}

void LCocoaPullDownListImpl::setMenuOpen(bool open) { list_->Popup(open); }

bool LCocoaPullDownListImpl::isMenuOpen() const { return list_->IsPoppedUp(); }

void LCocoaPullDownListImpl::chosen(int) { sendCommand(selectionCommand_, window_); }

void LCocoaPullDownListImpl::menuShown(bool open) {
    if (!delegate_) return;
    // The delegate may close the window: keep it for the call.
    const std::shared_ptr<LCocoaPullDownListMenuDelegate> delegate = delegate_;
    if (open) {
        delegate->menuWillOpen();
    } else {
        delegate->menuDidClose();
    }
}
