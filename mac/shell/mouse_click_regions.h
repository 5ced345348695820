#pragma once
// LMouseClickRegions: a window's ready-made mouse handler over rectangles of
// controls: a left click in a region posts its click command, entering one
// posts its hover command; the hand cursor shows over the regions. The owner
// may show a tip that follows the pointer on a hover command; leaving the
// region hides it.

#include "library/foundation/list.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/mouse_handler.h"

class LMouseRegion : public LListable {
public:
    int controlId = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int clickCommand = 0;
    int hoverCommand = 0;
};

class LMouseClickRegions : public LMouseHandler {
public:
    LMouseClickRegions() = default;
    ~LMouseClickRegions() override { regions.Clear(); }

    void MouseClickRegionsInit(LWindow& window);
    void AddMouseClickControl(int controlId, int clickCommand, int hoverCommand);
    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;
    int GetCurrentRegion() const { return currentRegion; }
    LMacWindow::TrackableTip& GetTrackableTip() { return tip; }

private:
    void PositionFromCurrentEvent(int& x, int& y) const;
    void SetCursorHand(bool hand);

    LList<LMouseRegion> regions;
    LWindow* window = nullptr;
    bool inside = false;
    int currentRegion = 0;
    LMacWindow::TrackableTip tip;
};
