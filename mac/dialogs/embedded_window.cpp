#include "mac/dialogs/embedded_window.h"

#include <algorithm>

#include "platform/ui/thread_check.h"

LEmbeddedWindow::LEmbeddedWindow(bool horizontalScrollBar, bool verticalScrollBar, bool)
    : bHorizontalScrollBar(horizontalScrollBar), bVerticalScrollBar(verticalScrollBar) {}

LEmbeddedWindow::~LEmbeddedWindow() = default;

bool LEmbeddedWindow::EmbeddedWindowInitCommon(LWindow& parent) {
    zephon::ui::AssertMainThread();
    if (!parent.IsDarkThemeEnabled()) DisableDarkTheme();
    LNativeView* view = CreateEmbeddedWindow(parent, bHorizontalScrollBar, bVerticalScrollBar);
    if (view == nullptr) return false;
    SetThisProperty(this);
    pParentWindow = &parent;
    SetParent(&parent);
    UpdateCharacterSizes(parent.GetCharWidthPixels(), parent.GetCharHeightPixels(), parent.GetCharWidthPoints(),
                         parent.GetCharHeightPoints());
    PostCommand(kCmdReady);
    return true;
}

void LEmbeddedWindow::InitFinish(int width, int height) {
    MovePixels(0, 0, width, height);
    InitDialog();
    bReadyToCallLayoutControls = true;
    MovePixels(0, 0, width, height);
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& parent, int width, int height) {
    if (!EmbeddedWindowInitCommon(parent)) return;
    InitFinish(width, height);
}

void LEmbeddedWindow::Init(LWindow& parent, const LDialogGenData& data) {
    bLxaGenerated = true;
    if (!EmbeddedWindowInitCommon(parent)) return;
    data.CreateControlsEmbeddedWindow(*this);
    int minWidth = 0, minHeight = 0;
    if (!layoutRoot.IsEmpty()) layoutRoot.GetMinimumFullSize(minWidth, minHeight);
    const int width = std::max(GetPixelsFromLogicalPoints(data.GetWidth()), minWidth);
    const int height = std::max(GetPixelsFromLogicalPoints(data.GetHeight()), minHeight + GetBottomLayoutInset());
    InitFinish(width, height);
}

void LEmbeddedWindow::MovePixels(int x, int y, int width, int height) {
    if (pParentWindow == nullptr || GetWindowHandle() == nullptr) return;
    pParentWindow->MoveControlPixels(GetWindowHandle(), x, y, width, height);
    if (!IsReadyToCallLayoutControls()) return;
    LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::RelayoutWindow() {
    if (pParentWindow == nullptr || !IsReadyToCallLayoutControls() || GetWindowHandle() == nullptr) return;
    int width = 0, height = 0;
    GetClientSize(width, height);
    if (width < 1 && height < 1) return;
    LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::LayoutControls(int x, int y, int width, int height) {
    if (!layoutRoot.IsEmpty()) layoutRoot.Layout(*this, x, y, width, height);
}

int LEmbeddedWindow::GetClientAreaWidth() const {
    int width = 0, height = 0;
    GetClientSize(width, height);
    return width;
}

int LEmbeddedWindow::GetClientAreaHeight() const {
    int width = 0, height = 0;
    GetClientSize(width, height);
    return height;
}

void LEmbeddedWindow::EnableWindow(bool enable) { EnableControl(GetWindowHandle(), enable); }

void LEmbeddedWindow::Destroy() {
    if (GetWindowHandle() == nullptr) return;
    DestroyCommon();
    pParentWindow = nullptr;
}
