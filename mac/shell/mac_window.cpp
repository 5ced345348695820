/*
 * Builds the platform side of a window. That is either a top-level panel or plain window with its
 * delegate and content view, or a view embedded in another window's view. The window can run
 * modal, as a popup or floating. DestroyCommon tears it down and releases the platform window one
 * turn later. Parent links are kept as associated data on the handle view, and SetThisProperty
 * binds the LWindow to it; the family and control lookups read both back. Control geometry is
 * converted from points to pixels by the backing scale factor.
 */
#include "mac/shell/mac_window.h"

#include <algorithm>
#include <cmath>

#include "library/system/info/screen_geometry.h"
#include "library/system/settings/user_settings.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/cocoa_window_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/notification_center.h"
#include "mac/shell/resizable_events.h"
#include "mac/shell/screen_space.h"
#include "mac/shell/window.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/main_queue.h"
#include "platform/ui/event_monitor.h"
#include "platform/ui/run_toplevels.h"
#include "platform/ui/screens.h"
#include "platform/ui/thread_check.h"

namespace {

// Null until LSetHelpPageOpener sets it; DisplayHelpPage does nothing while it is null.
LHelpPageOpener gHelpPageOpener = nullptr;

// Gives the main screen's backing scale, or 1 when there is no main screen index.
float MainScreenScale() {
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    const int main = LNativeScreens::MainScreenIndex();
    return main >= 0 ? float(screens[size_t(main)].backingScaleFactor) : 1.0f;
}

// Releases a platform window in a later turn, so that a window closed from
// inside one of its own event handlers outlives the handler.
void ReleaseLater(std::shared_ptr<LNativeWindow> window) {
    // An empty pointer posts nothing.
    if (!window) return;
    // The posted task owns this reference and drops it when it runs; the window is freed then only
    // if no other owner remains.
    zephon::runloop::PostToMainThread([held = std::move(window)]() mutable { held.reset(); });
}

}  // namespace

const unsigned char kTabViewItemKey = 0;

void LSetHelpPageOpener(LHelpPageOpener opener) {
    zephon::ui::AssertMainThread();
    gHelpPageOpener = opener;
}

// Hides the panel and keeps it; a tip with no panel is left alone.
void LMacWindow::TrackableTipHide(TrackableTip& tip) {
    zephon::ui::AssertMainThread();
    if (tip.panel) tip.panel->orderOut();
}

// Drops the tip's control reference before ordering the panel out. With no panel the control
// reference is kept.
void LMacWindow::BubbleTipHide(BubbleTip& tip) {
    zephon::ui::AssertMainThread();
    if (!tip.panel) return;
    tip.control.reset();
    tip.panel->orderOut();
}

// The character cell starts at 8 by 17 points, converted to pixels at the main screen's scale: at
// scale 2 it is 16 by 34.
LMacWindow::LMacWindow() {
    zephon::ui::AssertMainThread();
    const float scale = MainScreenScale();
    fCharWidthPixels = 8 * scale;
    fCharHeightPixels = 17 * scale;
}

// Clears the caption and drops the bubble tip's panel.
LMacWindow::~LMacWindow() {
    zephon::ui::AssertMainThread();
    strCaption.clear();
    bubbleTip.panel.reset();
}

// ---- Creation ---------------------------------------------------------------

bool LMacWindow::CreateNonResizableModelessWindow(int w, int h, LNativeView* parentView) {
    // The modeless creators pass true for panel and get an LCocoaPanelImpl; the modal ones pass
    // false and get an LCocoaWindowImpl.
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, 3, true, parentView);
}

bool LMacWindow::CreateResizableModelessWindow(int w, int h, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, 15, true, parentView);
}

bool LMacWindow::CreateNonResizableModalWindow(int w, int h, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, 3, false, parentView);
}

bool LMacWindow::CreateResizableModalWindow(int w, int h, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, 11, false, parentView);
}

// The caller's style mask is used as given, though the dark theme may still add the textured
// background bit.
bool LMacWindow::CreateModalWindow(int w, int h, unsigned long styleMask, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, styleMask, false, parentView);
}

// Style mask 0; the caller chooses between panel and plain window.
bool LMacWindow::CreateBorderlessWindow(int w, int h, bool panel, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    return CreateCocoaWindow(w, h, 0, panel, parentView);
}

