#pragma once
// LViewEditNumericalTemplate: an edit that holds only a decimal number (an
// optional leading '-', digits and at most one decimal separator), the field
// of the up/down controls.
//
// One separator serves every step: the user's locale's, as the decimal check
// reads it. Typed characters are filtered with it, values are shown with it
// ("%.2f" with that separator) and texts are read back with it, so a ','
// locale can type, show and read decimals alike.
//
// A character or a paste is tried on a copy of the text first: what would
// not leave a decimal number never enters, so the parent is never told of a
// text that is then taken back.

#include <charconv>
#include <cstring>

#include "library/foundation/number_conversions.h"
#include "library/foundation/string_parser.h"
#include "library/system/info/locale_information.h"
#include "library/viewcontrols/view_edit.h"

// The decimal separator of number fields: the first byte of the locale's
// symbol, which is what the decimal check compares.
inline char LViewNumberSeparator() {
    char symbol[6] = ".";
    LGetLocaleDecimalSymbol(symbol);
    return symbol[0] != 0 ? symbol[0] : '.';
}

// value with two decimals and the field's separator, into a buffer of
// kViewTextSize bytes.
inline void LViewNumberFormat(double value, char* buffer) {
    std::to_chars_result end = std::to_chars(buffer, buffer + kViewTextSize - 1, value, std::chars_format::fixed, 2);
    // Beyond 256 digits the shortest form, with an exponent.
    if (end.ec != std::errc()) end = std::to_chars(buffer, buffer + kViewTextSize - 1, value);
    *end.ptr = 0;
    const char separator = LViewNumberSeparator();
    for (char* c = buffer; *c != 0; ++c) {
        if (*c == '.') *c = separator;
    }
}

// A field's text (UTF-8) as a double, read with the field's separator.
inline double LViewNumberParse(const char* text) {
    const char separator = LViewNumberSeparator();
    LStringLongTemplate<char> plain(text);
    if (separator != '.') {
        for (char* c = plain.get(); c != nullptr && *c != 0; ++c) {
            if (*c == separator) *c = '.';
        }
    }
    return ttofl(plain.c_str());
}

template <class P>
class LViewEditNumericalTemplate : public LViewEditTemplate<P> {
public:
    using Edit = LViewEditTemplate<P>;
    using typename Edit::Box;
    using typename Edit::Container;
    using typename Edit::Platform;
    using typename Edit::Text;

    static constexpr unsigned kKeyReturn = 0x24000000;
    static constexpr unsigned kKeyPaste = 0x10000 | 'V';

    LViewEditNumericalTemplate(Container& parent, int id, const Box& rect) : Edit(parent, id, rect) {}

    // Takes the text only when it is a decimal number; no repaint, no caret move.
    void TextSet(const char* text) {
        if (text == nullptr || !LParseIsDecimalNumber(text)) return;
        Text wide;
        LCopyToUnicode(wide, text);
        this->TextAssign(wide);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgSetText: {
                char text[kViewTextSize] = "";
                message.StringGet(text);
                TextSet(text);
                ShowEnd();
                return 1;
            }
            case kViewMsgGetInt: {
                if (!LParseIsSignedNumber(this->GetText().c_str())) {
                    message.IntSet(0);
                    return 5;
                }
                LStringLongTemplate<char> utf8;
                LCopyFromUnicode(utf8, this->GetText().c_str());
                message.IntSet(ttoi(utf8.c_str()));
                return 1;
            }
            case kViewMsgSetInt: {
                char text[kViewTextSize];
                itot(message.IntGet(), text, 10);
                Show(text);
                return 1;
            }
            case kViewMsgSetDouble: {
                char text[kViewTextSize];
                LViewNumberFormat(message.DoubleGet(), text);
                Show(text);
                return 1;
            }
            default:
                return Edit::MessageHandler(message);
        }
    }

    int EventHandler(LViewEvent event) override {
        const int id = event.IdGet();
        if (id == kViewEvChar) {
            const LKey key = LViewEvent(event).KeyGet();
            if (IsReturnOrTab(key)) return Edit::EventHandler(event);
            const unsigned short typed[2] = {key.GetCharBytes(), 0};
            const bool backspace = typed[0] == 8 || key.GetKeyCode() == Edit::kKeyCodeDelete;
            if (backspace || (IsNumberCharacter(typed[0]) && WouldStayNumber(typed, 1))) return Edit::EventHandler(event);
            return 1;
        }
        if ((id == kViewEvKeyDown || id == kViewEvKeyRepeat) && unsigned(LViewEvent(event).KeyGet()) == kKeyPaste &&
            !this->IsReadOnly()) {
            Text pasted;
            Platform::ClipboardPasteText(pasted);
            if (!WouldStayNumber(pasted.c_str(), pasted.GetLength())) return 1;
        }
        return Edit::EventHandler(event);
    }

private:
    // Left to the edit, which leaves them to the dialog and to focus
    // navigation, whether they come as the key or as its character.
    static bool IsReturnOrTab(LKey key) {
        const unsigned short c = key.GetCharBytes();
        return unsigned(key) == kKeyReturn || key.GetKeyCode() == Edit::kKeyCodeTab || c == '\r' || c == '\n' ||
               c == '\t';
    }

    static bool IsNumberCharacter(unsigned short c) {
        return (c >= '0' && c <= '9') || c == '-' || c == static_cast<unsigned char>(LViewNumberSeparator());
    }

    // The text as it would be with the selection replaced by units at the
    // caret: empty or a decimal number.
    bool WouldStayNumber(const unsigned short* units, size_t count) const {
        const Text& text = this->GetText();
        const size_t length = text.GetLength();
        size_t from = std::min<size_t>(this->GetCaret(), length);
        size_t to = from;
        if (this->HasSelection()) {
            from = std::min<size_t>(std::min(this->GetSelectionAnchor(), this->GetSelectionEnd()), length);
            to = std::min<size_t>(std::max(this->GetSelectionAnchor(), this->GetSelectionEnd()), length);
        }
        Text result;
        result.AssignSubString(text, 0, from);
        Text inserted;
        inserted.AssignSubString(units, 0, count);
        result.Append(inserted);
        result.Append(text.c_str() + to);
        return result.IsEmpty() || LParseIsDecimalNumber(result.c_str());
    }

    void Show(const char* text) {
        Text wide;
        LCopyToUnicode(wide, text);
        this->TextAssign(wide);
        ShowEnd();
    }

    void ShowEnd() {
        this->CursorMoveToEnd();
        this->InvalidateView();
    }
};
