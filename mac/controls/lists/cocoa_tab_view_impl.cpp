#include "mac/controls/lists/cocoa_tab_view_impl.h"

#include <algorithm>

#include "platform/ui/controls/notebook.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

LCocoaTabViewImpl::LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window)
    : LCocoaTabViewImpl(rect, id, window, std::make_unique<zephon::ui::Notebook>()) {}

LCocoaTabViewImpl::LCocoaTabViewImpl(const LNativeRect& rect, int id, LMacWindow* window,
                                     std::unique_ptr<zephon::ui::Notebook> notebook)
    : LNativeView(rect, notebook->MakeWidget()), notebook_(std::move(notebook)), window_(window) {
    setTag(id);
    notebook_->onSelecting = [this](int) { sendIfSet(selectingCmd_); };
    notebook_->onSelected = [this](int) { sendIfSet(selectedCmd_); };
}

LCocoaTabViewImpl::~LCocoaTabViewImpl() {
    zephon::ui::AssertMainThread();
    notebook_->onSelecting = nullptr;
    notebook_->onSelected = nullptr;
}

void LCocoaTabViewImpl::insertTab(const char* label, int index) {
    notebook_->Insert(label != nullptr ? label : "", index);
}

void LCocoaTabViewImpl::removeTab(int index) { notebook_->Remove(index); }

int LCocoaTabViewImpl::count() const { return notebook_->Count(); }

int LCocoaTabViewImpl::getCurrentTab() const { return notebook_->Current(); }

void LCocoaTabViewImpl::selectTab(int index) {
    if (count() == 0) return;
    notebook_->Select(std::clamp(index, 0, count() - 1));
}

std::string LCocoaTabViewImpl::getTabLabel(int index) const { return notebook_->Label(index); }

void LCocoaTabViewImpl::sendIfSet(int command) {
    if (command >= 0) sendCommand(command, window_);
}