// Width and height are in pixels. The window goes on the parent view's screen when it has one,
// else on the main screen. It is sized in points at that screen's scale and centered on the
// screen's visible frame.
bool LMacWindow::CreateCocoaWindow(int width, int height, unsigned long styleMask, bool panel, LNativeView* parentView) {
    zephon::ui::AssertMainThread();
    // A zero size becomes one pixel; no other size is clamped.
    if (width == 0) width = 1;
    if (height == 0) height = 1;
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    int screen = LNativeScreens::MainScreenIndex();
    if (parentView != nullptr && parentView->window() != nullptr) {
        const int parentScreen = parentView->window()->screenIndex();
        if (parentScreen >= 0) screen = parentScreen;
    }
    // With no screen the scale is 1 and the window stays at origin (0, 0).
    double scale = screen >= 0 ? screens[size_t(screen)].backingScaleFactor : 1;
    // A scale of 0 is treated as 1, so the divisions below never divide by zero.
    if (scale == 0) scale = 1;
    const double w = width / scale;
    const double h = height / scale;
    LNativeRect content = LMakeRect(0, 0, w, h);
    if (screen >= 0) {
        const LNativeRect& visible = screens[size_t(screen)].visibleFrame;
        // Example: 800 by 600 pixels at scale 2 is 400 by 300 points. In a visible frame at (0,
        // 25) sized 1440 by 875, the origin is (520, 312.5), which is then aligned to the nearest
        // backing pixel.
        content.origin.x = visible.origin.x + 0.5 * visible.size.width - w / 2;
        content.origin.y = visible.origin.y + 0.5 * visible.size.height - h / 2;
        content = LBackingAlignedRect(content, scale, LAlign::kNearest);
    }
    // Added before the window is made, so the mask it is created with carries the bit.
    if (IsDarkThemeEnabled()) styleMask |= LNativeWindow::kTexturedBackground;
    bPanel = panel;
    if (panel) {
        pCocoaWindow = std::make_shared<LCocoaPanelImpl>(content, styleMask);
    } else {
        pCocoaWindow = std::make_shared<LCocoaWindowImpl>(content, styleMask);
    }
    pCocoaWindow->setEnabled(true);
    // The manager exists before it becomes the delegate, and the delegate is set before the
    // content view is installed.
    pWindowManager = std::make_unique<LMacWindowManager>(pCocoaWindow.get(), this);
    pCocoaWindow->setDelegate(pWindowManager.get());
    auto view = std::make_shared<LCocoaWindowContentView>(LMakeRect(0, 0, content.size.width, content.size.height), this);
    view->setIsParentEmbeddedWindow(false);
    pCocoaWindow->setContentView(view);
    // hWindow, the handle the rest of the class works on, points at the content view, not at the
    // platform window.
    hWindow = view.get();
    // Clears the full-screen primary bit and sets auxiliary, keeping the other collection bits.
    pCocoaWindow->setCollectionBehavior((pCocoaWindow->collectionBehavior() & ~LNativeWindow::kFullScreenPrimary) |
                                        LNativeWindow::kFullScreenAuxiliary);
    // Binds this window to its content view, where GetRealParent and GetControlParent find it.
    SetThisProperty(static_cast<LWindow*>(this));
    // Marks a top-level window: GetRealParent returns this, GetEmbeddedScrollView returns null,
    // and Close treats the window as its own modal owner.
    bRealWindow = true;
    if (parentView != nullptr) {
        // Stores the parent view on the new handle under the parent-handle key, as SetParent does
        // for a parent window.
        LAssociatedData::SetDataDirect(parentView->shared_from_this(), hWindow, &kAssociatedParentWindowHandleKey);
    }
    // The cell measured by the delegate before the window object was bound.
    pWindowManager->updateCharacterSize();
    if (IsDarkThemeEnabled()) {
        pCocoaWindow->setBackgroundRGB(75, 75, 75);
        view->setHasDarkBackground(true);
        // Only titled windows get the caption view.
        if (styleMask & LNativeWindow::kTitled) DarkThemeWindowCaptionViewAdd();
        pCocoaWindow->platform().SetDarkTitleBar(true);
    }
    return true;
}

