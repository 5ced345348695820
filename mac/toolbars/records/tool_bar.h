#pragma once
// Window chrome of the toolbar: shown or hidden, its items revalidated, its
// height for layout. The toolbar is the widget in the window's toolbar slot
// above the content view.

class LNativeView;

namespace LToolBar {

// The toolbar of the view's window shown or hidden; nothing for a null view
// or a window without a toolbar.
void ShowToolBar(LNativeView* view, bool show);
// Every visible item asks its target for its enable state again.
void UpdateItems(LNativeView* view);
// The visible toolbar's height in pixels, asked with the window's content
// view; 0 for any other view and for a hidden or missing toolbar.
int GetToolBarHeight(LNativeView* view);
// Adds the toolbar's height to top; height stays as it is.
void ToolBarLayout(LNativeView* view, int& top, int& height);

}  // namespace LToolBar
