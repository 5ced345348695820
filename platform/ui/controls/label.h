#pragma once
// A text label of a window (GtkLabel): static texts and hyperlinks. A
// clickable label lies in an event box, which receives the mouse for it.
// Texts are UTF-8. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class Label {
public:
    enum class Align { kLeft, kCenter, kRight };
    // How a text longer than the label is shortened: not at all (it wraps
    // at words), in its middle or at its end (one line).
    enum class Ellipsis { kNone, kMiddle, kEnd };

    static std::unique_ptr<Widget> Create(bool clickable);
    // The label inside a widget made by Create; null for other widgets.
    static void* LabelOf(const Widget& widget);

    static void SetText(Widget& widget, const std::string& text);
    static std::string Text(const Widget& widget);
    static void SetAlignment(Widget& widget, Align align);
    static Align Alignment(const Widget& widget);
    static void SetEllipsis(Widget& widget, Ellipsis ellipsis);
    static Ellipsis GetEllipsis(const Widget& widget);
    // Channels 0..255; a negative red gives the theme's colour back.
    static void SetTextColor(Widget& widget, int red, int green, int blue);
    // Wrapped lines spaced by `spacing` points, each at most `fontPoints`
    // high plus the spacing.
    static void SetLineSpacing(Widget& widget, double fontPoints, double spacing);
    // Blue and underlined, as links are shown.
    static void SetLinkStyle(Widget& widget);
};

}  // namespace zephon::ui
