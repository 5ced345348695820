#pragma once
// LScrollView: the record of a scroll-view host (LCustomCocoaScrollView)
// that an embedded window or a scrollable paint control sits in. It holds
// the size of the content in pixels, keeps the document view at least as
// large as the visible area, scrolls, and hears through UpdateScroll when
// the content scrolled. Sizes and positions are pixels of its window.
// Main thread only.

#include <memory>

#include "mac/shell/custom_cocoa_scroll_view.h"

class LMacWindow;
class LWindow;

class LScrollView : public LScrollViewOwner {
public:
    // The flags have no effect: the host has both scrollers and shows each
    // only while it is needed.
    LScrollView(bool, bool) {}
    virtual ~LScrollView();
    LScrollView(const LScrollView&) = delete;
    LScrollView& operator=(const LScrollView&) = delete;

    void MoveScrollViewPixels(int x, int y, int width, int height) override;
    // The client's hook after the content scrolled.
    void UpdateScroll() override {}

    // Adopts the window's host of the id when it holds a view of the window
    // layer; else makes a host as large as the window's view under the id
    // (with a blank painted document for an id below 1). Only once, and
    // only while the window has a view.
    void Init(LWindow& window, int controlId, int, int);
    // Adopts a host the window's view holds with the given document view.
    void Init(LWindow& window, LNativeView* scrollView, LNativeView* documentView);
    // An id below 1 embeds a new blank painted view (500 x 30 points);
    // otherwise the window's view of the id becomes the document.
    void EmbedSubControl(int controlId);

    void SetContentSize(int width, int height);
    void Update();
    int GetContentSizeHorizontalPixels() const { return contentWidth; }
    int GetContentSizeVerticalPixels() const { return contentHeight; }
    // The host's frame in window pixels; untouched without a window.
    void GetViewSize(int& x, int& y, int& width, int& height) const;
    int GetPageWidthPixels() const;
    int GetPageHeightPixels() const;
    int GetScrolledPositionHorizontalPixels() const;
    int GetScrolledPositionVerticalPixels() const;
    // Keeps the horizontal position.
    void ScrollVerticallyToPixels(int y);
    int GetVScrollbarMaxPosition() const;
    bool IsVScrollVisible() const;
    bool IsHScrollVisible() const;
    int GetVScrollBarWidthPixels() const;
    int GetHScrollBarHeightPixels() const;

    bool IsValid() const override { return GetScrollViewHandle() != nullptr && GetSubViewHandle() != nullptr; }
    LCustomCocoaScrollView* GetScrollViewHandle() const;
    LNativeView* GetSubViewHandle() const override;
    LMacWindow* GetWindow() const { return window; }

    // Takes the host out of its window and forgets window and views.
    void Destroy();

private:
    // Present, shown, and the document exceeds the visible area that way.
    bool IsScrollVisible(bool vertical) const;
    void Bind(LMacWindow& owner, LCustomCocoaScrollView& scroll, LNativeView* document);
    double Points(int pixels) const;
    int Pixels(double points) const;

    LMacWindow* window = nullptr;
    int contentWidth = 0;
    int contentHeight = 0;
    // The views live in the window's view tree: held weakly, so a window
    // that went first leaves no dangling handle.
    std::weak_ptr<LNativeView> scrollView;
    std::weak_ptr<LNativeView> documentView;
};