// Makes no platform window. The new content view goes into the parent's handle, inside a scroll
// view when either scroller is asked for. embeddedView_ keeps the outermost of the two, which
// DestroyCommon later removes.
LNativeView* LMacWindow::CreateEmbeddedWindow(LMacWindow& parent, bool hScroll, bool vScroll) {
    zephon::ui::AssertMainThread();
    bEmbeddedHScroll = hScroll;
    bEmbeddedVScroll = vScroll;
    // Dark only when both the parent and this window have the dark theme.
    const bool dark = parent.IsDarkThemeEnabled() && IsDarkThemeEnabled();
    std::shared_ptr<LCocoaWindowContentView> view;
    if (hScroll || vScroll) {
        auto scroll = std::make_shared<LCustomCocoaScrollView>(LNativeRect{}, -1);
        scroll->setHasHorizontalScroller(hScroll);
        scroll->setHasVerticalScroller(vScroll);
        const LNativeSize size = scroll->contentSize();
        view = std::make_shared<LCocoaWindowContentView>(LMakeRect(0, 0, size.width, size.height), this);
        view->setIsParentEmbeddedWindow(true);
        scroll->setSubView(view);
        // With no parent handle the view is made but added to nothing.
        if (parent.GetWindowHandle() != nullptr) parent.GetWindowHandle()->addSubview(scroll);
        embeddedView_ = scroll;
    } else {
        view = std::make_shared<LCocoaWindowContentView>(LNativeRect{}, this);
        view->setIsParentEmbeddedWindow(true);
        if (parent.GetWindowHandle() != nullptr) parent.GetWindowHandle()->addSubview(view);
        embeddedView_ = view;
    }
    // The handle from now on, so that turning the theme off reaches the
    // window around this one.
    hWindow = view.get();
    if (dark) {
        if (LCustomCocoaScrollView* scroll = GetEmbeddedScrollView()) scroll->enableDarkTheme(true);
        view->setHasDarkBackground(true);
    } else {
        DisableDarkTheme();
    }
    LMacWindow* real = parent.GetRealParent();
    // Registered with the top-level window around the parent; DestroyCommon removes it again.
    if (real != nullptr && real->GetWindowManager() != nullptr) real->GetWindowManager()->addEmbeddedWindow(this);
    return view.get();
}

LCustomCocoaScrollView* LMacWindow::GetEmbeddedScrollView() const {
    zephon::ui::AssertMainThread();
    // Null for top-level windows and for embedded ones made without scrollers.
    if (bRealWindow || !(bEmbeddedHScroll || bEmbeddedVScroll)) return nullptr;
    return dynamic_cast<LCustomCocoaScrollView*>(embeddedView_.get());
}

// ---- Runs -------------------------------------------------------------------

void LMacWindow::InitCommon(LCocoaDialogCenterMode mode, bool show) {
    // Order matters. iCenterMode is reset so InitDialog can set it, and centering happens only if
    // InitDialog left it at 0: mode 1 centers on the parent, mode 2 centers the dialog, any other
    // mode does neither. Layout is allowed only after controls are enabled. Then the first key
    // view is selected, and the window is shown last if still hidden.
    zephon::ui::AssertMainThread();
    iCenterMode = 0;
    if (pCocoaWindow) {
        pCocoaWindow->setCollectionBehavior(pCocoaWindow->collectionBehavior() | LNativeWindow::kMoveToActiveSpace);
        pCocoaWindow->setCollectionBehavior(pCocoaWindow->collectionBehavior() | LNativeWindow::kManaged);
    }
    InitDialog();
    PostCommand(kCmdReady);
    if (iCenterMode == 0) {
        if (mode == 1) CenterToParent();
        if (mode == 2) CenterDialog();
    }
    EnableControls();
    bReadyToCallLayoutControls = true;
    if (pWindowManager) pWindowManager->relayoutControls();
    if (pCocoaWindow) pCocoaWindow->selectNextKeyView();
    if (!IsWindowVisible()) ShowWindow(show);
}

