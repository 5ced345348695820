#pragma once
// LCustomCocoaScrollView: the scroll view of the native controls, carrying
// its id as its tag, with one document view (setSubView) shown through a
// scrolled area. Embedded windows with scrollers live in one; the native
// controls build on it for their lists and text views.

#include "mac/shell/native_view.h"

class LScrollView;

class LCustomCocoaScrollView : public LNativeView {
public:
    LCustomCocoaScrollView(const LNativeRect& rect, int id);

    // The document view: held as the only subview.
    void setSubView(const std::shared_ptr<LNativeView>& view);
    LNativeView* documentView() const;
    void setHasHorizontalScroller(bool has);
    void setHasVerticalScroller(bool has);
    bool hasHorizontalScroller() const { return horizontal_; }
    bool hasVerticalScroller() const { return vertical_; }
    // The size of the visible area, in points.
    LNativeSize contentSize() const;
    // The record of the owning LScrollView, when one owns it.
    LScrollView* llibScrollView() const { return owner_; }
    void setLlibScrollView(LScrollView* owner) { owner_ = owner; }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;

protected:
    // The grey of the dark theme behind the document, white without it.
    void darkThemeChanged() override;
    void placeSubviewWidget(LNativeView& child) override;
    void moveSubviewWidget(LNativeView& child) override;
    void removeSubviewWidget(LNativeView& child) override;

private:
    LScrollView* owner_ = nullptr;
    bool horizontal_ = false;
    bool vertical_ = false;
    bool enabled_ = true;
};
