#pragma once
// A strip of text parts along the bottom of a view, laid out in one row:
// each part a static text with a fixed width or the remaining width (-1),
// every part after the first behind a thin vertical separator. The text view
// of part n has id n + 1, the separator before text view k has id k + 20.
// A part exists once its text or tip has been set.

#include <cstdint>

#include "library/foundation/sized_array.h"
#include "library/system/text_encodings.h"
#include "library/view/layout/view_layout_table.h"
#include "library/view/view_control_container.h"
#include "library/viewcontrols/view_separator.h"
#include "library/viewcontrols/view_text.h"

inline constexpr int kViewMsgStatusbarSetText = 0x0A0004CA;
inline constexpr int kViewMsgStatusbarSetTip = 0x0A0004CC;
inline constexpr int kViewMsgStatusbarSetTextDefault = 0x0E0004CB;
inline constexpr int kViewMsgStatusbarSetWidths = 0x120004C9;

// The application's name and version line, as the about box shows it.
inline constexpr const char* kViewStatusbarDefaultText = "Zephon Version 7.03";

template <class P>
class LViewStatusbarTemplate : public LViewControlContainerTemplate<P> {
public:
    using Base = LViewControlContainerTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LGuiColor;
    using typename Base::LPaintContext;
    using typename Base::Platform;

    static constexpr int kSeparatorOffset = 20;

    LViewStatusbarTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    void ViewInit() override {
        Base::ViewInit();
        this->SetBackgroundColor(LViewColorThemeStatusbar());
    }

    void SetText(const char* text, int part) {
        if (part < 0) return;
        const int id = MakePart(part);
        this->MessageChildSetString(id, kViewMsgSetText, text);
    }
    void SetTipText(const char* text, int part) {
        if (part < 0) return;
        const int id = MakePart(part);
        this->MessageChildSetString(id, kViewMsgSetTooltip, text);
    }
    void SetTextDefault(int part) {
        char line[kViewTextSize];
        utf8strlcpy(line, kViewStatusbarDefaultText, sizeof(line));
        SetText(line, part);
    }

    // Taken only when there is one width per part; then laid out again.
    void SetPartsWidth(const LSizedArray<int>& widths) {
        if (widths.GetSize() != partIds.GetSize()) return;
        Copy(widths, partWidths);
        Layout();
    }

    // The ids grow to the part, the new entries 0.
    void SetIdForPart(int part, int id) {
        const auto needed = static_cast<uint64_t>(part) + 1;
        if (partIds.GetSize() < needed) {
            LSizedArray<int> grown(needed);
            for (uint64_t i = 0; i < needed; ++i) grown[i] = i < partIds.GetSize() ? partIds[i] : 0;
            partIds.Assign(grown);
        }
        partIds[static_cast<uint64_t>(part)] = id;
    }

    void CreateTextView(int id) {
        auto& text = this->template AddNewChildView<LViewTextTemplate<P>>(id);
        text.InitAlignmentXSet(0);
        text.InitAlignmentYSet(1);
        text.MessageSendSetInt(kViewMsgSetWrapping, 0);
        if (id > 1) {
            auto& separator = this->template AddNewChildView<LViewSeparatorVerticalTemplate<P>>(GetCIDForTextSeparator(id));
            LGuiColor grey(200, 200, 200);
            separator.MessageSendSetColor(LViewSeparatorVerticalTemplate<P>::kViewMsgSetLineColor, grey);
        }
        Layout();
    }

    void GetAdjustedPartsWidth(LSizedArray<int>& out) const { Copy(partWidths, out); }

    static int GetCIDForTextSeparator(int textId) { return textId + kSeparatorOffset; }

    // One row inside the margins; only the first parts, as many as there are
    // widths, and only those whose text view exists.
    void GenerateLayout() {
        if (partWidths.IsEmpty()) return;
        const bool maximized = Platform::IsWindowMaximized(this->GetWindowPtr());
        layout.StartTable(this);
        auto* row = layout.ApplyMargins(this->MapCharacterUnitsToPixelsX(0.5f), this->MapCharacterUnitsToPixelsY(0.2f),
                                        this->MapCharacterUnitsToPixelsX(maximized ? 1.0f : 4.0f),
                                        this->MapCharacterUnitsToPixelsY(0.2f));
        row->StartRow();
        for (uint64_t n = 0; n < partWidths.GetSize() && n < partIds.GetSize(); ++n) {
            const int id = partIds[n];
            if (id == 0 || !this->DoesChildViewExist(id)) continue;
            const int separator = GetCIDForTextSeparator(id);
            if (this->DoesChildViewExist(separator))
                row->AddControl(separator, LGUILayoutAttributes(this->MapCharacterUnitsToPixelsX(2.0f), 0, 0, 100, 1, 1));
            const int width = partWidths[n];
            const bool rest = width == -1;
            row->AddControl(id, LGUILayoutAttributes(rest ? 0 : width, 0, rest ? 100 : 0, 100, 1, 1));
        }
        row->EndTable(this);
        layout.EndTable(this);
    }

    void Layout() override {
        GenerateLayout();
        layout.Layout(*this, this->GetRect());
    }

    void Paint(LPaintContext& context) override {
        const Box& r = this->GetRect();
        Platform::FillRectAliased(context, this->GetBackgroundColor(), static_cast<int>(r.GetLeft()),
                                  static_cast<int>(r.GetTop()), static_cast<int>(r.GetWidth()),
                                  static_cast<int>(r.GetHeight()));
        Base::Paint(context);
    }

    // A missing text or width record, or a part below 0, changes nothing.
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgStatusbarSetText:
                if (message.data != 0) SetText(message.StringGet(), message.Int2Get());
                return 1;
            case kViewMsgStatusbarSetTip:
                if (message.data != 0) SetTipText(message.StringGet(), message.Int2Get());
                return 1;
            case kViewMsgStatusbarSetTextDefault:
                SetTextDefault(message.IntGet());
                return 1;
            case kViewMsgStatusbarSetWidths:
                if (const auto* widths = message.DataGet<const LSizedArray<int>>()) SetPartsWidth(*widths);
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    const LSizedArray<int>& GetPartIds() const { return partIds; }

private:
    int MakePart(int part) {
        const int id = part + 1;
        SetIdForPart(part, id);
        if (!this->DoesChildViewExist(id)) CreateTextView(id);
        return id;
    }

    static void Copy(const LSizedArray<int>& from, LSizedArray<int>& to) {
        LSizedArray<int> copy(from.GetSize());
        for (uint64_t i = 0; i < from.GetSize(); ++i) copy[i] = from[i];
        to.Assign(copy);
    }

    LSizedArray<int> partWidths;
    LSizedArray<int> partIds;
    LViewLayoutTable<LViewControlContainerTemplate<P>> layout;
};
