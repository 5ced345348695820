// The window's pull-down lists, combo boxes, tab controls and progress bars,
// found by id and kind. A missing id or another kind is never an error:
// setters change nothing, getters answer -1 for selections and added
// indexes of lists and combo boxes, 0 for tab counts and selections, and
// empty texts.
#include <cstring>
#include <memory>

#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/lists/cocoa_combo_box_manager.h"
#include "mac/controls/lists/cocoa_progress_bar_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "mac/controls/lists/cocoa_tab_view_impl.h"
#include "mac/controls/dark_theme/dark_theme_controls.h"
#include "mac/controls/text_copy.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/window.h"
#include "platform/ui/thread_check.h"

namespace {

// The height a combo box is made with, and what lists and combo boxes add
// for their bezel without the dark theme, in points.
constexpr int kComboBoxHeightPoints = 21;
constexpr int kListBezelHeightPoints = 3;
// Where controls made without a place wait for LayoutControls, in points.
constexpr int kListParkedX = 0;
// A y of -300 with a height of 30 puts the control entirely at negative coordinates, outside the
// window's content, until it is moved.
constexpr int kListParkedY = -300;
constexpr int kListParkedWidth = 500;
constexpr int kListParkedHeight = 30;

// Lets CBSetText compare texts when either pointer is null, since a null text counts as the empty
// string.
std::string ListTextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Titles and labels go into the callers' 260-byte buffers: a longer one is
// cut at 259 bytes, never inside a UTF-8 sequence.
void CopyListText(char* out, const std::string& text) { LControlTextCopy(text, out, 260); }

}  // namespace

// A null answer here means no usable list for the id; every caller below checks for it before
// touching the control.
LCocoaPullDownListImpl* LMacWindow::GetPullDownListImpl(int id) const {
    return ControlGetImplById<LCocoaPullDownListImpl>(id);
}

LCocoaComboBoxImpl* LMacWindow::GetComboBoxImpl(int id) const { return ControlGetImplById<LCocoaComboBoxImpl>(id); }

LCocoaTabViewImpl* LMacWindow::GetTabViewImpl(int id) const { return ControlGetImplById<LCocoaTabViewImpl>(id); }

LCocoaProgressBarImpl* LMacWindow::GetProgressBarImpl(int id) const {
    return ControlGetImplById<LCocoaProgressBarImpl>(id);
}

// ---- Pull-down lists --------------------------------------------------------

LNativeView* LMacWindow::AddPullDownList(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    // Without a native window nothing is made, and the caller gets null.
    if (hWindow == nullptr) return nullptr;
    // Without the dark theme the bezel's own margin below the list.
    const int bezel = IsDarkThemeEnabled() ? 0 : kListBezelHeightPoints;
    // Without the dark theme the asked height grows by 3 points (20 becomes 23); the rectangle is
    // then aligned to backing pixels at the window's scale, rounding to the nearest.
    const LNativeRect frame =
        LBackingAlignedRect(LMakeRect(x, y, width, height + bezel), GetBackingScaleFactor(), LAlign::kNearest);
    auto list = std::make_shared<LCocoaPullDownListImpl>(frame, this);
    list->setID(id);
    list->setMenuDelegate(std::make_shared<LCocoaPullDownListMenuDelegate>(list.get(), this));
    // Selection changes are reported as a command carrying the list's own id.
    list->setSelectionChangeCommand(id);
    hWindow->addSubview(list);
    // The list is already in the window's view tree when the dark set-up runs, which is given only
    // the window and the id.
    if (IsDarkThemeEnabled()) LDarkThemePullDownListInit(static_cast<LWindow&>(*this), id);
    return list.get();
}

int LMacWindow::PDLAddString(int id, const char* text) {
    zephon::ui::AssertMainThread();
    LCocoaPullDownListImpl* list = GetPullDownListImpl(id);
    // -1 when there is no such list; otherwise whatever index the list's addItem answers.
    return list != nullptr ? list->addItem(text) : -1;
}

void LMacWindow::PDLFill(int id, const char* const* texts) {
    zephon::ui::AssertMainThread();
    // Adds the texts in order until the first null entry, and a null array adds nothing; each add
    // looks the list up again, so a missing list makes every add a no-op.
    for (; texts != nullptr && *texts != nullptr; ++texts) PDLAddString(id, *texts);
}

void LMacWindow::PDLSetCurSel(int id, int index) {
    zephon::ui::AssertMainThread();
    LCocoaPullDownListImpl* list = GetPullDownListImpl(id);
    // An empty list is never asked to select, whatever the index.
    if (list != nullptr && list->getItemCount() > 0) list->selectAtIndex(index);
}

int LMacWindow::PDLGetCurSel(int id) const {
    zephon::ui::AssertMainThread();
    LCocoaPullDownListImpl* list = GetPullDownListImpl(id);
    return list != nullptr ? list->getSelectedItem() : -1;
}

