#pragma once
// The font and own text of a native control, whatever its kind: labels,
// entries, text views and the labels inside buttons, lists and event boxes.
// A font set here is kept on the widget and given to its text as Pango
// attributes (a text view, which takes no attributes, through its style).
// Main thread only.

#include <optional>
#include <string>

#include "platform/paint/font.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

class ControlFont {
public:
    // Whether the widget shows text in a font (answers font).
    static bool Answers(const Widget& widget);
    // The font set last, else the one its style gives; nothing for a widget
    // that shows no text.
    static std::optional<paint::Font> Get(const Widget& widget);
    // Sets the font over the whole text with underline and strike-out; a
    // line spacing of 0 or more (points) also spaces wrapped lines by it,
    // each line at most the font's size high plus the spacing.
    static void Set(Widget& widget, const paint::Font& font, bool underline, bool strikeout, double lineSpacing);
    // The text is not empty and carries the style over all of it.
    static bool Underlined(const Widget& widget);
    static bool StruckOut(const Widget& widget);

    // The control's own text: the title of a button, else the text of a
    // text view, else the text of an entry or label. False when the widget
    // has none of these.
    static bool Text(const Widget& widget, std::string& out);

    // The widget's label (itself, or the first label below it) or entry.
    static void* TextWidgetOf(const Widget& widget);
    // Replaces the attribute's kind over the whole text of a label or entry
    // (takes the attribute).
    static void ChangeAttribute(void* textWidget, void* pangoAttribute);
    static void RemoveAttribute(void* textWidget, int pangoAttrType);
};

}  // namespace zephon::ui
