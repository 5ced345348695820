#pragma once
// Measures of the system font (GTK's default font).

namespace zephon::ui {

// The average width of the 62 letters and digits and the line height, in
// points; false without a display.
bool SystemFontCell(double& averageWidth, double& lineHeight);

}  // namespace zephon::ui
