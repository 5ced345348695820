/*
 * Every item's hot outline pen starts with the same colour as the hot first tab's outline.
 */
#include "mac/toolbars/tabbed/tool_bar_item_internal.h"

LToolBarItemInternal::LToolBarItemInternal() : penHot(LGuiColor(0, 137, 255)) {}

LToolBarItemInternal::~LToolBarItemInternal() = default;
