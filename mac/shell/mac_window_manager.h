#pragma once
// LMacWindowManager: the controller and delegate of every toplevel platform
// window. It turns the window system's notifications into the window's
// events, measures the character cell, handles the close button, Escape,
// resizing and full-screen transitions. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "mac/shell/native_geometry.h"
#include "mac/shell/native_view.h"

class LMacWindow;
class LNativeFieldEditor;
class LNativeWindow;
class LResizableEvents;

class LMacWindowManager {
public:
    LMacWindowManager(LNativeWindow* window, LMacWindow* llibWindow);
    ~LMacWindowManager();
    LMacWindowManager(const LMacWindowManager&) = delete;
    LMacWindowManager& operator=(const LMacWindowManager&) = delete;

    LNativeWindow* window() const { return window_; }
    LMacWindow* llibWindow() const { return pWindow; }
    LResizableEvents* resizableHandler() const { return pResizableHandler; }
    void setResizableHandler(LResizableEvents* handler) { pResizableHandler = handler; }
    bool closeWindowByEsc() const { return closeWindowByEsc_; }
    void setCloseWindowByEsc(bool close) { closeWindowByEsc_ = close; }

    // Shows the window in front and makes it key when it may become key.
    void showWindow();
    void closeWindow();
    void relayoutControls();
    void addEmbeddedWindow(LMacWindow* window);
    void removeEmbeddedWindow(LMacWindow* window);
    void updateCharacterSize();
    float charWidthPoints() const { return fCharWidthPoints; }
    float charHeightPoints() const { return fCharHeightPoints; }
    float charWidthPixels() const { return fCharWidthPixels; }
    float charHeightPixels() const { return fCharHeightPixels; }
    void handleAppActivation(int id);
    void handleAppDeactivation(int id);

    // The cancel action (Escape that no control took).
    bool cancel(const LNativeEvent* event);
    // A key the window passes on (a plain space): nothing answers it.
    bool keyDown(const LNativeEvent&) { return true; }

    // Full screen.
    bool isWindowInFullScreen() const;
    bool isWindowTogglingFullScreen() const { return bTogglingFullScreenOut; }
    void hideWindowOnExitingFullScreen() { bHideOnExitingFromFullScreen = true; }
    void closeWindowOnExitingFullScreen() { bCloseOnExitingFromFullScreen = true; }
    void redrawWindowOnExitingFullScreen() { bRedrawOnExitingFromFullScreen = true; }
    void setWindowFrameOnExitingFullScreen(const LNativeRect& frame) { rcFrameAfterFullScreenExiting = frame; }
    static int windowWillUseFullScreenPresentationOptions() { return 1030; }
    void notifySubviewsOfView(LNativeView* view, const char* notification);

    // The window's notifications.
    void windowDidBecomeKey();
    void windowDidResignKey();
    bool windowShouldClose();
    void windowWillClose();
    void windowWillMiniaturize();
    void windowDidDeminiaturize();
    bool windowShouldZoom(const LNativeRect& frame);
    void windowWillResize();
    void windowDidResize();
    void windowDidChangeBackingProperties(double oldScale);
    void windowDidChangeOcclusionState();
    void windowWillEnterFullScreen();
    void windowDidEnterFullScreen();
    void windowWillExitFullScreen();
    void windowDidExitFullScreen();
    // The editor a text control edits with while it has the focus, made
    // once and kept on the control; null for a control that has none
    // (windowWillReturnFieldEditor:toObject:).
    LNativeFieldEditor* windowWillReturnFieldEditor(LNativeView* object);

private:
    // Runs work in a later turn of the main loop while this delegate lives.
    void Later(std::function<void(LMacWindowManager&)> work);

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    LNativeWindow* window_;
    LMacWindow* pWindow;
    std::vector<LMacWindow*> arrEmbeddedWindows;
    LNativeRect rcFrameAfterFullScreenExiting{};
    LResizableEvents* pResizableHandler = nullptr;
    float fCharWidthPoints = 0;
    float fCharHeightPoints = 0;
    float fCharWidthPixels = 0;
    float fCharHeightPixels = 0;
    LNativeRect rcPreviousFrame{};
    bool bTogglingFullScreenOut = false;
    bool bCloseOnExitingFromFullScreen = false;
    bool bHideOnExitingFromFullScreen = false;
    bool bRedrawOnExitingFromFullScreen = false;
    bool closeWindowByEsc_ = false;
    int activateCommand_ = 0;
    int deactivateCommand_ = 0;
    int activationTokens_[2] = {0, 0};
};

