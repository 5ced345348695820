/*
 * Backs a pull-down button with a menu model (menu_) and a toolkit list that draws and runs the
 * menu. Edits go to the model, and most of them end with syncFace, which copies the model's title
 * to the button and redraws it. Running the menu turns the model's items into toolkit rows after
 * the delegate has prepared the menu, stores the chosen position, and then either calls the action
 * or updates the title and sends the selection command. Dark-theme drawing and the hover and press
 * states go through a painter registered under the pull-down key.
 */
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"

#include "library/system/text_encodings.h"

#include "mac/controls/control_command_keys.h"
#include "mac/controls/dark_theme/dark_theme_keys.h"
#include "mac/controls/lists/cocoa_pull_down_list_menu_delegate.h"
#include "mac/controls/lists/pull_down_list_dark.h"
#include "mac/controls/statics/text_measure.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/mac_window.h"
#include "platform/paint/font.h"
#include "platform/ui/controls/pull_down_list.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace {

// A null text becomes the empty string for every model call.
std::string PullDownText(const char* text) { return text != nullptr ? text : ""; }

// The room the button leaves its title, in points.
constexpr double kPullDownTitleInset = 30;

// Modifier masks of key equivalents.
constexpr unsigned kPullDownCommandMask = 0x100000;
constexpr unsigned kPullDownControlMask = 0x40000;
constexpr unsigned kPullDownOptionMask = 0x80000;
constexpr unsigned kPullDownShiftMask = 0x20000;

}  // namespace

LCocoaPullDownListImpl::LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window)
    : LCocoaPullDownListImpl(rect, window, std::make_unique<zephon::ui::PullDownList>()) {}

LCocoaPullDownListImpl::LCocoaPullDownListImpl(const LNativeRect& rect, LMacWindow* window,
                                               std::unique_ptr<zephon::ui::PullDownList> list)
    : LNativeView(rect, list->MakeWidget()), list_(std::move(list)), window_(window) {
    // Activating the toolkit list runs the menu; the destructor clears this callback before the
    // view goes away.
    list_->onActivate = [this] { runMenu(); };
}

LCocoaPullDownListImpl::~LCocoaPullDownListImpl() {
    zephon::ui::AssertMainThread();
    list_->onActivate = nullptr;
    deallocDarkTheme();
}

void LCocoaPullDownListImpl::setMenuDelegate(const std::shared_ptr<LCocoaPullDownListMenuDelegate>& delegate) {
    delegate_ = delegate;
}

// The button's title always comes from the model, so the calls that change it end here.
void LCocoaPullDownListImpl::syncFace() {
    list_->SetTitle(menu_.title());
    setNeedsDisplay(true);
}

int LCocoaPullDownListImpl::addItem(const char* text) {
    zephon::ui::AssertMainThread();
    const int index = menu_.addItem(PullDownText(text));
    syncFace();
    return index;
}

int LCocoaPullDownListImpl::addItemWithData(const char* text, uint64_t data) {
    const int index = addItem(text);
    LPullDownListMenuItem* item = menu_.itemAtIndex(index);
    // Gives -1 when the model has no item at the index that addItem answered.
    if (item == nullptr) return -1;
    item->data = data;
    return index;
}

int LCocoaPullDownListImpl::addItemWithImage(const char* text, const LGuiJPG* image, uint64_t data) {
    const int index = addItemWithData(text, data);
    LPullDownListMenuItem* item = menu_.itemAtIndex(index);
    if (item == nullptr) return -1;
    // A null image leaves the item without one; the data has already been set.
    if (image != nullptr) item->image = image->GetCocoaImage();
    return index;
}

// Only the first character of the text is tested: converted from UTF-8 to one UTF-32 value, it
// must exist in the font. When the font's ascent is below its cap height, the offset is that
// negative difference, e.g. ascent 10 and cap height 12 give -2; otherwise it stays 0. Empty text
// gives false.
bool LFontListItemShowsInFont(const zephon::paint::Font& font, const char* text, double& baselineOffset) {
    baselineOffset = 0;
    wchar_t first[2] = {0, 0};
    LCopyUTF32FromUTF8Native(first, text != nullptr ? text : "", 2);
    if (first[0] == 0 || !font.HasCharacter(uint32_t(first[0]))) return false;
    const zephon::paint::FontMetrics metrics = font.Metrics();
    if (metrics.ascent < metrics.capHeight) baselineOffset = metrics.ascent - metrics.capHeight;
    return true;
}

