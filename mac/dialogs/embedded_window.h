#pragma once
// LEmbeddedWindow: a dialog whose view lives inside another window's view
// (the pages of property sheets and wizards). It has its own controls,
// commands and layout table; help goes to the window around it. The owner
// calls Destroy() before deleting it. Main thread only.

#include "mac/dialogs/dialog.h"

class LEmbeddedWindow : public LDialog {
public:
    // The third flag has no effect.
    LEmbeddedWindow(bool horizontalScrollBar, bool verticalScrollBar, bool);
    virtual ~LEmbeddedWindow();

    void InitDialog() override = 0;
    void CmHelp() override { PostParentCommand(kCmdHelp); }
    void EvScrollX(int) override {}
    void EvScrollY(int) override {}
    void LayoutControls(int x, int y, int width, int height) override;
    virtual void EnableWindow(bool enable);

    // Builds the view inside the parent at the size (pixels), then the
    // controls.
    void Init(LWindow& parent, int width, int height);
    void Init(LWindow& parent, const LDialogGenData& data);
    void MovePixels(int x, int y, int width, int height);
    void RelayoutWindow();
    int GetClientAreaWidth() const;
    int GetClientAreaHeight() const;
    void Destroy();

    LWindow* GetParentWindow() const { return pParentWindow; }
    bool IsOpaque() const { return bOpaque; }

private:
    bool EmbeddedWindowInitCommon(LWindow& parent);
    void InitFinish(int width, int height);

    LWindow* pParentWindow = nullptr;
    bool bHorizontalScrollBar;
    bool bVerticalScrollBar;
    bool bOpaque = true;
};
