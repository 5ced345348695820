/*
 * Shows the items of one open popup menu and reports the user's pick. SetMenuItemData copies each
 * menu item into an item with a rectangle, and LayoutMenuItems stacks those rectangles top to
 * bottom and records the total size, which the parent reads with kViewMsgPopupMenuGetSize. Moves
 * change the item under the cursor, repaint only the two rows involved and restart the hover
 * timer. A release then decides by the item's type, and the parent reads the result through
 * kViewMsgPopupMenuChosenCommand or kViewMsgPopupMenuItemUnderCursor. underCursor and chosen point
 * into laidOut, so they are cleared whenever it is rebuilt or the view is destroyed.
 */
#pragma once
// The items of one open popup menu (child 100 of the menu's dialog or of a
// submenu's surface): lays them out, paints them, highlights the one under
// the pointer and asks its parent for that item's submenu once the pointer
// has rested on it for 200 ms. A release on an enabled command reports
// Command(100, 0); on a submenu item Command(100, 1).

#include <algorithm>
#include <cstring>

#include "library/foundation/list_iterators.h"
#include "library/foundation/rectangle.h"
#include "library/view/view_control.h"
#include "library/viewcontrols/view_popup_menu.h"
#include "library/viewcontrols/view_popup_menu_item_with_rect.h"

// Ids of messages the parent sends this control.
inline constexpr int kViewMsgPopupMenuChosenCommand = 0x0C000401;
inline constexpr int kViewMsgPopupMenuGetSize = 0x10000101;
inline constexpr int kViewMsgPopupMenuItemUnderCursor = 0x10000402;
inline constexpr int kViewMsgPopupMenuSetMenu = 0x12000401;