char* LMacWindow::PDLGetText(int id, char* out) const {
    zephon::ui::AssertMainThread();
    // A null buffer is handed back untouched; any other buffer starts empty, so every early return
    // below leaves "".
    if (out == nullptr) return out;
    out[0] = 0;
    LCocoaPullDownListImpl* list = GetPullDownListImpl(id);
    if (list == nullptr) return out;
    const int selected = list->getSelectedItem();
    // With no selection (-1) nothing is copied, and the text stays empty.
    if (selected >= 0) CopyListText(out, list->getItemTitleAtIndex(selected));
    return out;
}

// ---- Combo boxes ------------------------------------------------------------

LNativeView* LMacWindow::AddComboBox(int id, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // A combo box has a fixed height: 21 points with the dark theme, 24 without it because of the
    // bezel margin.
    const int height = kComboBoxHeightPoints + (IsDarkThemeEnabled() ? 0 : kListBezelHeightPoints);
    const LNativeRect frame = LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    auto box = std::make_shared<LCocoaComboBoxImpl>(frame, this);
    box->setID(id);
    hWindow->addSubview(box);
    box->setManager(std::make_shared<LCocoaComboBoxManager>(box.get(), this));
    if (IsDarkThemeEnabled()) LDarkThemeComboBoxInit(static_cast<LWindow&>(*this), id);
    return box.get();
}

int LMacWindow::CBAddString(LCocoaComboBoxImpl* box, const char* text) {
    zephon::ui::AssertMainThread();
    // Takes the box itself rather than an id, so CBFill can look it up once for all its adds; -1
    // without a box or a manager.
    return box != nullptr && box->manager() != nullptr ? box->manager()->addItem(text) : -1;
}

char* LMacWindow::CBGetItemText(LCocoaComboBoxImpl* box, int index, char* out) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return out;
    out[0] = 0;
    // Without a box or a manager the buffer stays empty.
    if (box != nullptr && box->manager() != nullptr) box->manager()->getItemText(out, index, true);
    return out;
}

int LMacWindow::CBGetCount(LCocoaComboBoxImpl* box) const {
    zephon::ui::AssertMainThread();
    // A missing box or manager counts 0 items.
    return box != nullptr && box->manager() != nullptr ? box->manager()->getItemCount() : 0;
}

char* LMacWindow::CBGetText(int id, char* out) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return out;
    out[0] = 0;
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    if (box != nullptr && box->manager() != nullptr) box->manager()->getCurrentText(out);
    return out;
}

void LMacWindow::CBSetText(int id, const char* text) {
    zephon::ui::AssertMainThread();
    char current[260];
    // The current text is read into a 260-byte buffer and compared with null taken as ""; an equal
    // text returns at once, so setting the same text again changes neither the text nor the
    // selection.
    if (ListTextOrEmpty(CBGetText(id, current)) == ListTextOrEmpty(text)) return;
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    if (box != nullptr && box->manager() != nullptr) box->manager()->setCurrentText(text);
    // After the text is set, the item the manager finds for it becomes the selection; when none is
    // found (-1), the selection is left as it was.
    const int found = CBFindString(id, text);
    if (found >= 0) CBSetCurSel(id, found);
}

int LMacWindow::CBFindString(int id, const char* text) {
    zephon::ui::AssertMainThread();
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    return box != nullptr && box->manager() != nullptr ? box->manager()->findItem(text) : -1;
}

void LMacWindow::CBSetCurSel(int id, int index) {
    zephon::ui::AssertMainThread();
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    if (box != nullptr && box->manager() != nullptr) box->manager()->selectItemAtIndex(index);
}

int LMacWindow::CBGetCurSel(int id) const {
    zephon::ui::AssertMainThread();
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    return box != nullptr && box->manager() != nullptr ? box->manager()->getSelecteditem() : -1;
}

void LMacWindow::CBFill(int id, const char* const* texts) {
    zephon::ui::AssertMainThread();
    LCocoaComboBoxImpl* box = GetComboBoxImpl(id);
    // The box is looked up once; with no box each CBAddString answers -1 and nothing is added.
    for (; texts != nullptr && *texts != nullptr; ++texts) CBAddString(box, *texts);
}

// ---- Tab controls -----------------------------------------------------------

LNativeView* LMacWindow::AddTabControl(int id, int x, int y, int width, int height, const LTabControlFlags&) {
    // The flags carry no options, so this overload only forwards to the plain one.
    return AddTabControl(id, x, y, width, height);
}

LNativeView* LMacWindow::AddTabControl(int id, int x, int y, int width, int height) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    const LNativeRect frame = LBackingAlignedRect(LMakeRect(x, y, width, height), GetBackingScaleFactor(), LAlign::kNearest);
    // The tab view takes its id in the constructor, whereas lists and combo boxes get theirs
    // through setID.
    auto tabs = std::make_shared<LCocoaTabViewImpl>(frame, id, this);
    hWindow->addSubview(tabs);
    // Only a dark window switches on the tab view's own dark drawing; otherwise the view stays as
    // constructed.
    if (IsDarkThemeEnabled()) tabs->enableDarkTheme(true);
    return tabs.get();
}

