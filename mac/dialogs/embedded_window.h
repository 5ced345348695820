#pragma once
// LEmbeddedWindow: a dialog whose view lives inside another window's view
// instead of a platform window of its own (the pages of property sheets and
// wizards). It has its own controls, commands and layout table, optionally
// inside a scroll view with scroll bars that appear when the laid-out
// content exceeds the visible area. The owner calls Destroy before deleting
// it. Sizes in pixels. Main thread only.

#include "mac/dialogs/dialog.h"
#include "mac/dialogs/scroll_view.h"

class LEmbeddedWindow : public LDialog {
public:
    // The third flag has no effect.
    LEmbeddedWindow(bool horizontalScrollBar, bool verticalScrollBar, bool);
    virtual ~LEmbeddedWindow();

    void InitDialog() override = 0;
    // Help is the parent's.
    void CmHelp() override;
    void EvScrollX(int) override {}
    void EvScrollY(int) override {}
    void LayoutControls(int x, int y, int width, int height) override;
    virtual void EnableWindow(bool enable);

    // Builds the view inside the parent at the size, then the controls.
    void Init(LWindow& parent, int width, int height);
    // From a template (without standard buttons), at least as large as its
    // layout needs.
    void Init(LWindow& parent, const LDialogGenData& data);
    void MovePixels(int x, int y, int width, int height);
    // 0 takes the parent's client width or height.
    void SetContentSize(int width, int height);
    void GetContentSize(int& width, int& height) const;
    int GetClientAreaWidth() const;
    int GetClientAreaHeight() const;
    bool IsScrollbarXVisible() const { return scrollView.IsHScrollVisible(); }
    bool IsScrollbarYVisible() const { return scrollView.IsVScrollVisible(); }
    void RelayoutWindow();
    void Destroy();

    LWindow* GetParentWindow() const { return parentWindow; }
    LScrollView& GetScrollView() { return scrollView; }
    bool IsOpaque() const { return bOpaque; }

protected:
    // Before Init: whether the view paints its whole area.
    void SetOpaque(bool opaque) { bOpaque = opaque; }
    void MoveEmbeddedPixels(int x, int y, int width, int height) override { MovePixels(x, y, width, height); }
    void SizeEmbeddedPixels(int width, int height) override { SetContentSize(width, height); }

protected:
    bool HasScrollBars() const { return bHorizontalScrollBar || bVerticalScrollBar; }

private:
    bool EmbeddedWindowInitCommon(LWindow& parent);
    // The scroll view's frame with scroll bars, else the client size.
    void GetClientArea(int& width, int& height) const;
    // Moves, lays out and enables the controls around InitDialog.
    void InitFinish(int width, int height);
    // Forgets the view without calling back into the window.
    void ReleaseView();

    LWindow* parentWindow = nullptr;
    LScrollView scrollView;
    bool bHorizontalScrollBar;
    bool bVerticalScrollBar;
    bool bOpaque = true;
};