template <class P>
class LViewPopupMenuControlTemplate : public LViewControlTemplate<P, LViewTemplate<P>>,
                                      public LViewPlatform<P>::TimerHandler {
public:
    using Base = LViewControlTemplate<P, LViewTemplate<P>>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;
    using Item = LViewPopupMenuItemWithRect;

    // Timer id and the pause after which the item under the cursor is reported with data 1.
    static constexpr int kHoverTimer = 1000;
    static constexpr unsigned kHoverDelayMs = 200;

    LViewPopupMenuControlTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}
    ~LViewPopupMenuControlTemplate() override { laidOut.Clear(); }

    void ViewInit() override {
        Base::ViewInit();
        this->SetBackgroundColor(LViewColorThemePopupMenuItem());
        this->SetBorderColor(LViewColorThemePopupMenuBorder());
        this->SetTextColorInit(LViewColorThemePopupMenuItemText());
    }
    // Stops the hover timer and drops the pointers into laidOut before the base tears the view
    // down.
    void ViewDestroy() override {
        this->TimerReset(kHoverTimer);
        underCursor = nullptr;
        chosen = nullptr;
        Base::ViewDestroy();
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgPopupMenuChosenCommand:
                // Answers 0 until a release has chosen an enabled standard item; only those set
                // chosen.
                if (chosen == nullptr || chosen->GetItem().GetType() != kViewPopupMenuItemStandard) return 0;
                message.IntSet(static_cast<const LViewPopupMenuItemStandard&>(chosen->GetItem()).GetID());
                return 1;
            case kViewMsgPopupMenuGetSize:
                // Answers 5 when the size can't be set as new data in the message.
                return message.DataSet(size) == LViewMessage::kResultNew ? 1 : 5;
            case kViewMsgPopupMenuItemUnderCursor:
                // The pointer is null while no item is under the cursor.
                message.DataSetDirect(static_cast<const Item*>(underCursor));
                return 1;
            case kViewMsgPopupMenuSetMenu: {
                const LViewPopupMenu* menu = message.DataGet<const LViewPopupMenu>();
                // Answers 6 when no menu comes with the message.
                if (menu == nullptr) return 6;
                SetMenuItemData(*menu);
                LayoutMenuItems();
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvMouseMove:
                SetItemUnderCursor(GetItemUnderPoint(event.PosXGet(), event.PosYGet()));
                return 1;
            // Clears the highlight, then lets the base handle the event too.
            case kViewEvMouseOut:
                SetItemUnderCursor(nullptr);
                return Base::EventHandler(event);
            // Right-button events are taken and do nothing.
            case kViewEvRButtonDown:
            case kViewEvRButtonUp:
                return 1;
            case kViewEvLButtonUp:
                EvLButtonUp(event.PosXGet(), event.PosYGet());
                return 1;
            default:
                return Base::EventHandler(event);
        }
    }

    // The timer is stopped on firing, so each rest reports at most once; the parent gets data 1
    // for whatever item is under the cursor, whatever its type.
    void EvTimer(int id) override {
        if (id != kHoverTimer) return;
        this->TimerReset(kHoverTimer);
        if (underCursor != nullptr) this->CommandSendToParentWithData(1);
    }

    void SetMenuItemData(const LViewPopupMenu& menu) {
        // The timer and pointers are reset before Clear, since they point into the old list.
        this->TimerReset(kHoverTimer);
        underCursor = nullptr;
        chosen = nullptr;
        laidOut.Clear();
        for (LListConstIterator<LViewPopupMenuItem> it(menu.GetItems()); it.IsValid(); it.Next())
            laidOut.AddBottom(new Item(it.Get(), Box()));
    }

    // Only standard items are measured, text plus shortcut text; submenu texts do not widen the
    // menu.
    void LayoutMenuItems() {
        float widest = 0;
        const typename Platform::TextMeasurer measurer(this->GetFont(), typename Platform::TextMeasurerSettings{});
        for (LListConstIterator<Item> it(laidOut); it.IsValid(); it.Next()) {
            if (it->GetItem().GetType() != kViewPopupMenuItemStandard) continue;
            const auto& item = static_cast<const LViewPopupMenuItemStandard&>(it->GetItem());
            float width = measurer.MeasureTextWidth(item.GetText(), std::strlen(item.GetText()));
            if (item.GetHotkey()[0] != '\0') width += measurer.MeasureTextWidth(item.GetHotkey(), std::strlen(item.GetHotkey()));
            widest = std::max(widest, width);
        }
        size = Box();
        // An empty menu keeps a zero size.
        if (laidOut.IsEmpty()) return;
        // 4 units on the left and 2 on the right match TextBox, leaving 8 units between the widest
        // text and its shortcut: with a widest of 100 and units of 4, 8 and 2 mapping to 16, 32
        // and 8, the menu is 156 wide.
        const float width = widest + static_cast<float>(this->MapCharacterUnitsToPixelsX(4.0f) +
                                                        this->MapCharacterUnitsToPixelsX(8.0f) +
                                                        this->MapCharacterUnitsToPixelsX(2.0f));
        // With rows of 20 and separators of 5, item, separator, item get 0–20, 20–25 and 25–45,
        // and the size is 45 tall.
        const float separator = static_cast<float>(this->MapCharacterUnitsToPixelsY(0.5f));
        const float row = static_cast<float>(this->MapCharacterUnitsToPixelsY(2.0f));
        float y = 0;
        for (LListIterator<Item> it(laidOut); it.IsValid(); it.Next()) {
            const float height = it->GetItem().GetType() == kViewPopupMenuItemSeparator ? separator : row;
            it->SetRect(Box(0, y, width, y + height));
            y += height;
        }
        size = Box(0, 0, width, y);
    }

    // x and y in the parent's coordinates.
    Item* GetItemUnderPoint(int x, int y) {
        // Item rectangles are relative to this control, so the point is moved into the same frame.
        const float px = static_cast<float>(x) - this->GetRect().GetLeft();
        const float py = static_cast<float>(y) - this->GetRect().GetTop();
        for (LListIterator<Item> it(laidOut); it.IsValid(); it.Next()) {
            const Box& r = it->GetRect();
            // The test is half-open, so a shared edge belongs to the lower item: y 20 hits the
            // separator, not the first item.
            if (px >= r.GetLeft() && px < r.GetRight() && py >= r.GetTop() && py < r.GetBottom()) return it.GetPtr();
        }
        return nullptr;
    }

    void SetItemUnderCursor(Item* item) {
        // An unchanged item leaves the timer running instead of restarting it.
        if (item == underCursor) return;
        if (underCursor != nullptr) InvalidateItem(*underCursor);
        if (item != nullptr) InvalidateItem(*item);
        underCursor = item;
        // Moving onto no item leaves the timer running; when it fires, EvTimer finds no item and
        // reports nothing.
        if (item != nullptr) this->TimerSet(kHoverTimer, kHoverDelayMs);
    }

    void EvLButtonUp(int x, int y) {
        // The hit test is repeated, so a release counts even without a move before it.
        this->SetPressed(false);
        SetItemUnderCursor(GetItemUnderPoint(x, y));
        if (underCursor == nullptr) return;
        switch (underCursor->GetItem().GetType()) {
            case kViewPopupMenuItemStandard:
                // A disabled item keeps the menu as it was and reports nothing.
                if (!static_cast<const LViewPopupMenuItemStandard&>(underCursor->GetItem()).IsEnabled()) return;
                chosen = underCursor;
                this->CommandSendToParent();
                return;
            case kViewPopupMenuItemSubmenu:
                // Reports data 1 at once, as the hover timer does, but sets no chosen item.
                this->CommandSendToParentWithData(1);
                return;
            default:
                return;
        }
    }

    void Paint(LPaintContext& context) override {
        // Only the region being painted is filled, and only items touching it are drawn.
        LRectangle region;
        Platform::GetPaintRegion(context, region);
        Platform::FillRectAliased(context, this->GetBackgroundColor(), region.GetLeft(), region.GetTop(),
                                  region.GetWidth(), region.GetHeight());
        const Box paint(static_cast<float>(region.GetLeft()), static_cast<float>(region.GetTop()),
                        static_cast<float>(region.GetRight()), static_cast<float>(region.GetBottom()));
        context.SetFont(this->GetFont());
        for (LListConstIterator<Item> it(laidOut); it.IsValid(); it.Next()) {
            const Box r = ItemBox(*it);
            // Skips items wholly outside the paint region.
            if (r.GetRight() <= paint.GetLeft() || r.GetLeft() >= paint.GetRight() || r.GetBottom() <= paint.GetTop() ||
                r.GetTop() >= paint.GetBottom())
                continue;
            switch (it->GetItem().GetType()) {
                case kViewPopupMenuItemStandard: PaintItemStandard(context, *it, r); break;
                case kViewPopupMenuItemSubmenu: PaintItemSubmenu(context, *it, r); break;
                default: PaintItemSeparator(context, r); break;
            }
        }
        // The frame is drawn last so no row covers it.
        context.DrawFrameInternal(typename Platform::SolidBrush(this->GetBorderColor()), this->GetRect());
    }

    const LList<Item>& GetLaidOutItems() const { return laidOut; }
    const Item* GetItemUnderCursor() const { return underCursor; }
    const Box& GetMenuSize() const { return size; }