int LCocoaPullDownListImpl::addItemWithFont(const char* text, const char* fontName) {
    const int index = addItem(text);
    LPullDownListMenuItem* item = menu_.itemAtIndex(index);
    if (item == nullptr) return -1;
    // A name no installed font has shows the menu font.
    const std::string name = PullDownText(fontName);
    // An empty result from FromName fails the test below and leaves the item in the menu font.
    const auto font = zephon::paint::Font::FromName(name.c_str(), LMacSystemFontSize(), false, false, 0);
    double offset = 0;
    const bool inFont = font && LFontListItemShowsInFont(*font, PullDownText(text).c_str(), offset);
    // When the item cannot be shown in the font, the family name stays empty and the offset stays
    // 0.
    item->fontName = inFont ? font->FamilyName() : std::string();
    item->baselineOffset = offset;
    return index;
}

int LCocoaPullDownListImpl::insertItem(const char* text, int index) {
    zephon::ui::AssertMainThread();
    const int result = menu_.insertItem(PullDownText(text), index);
    syncFace();
    return result;
}

// Separator edits do not call syncFace, so the title is left as it was.
void LCocoaPullDownListImpl::addItemSeparator() { menu_.addItemSeparator(); }

void LCocoaPullDownListImpl::insertItemSeparatorAtIndex(int index) { menu_.insertItemSeparatorAtIndex(index); }

void LCocoaPullDownListImpl::clearSeparators() { menu_.clearSeparators(); }

void LCocoaPullDownListImpl::deleteItemAtIndex(int index) {
    menu_.deleteItemAtIndex(index);
    syncFace();
}

void LCocoaPullDownListImpl::deleteAllItems() {
    menu_.deleteAllItems();
    syncFace();
}

int LCocoaPullDownListImpl::findItem(const char* text) const { return menu_.findItem(PullDownText(text)); }

int LCocoaPullDownListImpl::findItemWithData(uint64_t data) const { return menu_.findItemWithData(data); }

void LCocoaPullDownListImpl::setItemData(uint64_t data, int index) { menu_.setItemData(data, index); }

uint64_t LCocoaPullDownListImpl::getItemDataAtIndex(int index) const { return menu_.getItemDataAtIndex(index); }

// Stores the key's lowercase character and a mask of its modifiers as the item's key equivalent;
// menuRows turns them back into a key.
void LCocoaPullDownListImpl::setItemKey(const LKey& key, int index) {
    char character[8] = {};
    key.GetCharUTF8Lower(character);
    unsigned mask = 0;
    if (key.HasCommand()) mask |= kPullDownCommandMask;
    if (key.HasControl()) mask |= kPullDownControlMask;
    if (key.HasOption()) mask |= kPullDownOptionMask;
    if (key.HasShift()) mask |= kPullDownShiftMask;
    menu_.setItemKey(character, mask, index);
}

std::string LCocoaPullDownListImpl::getItemTitleAtIndex(int index) const { return menu_.getItemTitleAtIndex(index); }

int LCocoaPullDownListImpl::getSelectedItem() const { return menu_.getSelectedItem(); }

std::string LCocoaPullDownListImpl::getSelectedItemTitle() const {
    // No selection gives an empty title; otherwise the title is cut to fit the button's width.
    return getSelectedItem() < 0 ? std::string() : getTruncatedItemTitle();
}

std::string LCocoaPullDownListImpl::getTruncatedItemTitle() const {
    const zephon::paint::Font font = zephon::paint::Font::System(LMacSystemFontSize(), false);
    // Titles get the button width minus 30 points, measured in the system font at scale 1.
    return menu_.getTruncatedItemTitle(frame().size.width - kPullDownTitleInset, [&](const std::string& text) {
        return double(LMeasureTextWidthPixels(font, text.c_str(), 1.0));
    });
}

