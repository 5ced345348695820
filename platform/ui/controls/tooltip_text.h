#pragma once
// The hover text of a native control (GTK's own tooltip of the widget).

#include <string>

namespace zephon::ui {

class Widget;

// An empty text removes the tooltip.
void SetTooltipText(Widget& widget, const std::string& text);
// Empty when the widget has none.
std::string TooltipText(const Widget& widget);
bool HasTooltip(const Widget& widget);

}  // namespace zephon::ui