private:
    // The item's rectangle in the parent's coordinates.
    Box ItemBox(const Item& item) const {
        // Offsets by this control's top-left into the parent's coordinates, where painting and
        // invalidation work.
        return item.GetRect().GetOffset(this->GetRect().GetLeft(), this->GetRect().GetTop());
    }
    void InvalidateItem(const Item& item) { this->InvalidateView(ItemBox(item)); }

    void PaintBackground(LPaintContext& context, const Item& item, const Box& r) {
        // Compared by address, since underCursor points at an item of laidOut.
        const LGuiColor colour = &item == underCursor ? LGuiColor(LViewColorThemePopupMenuItemHover())
                                                      : LGuiColor(LViewColorThemePopupMenuItem());
        Platform::FillRectAliased(context, colour, static_cast<int>(r.GetLeft()), static_cast<int>(r.GetTop()),
                                  static_cast<int>(r.GetWidth()), static_cast<int>(r.GetHeight()));
    }
    Box TextBox(const Box& r) const {
        // The same 4 and 2 unit insets that LayoutMenuItems adds to the width.
        return Box(r.GetLeft() + static_cast<float>(this->MapCharacterUnitsToPixelsX(4.0f)), r.GetTop(),
                   r.GetRight() - static_cast<float>(this->MapCharacterUnitsToPixelsX(2.0f)), r.GetBottom());
    }
    // Text on the left and, when given, a second text on the right.
    void PaintTexts(LPaintContext& context, const Box& r, const char* text, const char* right) {
        const Box box = TextBox(r);
        // Both texts are drawn in the same box; only their formats differ.
        context.DrawTextGenericTypographic(text, box, Platform::MakeTextFormat(0, 1, 0, 3, true));
        if (right == nullptr || right[0] == '\0') return;
        context.DrawTextGenericTypographic(right, box, Platform::MakeTextFormat(2, 1, 0, 3, true));
    }
    void PaintItemStandard(LPaintContext& context, const Item& item, const Box& r) {
        PaintBackground(context, item, r);
        const auto& standard = static_cast<const LViewPopupMenuItemStandard&>(item.GetItem());
        context.SetTextColor(standard.IsEnabled() ? LGuiColor(LViewColorThemePopupMenuItemText())
                                                  : LGuiColor(LViewColorThemeTextDisabled()));
        PaintTexts(context, r, standard.GetText(), standard.GetHotkey());
    }
    void PaintItemSubmenu(LPaintContext& context, const Item& item, const Box& r) {
        PaintBackground(context, item, r);
        context.SetTextColor(this->GetTextColor());
        PaintTexts(context, r, static_cast<const LViewPopupMenuItemSubmenu&>(item.GetItem()).GetText(), "\u276F");
    }
    void PaintItemSeparator(LPaintContext& context, const Box& r) {
        // A one-pixel line across the row's middle, 1.5 units in from each side, in the border
        // colour.
        const int inset = this->MapCharacterUnitsToPixelsX(1.5f);
        const int left = static_cast<int>(r.GetLeft()) + inset;
        const int right = static_cast<int>(r.GetRight()) - inset;
        Platform::FillRectAliased(context, this->GetBorderColor(), left, static_cast<int>(r.GetCenterY()), right - left, 1);
    }

    LList<Item> laidOut;
    // Both point into laidOut and are null whenever it is rebuilt.
    Item* underCursor = nullptr;
    Item* chosen = nullptr;
    Box size;
};