// Returns true only when the run ended with kCmdOk. A window closing or gone before the run
// returns false without running.
bool LMacWindow::RunModal(LWindow* parent, LCocoaDialogCenterMode mode) {
    zephon::ui::AssertMainThread();
    SetParent(parent);
    SetModal();
    InitCommon(mode, true);
    LNativeWindow* parentWindow = parent != nullptr ? parent->GetPlatformWindow() : nullptr;
    if (parent != nullptr) {
        // A parent that is disabled or hidden is shown first, and the dialog is attached to it as
        // a child window for the run.
        if (!parent->IsWindowEnabled() || !parent->IsWindowVisible()) parent->ShowWindow(true);
        if (parentWindow != nullptr && pCocoaWindow) parentWindow->addChildWindow(pCocoaWindow.get());
    }
    if (pWindowManager) pWindowManager->setCloseWindowByEsc(true);
    int code = kCmdCancel;
    // A local reference keeps the platform window alive through the run even if pCocoaWindow is
    // reset meanwhile.
    const std::shared_ptr<LNativeWindow> window = pCocoaWindow;
    if (!IsClosingOrGone() && window) {
        bInModalRun = true;
        // The menu bar stays disabled for the whole run; the one disabled
        // is the one enabled again, whatever is installed meanwhile.
        LNativeMainMenu* menu = LNativeApplication::Shared().mainMenu();
        if (menu != nullptr) menu->DisableMenus();
        // Blocks in nested turns until Close calls stopModalWithCode; that code becomes the
        // result.
        code = LNativeApplication::Shared().runModalForWindow(window.get());
        if (menu != nullptr) menu->EnableMenus();
    }
    // The child link is undone before DestroyCommon releases the window.
    if (parentWindow != nullptr && window) parentWindow->removeChildWindow(window.get());
    DestroyCommon();
    return code == kCmdOk;
}

bool LMacWindow::RunPopup(LWindow* parent, LCocoaDialogCenterMode) {
    zephon::ui::AssertMainThread();
    SetParent(parent);
    SetModal();
    InitCommon(0, true);
    // A popup closed during its setup returns false. Any later end, an outside press included,
    // returns true.
    if (IsClosingOrGone()) return false;
    SetWindowTop(hWindow);
    // Until the popup closes, or a left press lands on another window, which
    // ends the popup and is not delivered. Windows of the popup's own run
    // (a dialog opened by one of its commands, a menu of one of its
    // controls) take their presses and keys. The popup is shown without the
    // keyboard, which stays with the window below: the keys typed there are
    // the popup's (Escape closes it).
    const std::shared_ptr<LNativeWindow> popup = pCocoaWindow;
    // The mark is taken once the popup is set up, so toplevels created after this count as part of
    // its run.
    const uint64_t mark = zephon::ui::MarkToplevels();
    bool pressedOutside = false;
    // The monitor captures locals by reference, so it is removed before they go out of scope.
    // Returning true drops the event.
    const int monitor = zephon::ui::AddEventMonitor([&](const zephon::ui::Event& event) {
        const bool key = event.type == zephon::ui::EventType::kKeyDown || event.type == zephon::ui::EventType::kKeyUp;
        if (event.type != zephon::ui::EventType::kLeftMouseDown && !key) return false;
        if (LNativeApplication::EventBelongsToRun(event, mark, popup.get())) return false;
        if (key) {
            popup->takeKey(event);
            return true;
        }
        pressedOutside = true;
        return true;
    });
    while (IsWindowValid() && !pressedOutside) zephon::runloop::MainLoop::Iterate(true);
    zephon::ui::RemoveEventMonitor(monitor);
    DestroyCommon();
    return true;
}

bool LMacWindow::RunFloating(LWindow* parent, LCocoaDialogCenterMode mode, bool show) {
    zephon::ui::AssertMainThread();
    SetParent(parent);
    SetFloating();
    InitCommon(mode, show);
    // The window is attached as a child only to a modal parent or to one that is not the
    // application's main window.
    if (parent != nullptr && pCocoaWindow && parent->GetPlatformWindow() != nullptr &&
        (parent->IsModal() || parent->GetPlatformWindow() != LNativeApplication::Shared().mainWindow())) {
        parent->GetPlatformWindow()->addChildWindow(pCocoaWindow.get());
    }
    if (pWindowManager) pWindowManager->setCloseWindowByEsc(true);
    // False when the window was closed or gone during setup.
    return !IsClosingOrGone();
}