void LCocoaPullDownListImpl::updateTitle() {
    menu_.updateTitle();
    syncFace();
}

void LCocoaPullDownListImpl::selectAtIndex(int index) {
    zephon::ui::AssertMainThread();
    menu_.selectAtIndex(index);
    syncFace();
}

void LCocoaPullDownListImpl::selectWithTitle(const char* text) {
    zephon::ui::AssertMainThread();
    menu_.selectWithTitle(PullDownText(text));
    syncFace();
}

int LCocoaPullDownListImpl::getItemCount() const { return menu_.getItemCount(); }

void LCocoaPullDownListImpl::enableItemAtIndex(int index, bool enable) { menu_.enableItemAtIndex(index, enable); }

void LCocoaPullDownListImpl::enableAllItems(bool enable) { menu_.enableAllItems(enable); }

bool LCocoaPullDownListImpl::isItemAtIndexEnabled(int index) const { return menu_.isItemAtIndexEnabled(index); }

void LCocoaPullDownListImpl::setTitle(const char* text) {
    // Index -1 names the item whose title is set; when the model has no such item, only the face
    // is synced.
    if (LPullDownListMenuItem* item = menu_.itemAtIndex(-1)) item->title = PullDownText(text);
    syncFace();
}

void LCocoaPullDownListImpl::handleSelection() {
    if (action_) {
        // The action is copied first so that it stays valid even if it replaces action_ while it
        // runs. When an action is set, the title is not updated and no command is sent.
        const auto action = action_;
        action(*this);
        return;
    }
    updateTitle();
    sendCommand(selectionCommand_, window_);
}

bool LCocoaPullDownListImpl::resignFirstResponder() {
    // The window is told of the focus loss before the view gives up first responder.
    sendCommandWithKey(&keyCmdTextFocusLost, window_);
    return LNativeView::resignFirstResponder();
}

std::vector<zephon::ui::PullDownMenuRow> LCocoaPullDownListImpl::menuRows() const {
    std::vector<zephon::ui::PullDownMenuRow> rows;
    for (const LPullDownListMenuItem& item : menu_.items()) {
        zephon::ui::PullDownMenuRow row;
        row.title = item.title;
        row.separator = item.separator;
        row.enabled = item.enabled;
        row.checked = item.checked;
        row.fontFamily = item.fontName;
        row.baselineOffset = item.baselineOffset;
        // Images use their largest representation, paired with the size of the image as given.
        if (const CGImage* picture = item.image ? LGuiLargestRepresentation(*item.image) : nullptr) {
            row.image = *picture;
            row.imageWidth = item.image->size.width;
            row.imageHeight = item.image->size.height;
        }
        if (!item.keyEquivalent.empty()) {
            // Only the first byte of the key equivalent is used; each stored mask bit is then
            // mapped back to the key's modifier.
            LKey key(item.keyEquivalent[0] & 0xFF);
            if (item.keyModifiers & kPullDownCommandMask) key.SetModifier(key.GetModifier() | LKey::kCommand);
            if (item.keyModifiers & kPullDownControlMask) key.SetModifier(key.GetModifier() | LKey::kControl);
            if (item.keyModifiers & kPullDownOptionMask) key.SetModifier(key.GetModifier() | LKey::kOption);
            if (item.keyModifiers & kPullDownShiftMask) key.SetModifier(key.GetModifier() | LKey::kShift);
            char description[260] = {};
            key.GetDescription(description);
            row.shortcut = description;
        }
        rows.push_back(row);
    }
    // Row 0 is the title item and is never shown in the opened menu.
    if (!rows.empty()) rows.front().hidden = true;  // the title item
    return rows;
}

void LCocoaPullDownListImpl::runMenuWith(
    const std::function<int(const std::vector<zephon::ui::PullDownMenuRow>&)>& run) {
    zephon::ui::AssertMainThread();
    // A second run while the menu is open is ignored.
    if (list_->IsMenuOpen()) return;
    // The window may close on any of the commands.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    // A local copy keeps the delegate alive even if setMenuDelegate replaces it during the run.
    const std::shared_ptr<LCocoaPullDownListMenuDelegate> delegate = delegate_;
    // The delegate may fill the menu as it opens: the rows are taken after.
    if (delegate) delegate->menuWillOpen();
    const int chosen = run(menuRows());
    // Only a positive position counts as a choice; position 0 is the hidden title row.
    if (chosen > 0) menu_.setSelectedPosition(chosen);
    // The delegate learns of the close before the selection's action or command runs.
    if (delegate) delegate->menuDidClose();
    if (chosen > 0) handleSelection();
}

