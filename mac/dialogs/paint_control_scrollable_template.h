#pragma once
// LPaintControlScrollableTemplate: a paint control of type T inside a
// scroll-view host, whose content size follows what the control measures.
// The final class implements PaintScrolled: asked to measure, it draws
// nothing and stores the content's full height and width in pixels (the
// arguments arrive holding a starting value); asked to paint, it paints the
// visible part into a context already moved by the scroll position, the
// arguments holding the visible height and width. Main thread only.

#include <algorithm>

#include "mac/dialogs/scroll_view.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/window.h"

template <class T>
class LPaintControlScrollableTemplate : public LScrollView, public T {
public:
    LPaintControlScrollableTemplate() : LScrollView(true, true), T() {}
    ~LPaintControlScrollableTemplate() override = default;

    // Moves the host, sizes the surface and raises the content to at least
    // the new size.
    void MoveScrollViewPixels(int x, int y, int width, int height) override {
        LScrollView::MoveScrollViewPixels(x, y, width, height);
        T::SetSizePixels(width, height);
        int measuredHeight = 0, measuredWidth = 0;
        Measure(measuredHeight, measuredWidth);
        measuredWidth = std::max(measuredWidth, width);
        measuredHeight = std::max(measuredHeight, height);
        if (measuredWidth > 0 && measuredHeight > 0) SetContentSize(measuredWidth, measuredHeight);
    }
    // Follows the user's scrolling: the surface takes the new offsets and
    // paints again.
    void UpdateScroll() override {
        T::SetScrollOffsetX(GetScrolledPositionHorizontalPixels());
        T::SetScrollOffsetY(GetScrolledPositionVerticalPixels());
        T::Update();
    }
    // Binds to the window's host of the id when it shows a painted view;
    // otherwise the control stays unbound.
    void Init(LWindow& window, int id) override {
        auto* host = dynamic_cast<LCustomCocoaScrollView*>(window.GetControlHandle(id));
        if (host == nullptr || !host->hasSubView() || dynamic_cast<LCocoaPaintControlImpl*>(host->documentView()) == nullptr)
            return;
        LScrollView::Init(window, id, 0, 0);
        T::SetScrollable();
        T::Init(window, id);
        int height = 0, width = 0;
        Measure(height, width);
        if (height > 0 && width > 0) SetContentSize(width, height);
    }
    int GetScrollOffsetX() const override { return GetScrolledPositionHorizontalPixels(); }
    int GetScrollOffsetY() const override { return GetScrolledPositionVerticalPixels(); }
    virtual void PaintScrolled(LPaintContext& context, int& height, int& width, bool measure) = 0;

    // The host's record is what the host and the window ask about.
    bool IsValid() const override { return LScrollView::IsValid(); }

    // The surface less the scroll bars that show.
    int GetWidthPixels() const {
        return T::GetWidthPixels() - (IsVScrollVisible() ? GetVScrollBarWidthPixels() : 0);
    }
    int GetHeightPixels() const {
        return T::GetHeightPixels() - (IsHScrollVisible() ? GetHScrollBarHeightPixels() : 0);
    }
    void MoveControlPixels(int x, int y, int width, int height) { MoveScrollViewPixels(x, y, width, height); }
    // Measures again from the present content size; a measurement with a
    // zero side changes nothing.
    void Update() {
        int height = GetContentSizeVerticalPixels(), width = GetContentSizeHorizontalPixels();
        Measure(height, width);
        if (height == 0 || width == 0) return;
        SetContentSize(width, height);
        T::Update();
    }
    // Kept within 0 and the vertical bar's maximum.
    void SetScrollOffsetY(int y) {
        y = std::clamp(y, 0, GetVScrollbarMaxPosition());
        T::SetScrollOffsetY(y);
        ScrollVerticallyToPixels(y);
    }
    // The surface's offsets only; the host keeps its position.
    void ResetToTop() {
        T::SetScrollOffsetX(0);
        T::SetScrollOffsetY(0);
        T::Update();
    }

protected:
    void Measure(int& height, int& width) {
        LPaintContext context;
        context.SetView(T::GetPaintView());
        PaintScrolled(context, height, width, true);
    }
};