void LMacWindow::SetModal() {
    zephon::ui::AssertMainThread();
    // IsModal compares the window's level with this same level, so only windows at this level
    // count as modal.
    if (pCocoaWindow) pCocoaWindow->setLevel(LNativeWindow::LevelForKey(10));
}

void LMacWindow::SetModeless() {
    zephon::ui::AssertMainThread();
    if (!pCocoaWindow) return;
    pCocoaWindow->setLevel(LNativeWindow::LevelForKey(4));
    // Modeless windows do not hide when the application is deactivated.
    pCocoaWindow->setHidesOnDeactivate(false);
}

void LMacWindow::SetFloating() {
    zephon::ui::AssertMainThread();
    // Only panels float; for a plain window this does nothing.
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(pCocoaWindow.get());
    if (panel == nullptr) return;
    panel->setFloatingPanel(true);
    panel->setHidesOnDeactivate(false);
}

bool LMacWindow::IsModal() const {
    zephon::ui::AssertMainThread();
    return pCocoaWindow && pCocoaWindow->level() == LNativeWindow::LevelForKey(10);
}

void LMacWindow::Close(int code) {
    zephon::ui::AssertMainThread();
    // bClosing is set first so IsClosingOrGone sees the close. An embedded window's modal run
    // belongs to its top-level window. Outside a run the window is torn down at once. Inside a
    // run, the run is stopped with the code, and RunModal tears the window down after
    // runModalForWindow returns.
    bClosing = true;
    LMacWindow* modalOwner = bRealWindow ? this : GetRealParent();
    if (modalOwner == nullptr) modalOwner = this;
    if (!modalOwner->bInModalRun) {
        DestroyCommon();
        return;
    }
    LNativeApplication::Shared().stopModalWithCode(code);
    bInModalRun = false;
    modalOwner->bInModalRun = false;
}

void LMacWindow::DestroyCommon() {
    // Can run twice: once hWindow is null and the manager and platform window are gone, a second
    // call only clears fields. The parent is read before SetParent(nullptr) erases the link, so it
    // can be enabled at the end.
    zephon::ui::AssertMainThread();
    bReadyToCallLayoutControls = false;
    LWindow* parent = nullptr;
    if (hWindow != nullptr) {
        // Focus and capture are dropped before the dialog and its controls are destroyed.
        if (pCocoaWindow) pCocoaWindow->makeFirstResponder(nullptr);
        if (IsCaptured()) ReleaseCapture();
        DestroyDialog();
        LNotificationCenter::Default().post(kLMacWindowDestroyNotification, hWindow);
        DestroyPaintControls(hWindow);
        HandlersUninstallAll();
        auto* panel = dynamic_cast<LCocoaPanelImpl*>(pCocoaWindow.get());
        // A panel that does not close on losing focus hands the front back to its parent panel.
        if (panel != nullptr && !panel->isAutoCloseOnFocusLost()) {
            auto* parentPanel = dynamic_cast<LCocoaPanelImpl*>(panel->parentWindow());
            if (parentPanel != nullptr) parentPanel->makeKeyAndOrderFront();
        }
        parent = GetParent();
    }
    DeletePendingChildWindows();
    SetThisProperty(nullptr);
    SetParent(nullptr);
    if (pWindowManager) {
        pWindowManager->closeWindow();
        pWindowManager.reset();
    }
    // The delegate is cleared after the manager is gone, and the window itself is freed only in a
    // later turn, so a close from one of its own handlers returns into a live window.
    if (pCocoaWindow) pCocoaWindow->setDelegate(nullptr);
    ReleaseLater(std::move(pCocoaWindow));
    if (embeddedView_) {
        // The window around, while this one still lies in it, stops handing
        // it the character cell.
        LMacWindow* real = GetRealParent();
        // GetRealParent reads hWindow's window, so this must come before the view is removed and
        // before hWindow is cleared.
        if (real != nullptr && real != this && real->GetWindowManager() != nullptr) {
            real->GetWindowManager()->removeEmbeddedWindow(this);
        }
        embeddedView_->removeFromSuperview();
        embeddedView_.reset();
    }
    hWindow = nullptr;
    pCaptionView = false;
    bClosing = false;
    // A parent that became invalid meanwhile is not touched.
    if (parent != nullptr && parent->IsWindowValid()) parent->EnableWindow();
}

