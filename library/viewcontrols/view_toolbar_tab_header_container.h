/*
 * Fills the toolbar's header row and routes its clicks. ViewInit adds four share-link buttons and
 * the help button after the base's own setup, then lays out. GenerateLayout places every child
 * that is not a button as a fixed-size title from the left, then the buttons after an elastic gap.
 * MessageHandler handles the show/hide-menu text and tab selection. Command sends share-link ids
 * to the window and every other id to the parent. Buttons are told apart from titles by id alone,
 * through IsShareLinkButton and IsHelpButton.
 */
#pragma once
// The toolbar's header row: one title per tab at the left, and at the right
// end the share-link buttons and the help button. A share-link click goes to
// the window as a command of its own, with its controls updated after it.

#include "library/system/key.h"
#include "library/viewcontrols/view_tab_header_container.h"
#include "library/viewcontrols/view_toolbar_item.h"
#include "library/viewcontrols/view_toolbar_messages.h"
#include "library/viewcontrols/view_toolbar_share_link_button.h"

template <class P>
class LViewToolbarTabHeaderContainerTemplate : public LViewTabHeaderContainerTemplate<P> {
public:
    using Base = LViewTabHeaderContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::Platform;
    using View = LViewTemplate<P>;
    using Button = LViewToolbarShareLinkButton<P>;

    // One of the three ids 1 to 3 that IsHelpButton accepts. Only this one is added in ViewInit.
    static constexpr int kHelpButtonId = 2;

    LViewToolbarTabHeaderContainerTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        struct Link {
            int id, image, hover;
            const char* tip;
        };
        // Each entry is a button id, its image, its hover image and its tip. The buttons are
        // added, and so laid out, in this order.
        static const Link links[] = {
            {9320, 315, 318, "Like Trelm Software on Facebook"},
            {9310, 314, 319, "Share Zephon on Facebook"},
            {9311, 316, 320, "Share Zephon on Twitter"},
            {9316, 317, 321, "Share Zephon on LinkedIn"},
        };
        for (const Link& link : links) AddButton(link.id, link.image, link.hover, link.tip);
        char key[kViewTextSize] = "";
        // The key's description is written into key and then put inside the tip.
        // LViewToolbarAppendText is given sizeof(tip) as its bound for each append.
        LKeyGetDescription(LKey(0x3002F, false), key);
        char tip[kViewTextSize] = "Show the program help pages (";
        LViewToolbarAppendText(tip, key, sizeof(tip));
        LViewToolbarAppendText(tip, ")", sizeof(tip));
        AddButton(kHelpButtonId, 538, 539, tip);
        GenerateLayout();
    }

    static bool IsShareLinkButton(int id) { return id == 9310 || id == 9311 || id == 9316 || id == 9320; }
    static bool IsHelpButton(int id) { return id == 1 || id == 2 || id == 3; }

    void GenerateLayout() override {
        auto& table = this->table;
        table.StartTable(this);
        table.AddVSpaceRow(this->MapCharacterUnitsToPixelsY(0.15f));
        auto* row = table.AddRow();
        const LGUILayoutAttributes title(this->MapCharacterUnitsToPixelsX(12.0f),
                                         this->MapCharacterUnitsToPixelsY(2.0f), 0, 0, 1, 1);
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            // Any child whose id is not a button id counts as a title. Each title gets 12 by 2
            // units after half a unit of space.
            if (IsButton(it->GetId())) continue;
            row->AddHSpace(this->MapCharacterUnitsToPixelsX(0.5f));
            row->AddControl(it->GetId(), title);
        }
        // The elastic space pushes every button to the right end of the row.
        row->AddHSpaceElastic(0, 100);
        const int h = this->MapCharacterUnitsToPixelsY(1.75f);
        // Half the button size, truncated: h = 21 gives 10.
        const int half = static_cast<int>(static_cast<float>(h) * 0.5f);
        for (LListConstIterator<View> it(this->GetChildList()); it.IsValid(); it.Next()) {
            const int id = it->GetId();
            if (!IsButton(id)) continue;
            // Ids 1 and 3 get half-width cells, and id 1 also gets a half-size gap before it. All
            // other buttons are h by h.
            if (id == 1) row->AddHSpace(half);
            const bool narrow = id == 1 || id == 3;
            row->AddControl(id, LGUILayoutAttributes(narrow ? half : h, h, 0, 0, 1, 1));
        }
        table.AddVSpaceRowElastic(0, 100);
        table.EndTable(this);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgToolbarShowHideMenuButton:
                UpdateShowHideMenuButton(message.BoolGet());
                return 1;
            case kViewMsgTabSelect:
                SelectTitle(message.IntGet());
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    void UpdateShowHideMenuButton(bool shown) {
        // Child 1's text becomes an up or a down arrowhead, depending on shown.
        this->MessageChildSetString(1, kViewMsgSetText, shown ? "\u2303" : "\u2304");
    }

    void Command(int id, long data) override {
        if (IsShareLinkButton(id)) {
            // With no window, a share-link id falls through to the parent like any other id.
            if (auto* window = this->GetWindowPtr()) {
                Platform::WindowSendCommand(window, id);
                return;
            }
        }
        this->GetParent().Command(id, data);
    }

private:
    static bool IsButton(int id) { return IsShareLinkButton(id) || IsHelpButton(id); }

    void AddButton(int id, int image, int hover, const char* tip) {
        auto& button = this->template AddNewChildView<Button>(id);
        button.MessageSendSetInt(Button::kViewMsgLoadImage, image);
        button.MessageSendSetInt(Button::kViewMsgLoadHoverImage, hover);
        button.MessageSendSetString(kViewMsgSetTooltip, tip);
    }

    // Only titles take the selection; an id that names no title changes none.
    void SelectTitle(int id) {
        // A button id, or an id with no child, returns before any title's state is touched.
        if (IsButton(id) || !this->DoesChildViewExist(id)) return;
        bool selected = false;
        this->MessageChildGetBool(id, kViewMsgTabIsSelected, selected);
        // If the title is already selected, nothing is resent.
        if (selected) return;
        for (LListIterator<View> it(const_cast<LList<View>&>(this->GetChildList())); it.IsValid(); it.Next()) {
            // Each title is set: selected only for the matching id, unselected for the rest. So
            // exactly one title is left selected.
            if (!IsButton(it->GetId())) it->MessageSendSetBool(kViewMsgTabSetSelected, it->GetId() == id);
        }
    }
};
