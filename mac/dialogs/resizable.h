#pragma once
// LResizable: the mix-in that makes a platform window resizable. It gives
// the window a minimum size, restores and stores its size under a settings
// name, lays the controls out again whenever the size changes, and can turn
// zoom, miniaturise and live sizing into commands and messages.

#include "mac/shell/resizable_events.h"
#include "mac/shell/window.h"

class LResizable : public LResizableEvents {
public:
    LResizable() = default;
    ~LResizable() override = default;

    // Lays the controls out for a client area of that size in pixels.
    virtual void LayoutControls(int width, int height) = 0;
    virtual void EvBoundsChanged() {}
    virtual void GetMinSizePixels(int& width, int& height) const {
        width = iMinWidth;
        height = iMinHeight;
    }

    // Minimum in pixels.
    void ResizableInitCommon(LWindow& window, int minWidth, int minHeight);
    // Sizes in character units; restores the size stored under the name.
    void ResizableInitCharUnits(LWindow& window, const char* settingsName, int width, int height, int minWidth,
                                int minHeight);
    // Stores the window's size under the name and unbinds.
    void ResizableDestroy(LWindow& window, const char* settingsName);
    void RelayoutControls() override;
    void RelayoutControls(LWindow& window);
    // Relays out when the size differs from the last layout's.
    void EvBoundsChanged(LWindow& window);

    // The window delegate's events (frames in the global space, points).
    void EvWindowDidResize(LMacWindow& window, const LNativeRect& previousFrame) override;
    bool EvWindowShouldZoom(LMacWindow& window, const LNativeRect& frame) override;
    void EvWindowWillMiniaturize(LMacWindow& window) override;

    LMacWindow* GetBoundWindow() const { return pWindow; }

protected:
    // Settings of the class that mixes this in; negative or 0: none.
    int iSizingMessage = -1;
    int iZoomCommand = -1;
    int iUnzoomCommand = -1;
    int iMiniaturizeCommand = -1;

private:
    bool IsBoundTo(const LMacWindow& window) const;

    LMacWindow* pWindow = nullptr;
    int iLastWidth = 0;
    int iLastHeight = 0;
    int iMinWidth = 0;
    int iMinHeight = 0;
};