LNativeView* LMacWindow::AddTabControl(int id) {
    // The parked rectangle goes through the same backing-pixel alignment as any placed tab
    // control.
    return AddTabControl(id, kListParkedX, kListParkedY, kListParkedWidth, kListParkedHeight);
}

void LMacWindow::TABInit(int id, const char** labels) {
    zephon::ui::AssertMainThread();
    // Label i is inserted at index i, so the tabs appear in array order; this stops at the first
    // null label, and a null array inserts nothing.
    for (int index = 0; labels != nullptr && labels[index] != nullptr; ++index) TABInsertTab(id, labels[index], index);
}

void LMacWindow::TABInsertTab(int id, const char* label, int index) {
    zephon::ui::AssertMainThread();
    if (LCocoaTabViewImpl* tabs = GetTabViewImpl(id)) tabs->insertTab(label, index);
}

void LMacWindow::TABRemoveTab(int id, int index) {
    zephon::ui::AssertMainThread();
    if (LCocoaTabViewImpl* tabs = GetTabViewImpl(id)) tabs->removeTab(index);
}

void LMacWindow::TABClear(int id) {
    zephon::ui::AssertMainThread();
    // The loop keeps removing tab 0 and re-reads count() each time until it is 0; a missing
    // control does nothing.
    LCocoaTabViewImpl* tabs = GetTabViewImpl(id);
    while (tabs != nullptr && tabs->count() > 0) tabs->removeTab(0);
}

int LMacWindow::TABGetCount(int id) const {
    zephon::ui::AssertMainThread();
    LCocoaTabViewImpl* tabs = GetTabViewImpl(id);
    return tabs != nullptr ? tabs->count() : 0;
}

int LMacWindow::TABGetCurSel(int id) const {
    zephon::ui::AssertMainThread();
    LCocoaTabViewImpl* tabs = GetTabViewImpl(id);
    // A missing control answers 0, the same answer as for the first tab.
    return tabs != nullptr ? tabs->getCurrentTab() : 0;
}

void LMacWindow::TABSetCurSel(int id, int index) {
    zephon::ui::AssertMainThread();
    if (LCocoaTabViewImpl* tabs = GetTabViewImpl(id)) tabs->selectTab(index);
}

char* LMacWindow::TABGetText(int id, int index, char* out) const {
    zephon::ui::AssertMainThread();
    if (out == nullptr) return out;
    out[0] = 0;
    // The label is cut to fit the 260-byte buffer.
    if (LCocoaTabViewImpl* tabs = GetTabViewImpl(id)) CopyListText(out, tabs->getTabLabel(index));
    return out;
}

void LMacWindow::HandleTABSelChange(int id, int command) {
    zephon::ui::AssertMainThread();
    // Hands the command for selection changes to the tab view; a missing control ignores it.
    if (LCocoaTabViewImpl* tabs = GetTabViewImpl(id)) tabs->setSelectedCmd(command);
}

// ---- Progress bars ----------------------------------------------------------

LNativeView* LMacWindow::AddProgressBar(int id, int x, int y, int width) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // A progress bar has a fixed height of 16 points; only the width comes from the caller.
    constexpr int kProgressBarHeightPoints = 16;
    auto bar = std::make_shared<LCocoaProgressBarImpl>(
        LBackingAlignedRect(LMakeRect(x, y, width, kProgressBarHeightPoints), GetBackingScaleFactor(), LAlign::kNearest));
    // The id goes in as the view's tag, whereas lists use setID.
    bar->setTag(id);
    hWindow->addSubview(bar);
    return bar.get();
}

LNativeView* LMacWindow::AddProgressBar(int id) {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // Unlike the placed overload, this parked frame is not aligned to backing pixels.
    auto bar = std::make_shared<LCocoaProgressBarImpl>(LMakeRect(kListParkedX, kListParkedY, kListParkedWidth, kListParkedHeight));
    bar->setTag(id);
    hWindow->addSubview(bar);
    return bar.get();
}

void LMacWindow::PBSetProgress(int id, double fraction) {
    zephon::ui::AssertMainThread();
    // The fraction is scaled to percent, so 0.25 becomes 25.0; values outside 0..1 are passed on
    // as they are.
    if (LCocoaProgressBarImpl* bar = GetProgressBarImpl(id)) bar->setDoubleValue(100.0 * fraction);
}

void LMacWindow::PBSetProgressIndeterminateOn(int id) {
    zephon::ui::AssertMainThread();
    if (LCocoaProgressBarImpl* bar = GetProgressBarImpl(id)) bar->enableIndeterminate(true);
}

void LMacWindow::PBSetProgressIndeterminateOff(int id) {
    zephon::ui::AssertMainThread();
    if (LCocoaProgressBarImpl* bar = GetProgressBarImpl(id)) bar->enableIndeterminate(false);
}