void LMacWindow::DestroyPaintControls(LNativeView* view) {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return;
    // Walks a copy of the subviews, so the loop does not depend on the live list while controls
    // are destroyed.
    for (const auto& child : std::vector<std::shared_ptr<LNativeView>>(view->subviews())) {
        // A tab view's pages are walked instead of its own subviews. Descendants are handled
        // before each child, depth first.
        const std::vector<LNativeView*> pages = child->tabItemViews();
        if (!pages.empty()) {
            for (LNativeView* page : pages) DestroyPaintControls(page);
        } else {
            DestroyPaintControls(child.get());
        }
        if (child->isBoundPaintControlView()) child->destroyPaintControl();
    }
}

void LMacWindow::HandlersUninstallAll() {
    zephon::ui::AssertMainThread();
    // Only clears the device notification fields; nothing is unregistered here.
    pDeviceNotifyPort = nullptr;
    iterDeviceAdded = 0;
    iterDeviceRemoved = 0;
}

// ---- Family -----------------------------------------------------------------

void LMacWindow::SetParent(LWindow* parent) {
    // Does nothing without a handle. The LWindow pointer is stored as a number, and the parent
    // handle as a shared reference, or null when the parent has no handle.
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return;
    LAssociatedData::SetData(reinterpret_cast<uint64_t>(parent), hWindow, &kAssociatedParentLWindowKey);
    if (parent == nullptr || parent->GetWindowHandle() == nullptr) {
        LAssociatedData::SetDataDirect(nullptr, hWindow, &kAssociatedParentWindowHandleKey);
        return;
    }
    LAssociatedData::SetDataDirect(parent->GetWindowHandle()->shared_from_this(), hWindow,
                                   &kAssociatedParentWindowHandleKey);
}

LWindow* LMacWindow::GetParent() const {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // Gives the pointer SetParent stored, or null.
    return reinterpret_cast<LWindow*>(LAssociatedData::GetDataForObject(hWindow, &kAssociatedParentLWindowKey));
}

LMacWindow* LMacWindow::GetRealParent() const {
    zephon::ui::AssertMainThread();
    if (hWindow == nullptr) return nullptr;
    // For an embedded window, gives the LWindow bound to the content view of the platform window
    // its handle lies in; null when the handle is in no window.
    if (bRealWindow) return const_cast<LMacWindow*>(this);
    LNativeWindow* window = hWindow->window();
    return window != nullptr ? GetThisProperty(window->contentView()) : nullptr;
}

LNativeView* LMacWindow::GetRealWindowHandle() const {
    zephon::ui::AssertMainThread();
    // For an embedded window, gives the content view of the platform window around it.
    if (bRealWindow || hWindow == nullptr) return hWindow;
    LNativeWindow* window = hWindow->window();
    return window != nullptr ? window->contentView() : nullptr;
}

LNativeWindow* LMacWindow::GetCocoaWindow(LNativeView* view) {
    zephon::ui::AssertMainThread();
    return view != nullptr ? view->window() : nullptr;
}

void LMacWindow::UpdateScrollEmbeddedWindow() {
    zephon::ui::AssertMainThread();
    if (!IsEmbeddedWindow()) return;
    // Only embedded windows get the zero scroll, and only along axes that have a scroller.
    if (bEmbeddedHScroll) EvScrollX(0);
    if (bEmbeddedVScroll) EvScrollY(0);
}

void LMacWindow::DisplayHelpPage(const char* page) {
    zephon::ui::AssertMainThread();
    // Passes the window handle, which is null once the window is destroyed.
    if (gHelpPageOpener != nullptr) gHelpPageOpener(hWindow, page);
}