void LCocoaPullDownListImpl::runMenu() {
    runMenuWith([this](const std::vector<zephon::ui::PullDownMenuRow>& rows) { return list_->RunMenu(rows); });
}

void LCocoaPullDownListImpl::runMenuAt(void* nativeWidget, const LNativeRect& rect) {
    // The rect is captured by reference, which holds because runMenuWith calls this callback
    // before it returns.
    runMenuWith([&](const std::vector<zephon::ui::PullDownMenuRow>& rows) {
        return list_->RunMenuAt(rows, nativeWidget, rect.origin.x, rect.origin.y, rect.size.width,
                                rect.size.height);
    });
}

bool LCocoaPullDownListImpl::isMenuOpen() const { return list_->IsMenuOpen(); }

bool LCocoaPullDownListImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    // Keeps the view alive through the menu run, whose commands may close the window.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    loseEditControlFocus();
    // A disabled button still consumes the press, after text editing has ended.
    if (!isEnabled()) return true;
    const bool dark = isDarkThemeEnabled();
    // The pressed look lasts only while the menu runs.
    if (dark) mouseDownDarkTheme();
    runMenu();
    if (dark) mouseUpDarkTheme();
    return true;
}

bool LCocoaPullDownListImpl::mouseEntered(const LNativeEvent*) {
    if (isDarkThemeEnabled()) mouseEnteredDarkTheme();
    return false;
}

bool LCocoaPullDownListImpl::mouseExited(const LNativeEvent*) {
    if (isDarkThemeEnabled()) mouseExitedDarkTheme();
    return false;
}

void LCocoaPullDownListImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    // Outside the dark theme the toolkit widget draws itself.
    if (isDarkThemeEnabled()) drawRectDarkTheme(context, bounds());
}

void LCocoaPullDownListImpl::enableDarkThemeForView(bool on) {
    // The named macOS appearances switch the widget between dark and light.
    widget().SetAppearance(on ? "NSAppearanceNameDarkAqua" : "NSAppearanceNameAqua");
    if (on) {
        // The painter is stored under the pull-down key; each dark-theme method below looks it up
        // there and does nothing when it is absent.
        LDarkThemeSetPainter(*this, &kControlDarkThemePullDownListKey, std::make_unique<LPullDownListDark>(this));
    } else {
        LDarkThemeDeletePainter(*this, &kControlDarkThemePullDownListKey);
    }
    setNeedsDisplay(true);
}

void LCocoaPullDownListImpl::drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) {
    if (auto* painter = LDarkThemeGetPainter<LPullDownListDark>(*this, &kControlDarkThemePullDownListKey)) {
        painter->DrawPopUpButton(context, rect);
    }
}

void LCocoaPullDownListImpl::mouseEnteredDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LPullDownListDark>(*this, &kControlDarkThemePullDownListKey)) {
        painter->SetHot(true);
    }
}

void LCocoaPullDownListImpl::mouseExitedDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LPullDownListDark>(*this, &kControlDarkThemePullDownListKey)) {
        painter->SetHot(false);
    }
}

void LCocoaPullDownListImpl::mouseDownDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LPullDownListDark>(*this, &kControlDarkThemePullDownListKey)) {
        painter->SetDown(true);
    }
}

void LCocoaPullDownListImpl::mouseUpDarkTheme() {
    if (auto* painter = LDarkThemeGetPainter<LPullDownListDark>(*this, &kControlDarkThemePullDownListKey)) {
        painter->SetDown(false);
    }
}

// Called by the destructor so that the registered painter is removed along with the view.
void LCocoaPullDownListImpl::deallocDarkTheme() { LDarkThemeDeletePainter(*this, &kControlDarkThemePullDownListKey); }
