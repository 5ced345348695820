#pragma once
// The base of the items in a toolbar tab's row. Its id is the command a
// click sends. It holds the tip and the text of its keyboard shortcut, says
// how wide it wants to be and what stands for it in the overflow menu, and
// paints the hover and down looks behind its children. An item laid out with
// an empty rectangle sits in the overflow and paints nothing.

#include <cstring>

#include "library/system/key_to_command_map.h"
#include "library/system/text_encodings.h"
#include "library/view/color_theme.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_toolbar_dropdown_menu_data.h"

inline constexpr int kViewMsgToolbarItemGetMenuData = 0x100004D3;
inline constexpr int kViewMsgToolbarItemSetShortcut = 0x120004D9;
inline constexpr int kViewMsgToolbarItemGetChecked = 0x18000402;
inline constexpr int kViewMsgToolbarItemSetChecked = 0x1A000402;
inline constexpr int kViewMsgToolbarItemLoadImage = 0x0E000401;
inline constexpr int kViewMsgToolbarItemGetLabelWidth = 0x0C000404;

// Appends to a text of the given size, cut at a whole character.
inline void LViewToolbarAppendText(char* text, const char* more, size_t size) {
    const size_t used = std::strlen(text);
    if (used + 1 < size) utf8strlcpy(text + used, more, size - used);
}

// Fixed child ids inside an item.
inline constexpr int kViewToolbarIconId = 100;
inline constexpr int kViewToolbarLabelId = 101;
inline constexpr int kViewToolbarMarkId = 104;

template <class P>
class LViewToolbarItemTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    LViewToolbarItemTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    virtual int GetRequiredWidth(int width) { return width; }
    virtual bool IsButtonDownState() { return false; }
    virtual void GetDropdownMenuData(LViewToolbarDropdownMenuData& entry) = 0;

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        if (r.IsEmpty()) return;
        const bool down = IsButtonDownState();
        if (IsHighlighted()) {
            const LGuiColor fill(down ? LViewColorThemeToolbarButtonDown() : LViewColorThemeToolbarButtonHover());
            const LGuiColor frame(down ? LViewColorThemeToolbarButtonDownBorder()
                                       : LViewColorThemeToolbarButtonHoverBorder());
            Platform::FillBoxAliased(context, fill, r);
            context.DrawFrameInternal(typename Platform::SolidBrush(frame), r);
        }
        if (down) Platform::TransformTranslate(context, 1.0f, 0.0f);
        Base::Paint(context);
        if (down) Platform::TransformTranslate(context, -1.0f, 0.0f);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgGetTooltip: {
                char text[kViewTextSize] = "";
                utf8strlcpy(text, tip, sizeof(text));
                if (keyText[0] != '\0') {
                    LViewToolbarAppendText(text, " (", sizeof(text));
                    LViewToolbarAppendText(text, keyText, sizeof(text));
                    LViewToolbarAppendText(text, ")", sizeof(text));
                }
                message.StringSet(text);
                return 1;
            }
            case kViewMsgSetTooltip:
                message.StringGet(tip);
                return 1;
            case kViewMsgToolbarItemGetMenuData: {
                auto* entry = message.DataSet<LViewToolbarDropdownMenuData>();
                if (entry == nullptr) return 6;
                GetDropdownMenuData(*entry);
                return 1;
            }
            case kViewMsgToolbarItemSetShortcut: {
                if (keyText[0] != '\0') return 1;
                const auto* record = message.DataGet<const LKeyToCommandMap>();
                if (record == nullptr) return 6;
                LKeyGetDescription(record->key, keyText);
                return 1;
            }
            case kViewMsgHasTooltip:
                message.BoolSet(tip[0] != '\0');
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        if (event.IdGet() == kViewEvMouseIn || event.IdGet() == kViewEvMouseOut) this->InvalidateView();
        return Base::EventHandler(event);
    }

    bool IsInClick() const { return inClick; }
    const char* GetTip() const { return tip; }
    const char* GetKeyText() const { return keyText; }

protected:
    bool IsHighlighted() const { return (this->IsMouseIn() && this->IsEnabled()) || inClick; }

    // The label of an entry that opens a menu: "Label...".
    static void AppendEllipsis(LViewToolbarDropdownMenuData& entry) {
        LViewToolbarAppendText(entry.text, "...", sizeof(entry.text));
    }

    bool inClick = false;

private:
    char tip[kViewTextSize] = "";
    char keyText[kViewTextSize] = "";
};