void LMacWindow::Command(int id, int) {
    zephon::ui::AssertMainThread();
    switch (id) {
        // The focus is taken off any control before CmOk runs, and the window closes only when
        // CmOk agrees; CmCancel decides Cancel the same way.
        case kCmdOk:
            if (GetCocoaWindow(hWindow) != nullptr) GetCocoaWindow(hWindow)->makeFirstResponder(nullptr);
            if (CmOk()) CloseOk();
            break;
        case kCmdCancel:
            if (CmCancel()) CloseCancel();
            break;
        case kCmdHelp:
            CmHelp();
            // Help returns at once and skips the refresh of controls.
            return;
        case kCmdReady:
            EvWindowReady();
            break;
        case kCmdToggleToolbar:
            if (pCocoaWindow && pCocoaWindow->toolbarView() != nullptr) {
                pCocoaWindow->setToolbarVisible(!pCocoaWindow->isToolbarVisible());
            }
            break;
        default:
            break;
    }
    // Ok or Cancel may have closed the window, so controls are enabled only for a valid, visible
    // one.
    if (IsWindowValid() && IsWindowVisible()) EnableControls();
}

// ---- Controls by id ---------------------------------------------------------

LNativeView* LMacWindow::GetControlHandle(int id) const {
    zephon::ui::AssertMainThread();
    return GetControlHandle(hWindow, id);
}

LNativeView* LMacWindow::GetControlHandle(LNativeView* parent, int id) {
    zephon::ui::AssertMainThread();
    // With duplicate tags the first in that order wins; a null parent gives null.
    if (parent == nullptr) return nullptr;
    // The direct subviews in order; a group's or up/down input's own direct
    // subviews come before the next one. Nothing deeper is searched.
    for (const auto& child : parent->subviews()) {
        if (child->tag() == id) return child.get();
        if (!child->isControlContainer()) continue;
        for (const auto& inner : child->subviews()) {
            if (inner->tag() == id) return inner.get();
        }
    }
    return nullptr;
}

LWindow* LMacWindow::GetControlParent(LNativeView* view) {
    zephon::ui::AssertMainThread();
    // Starts at the superview, so a view that is itself bound to a window is skipped; the nearest
    // bound ancestor wins.
    for (LNativeView* v = view != nullptr ? view->superview() : nullptr; v != nullptr; v = v->superview()) {
        if (LWindow* window = GetThisProperty(v)) return window;
    }
    return nullptr;
}

bool LMacWindow::GetControlPixels(int id, int& x, int& y, int& width, int& height) const {
    zephon::ui::AssertMainThread();
    // All four are 0 when no control has the id.
    x = y = width = height = 0;
    LNativeView* view = GetControlHandle(id);
    if (view == nullptr) return false;
    _GetControlPositionPixels(view, x, y);
    _GetControlSizePixels(view, width, height);
    return true;
}

void LMacWindow::_GetControlSizePixels(LNativeView* view, int& width, int& height) const {
    zephon::ui::AssertMainThread();
    width = height = 0;
    if (view == nullptr) return;
    const double scale = GetBackingScaleFactor();
    // Truncated toward zero: 100.6 points at scale 1.5 is 150.9, so 150.
    width = int(view->bounds().size.width * scale);
    height = int(view->bounds().size.height * scale);
}

void LMacWindow::_GetControlPositionMac(LNativeView* view, int& x, int& y) const {
    zephon::ui::AssertMainThread();
    x = y = 0;
    if (view == nullptr) return;
    // Every view is flipped: the origin is the top-left corner.
    LNativePoint p{view->frame().origin.x, view->frame().origin.y};
    // Frame origins are summed up to hWindow but not including it; a view outside hWindow sums up
    // to its topmost view.
    for (LNativeView* v = view->superview(); v != nullptr && v != hWindow; v = v->superview()) {
        p.x += v->frame().origin.x;
        p.y += v->frame().origin.y;
    }
    const double scale = GetBackingScaleFactor();
    // Rounded half up: a parked control's -300 points stay -300 pixels,
    // where rounding toward zero would give -299.
    x = int(std::floor(p.x * scale + 0.5));
    y = int(std::floor(p.y * scale + 0.5));
}

void LMacWindow::_GetControlPositionPixels(LNativeView* view, int& x, int& y) const {
    zephon::ui::AssertMainThread();
    _GetControlPositionMac(view, x, y);
    // The toolbar height is added only for a found view; a null view stays at (0, 0).
    if (view != nullptr) y += GetToolbarHeightPixels();
}
