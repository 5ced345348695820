#pragma once
// LCocoaWindow: the handle part of every window. It knows the window's
// content view (the window handle), routes commands and inter-window
// messages to it and keeps the child windows to delete later.

#include "library/foundation/list.h"
#include "mac/shell/delete_child_safe.h"
#include "mac/shell/native_view.h"

class LWindow;

constexpr int kCmdOk = 0x6F6B2020;      // 'ok  '
constexpr int kCmdCancel = 0x6E6F7421;  // 'not!'
constexpr int kCmdHelp = 0x61686C70;    // 'ahlp'
constexpr int kCmdReady = 0x77726479;   // 'wrdy'
constexpr int kCmdToggleToolbar = 9500;

class LCocoaWindow {
public:
    LCocoaWindow() = default;
    // Not virtual: a window is destroyed through its most derived type.
    ~LCocoaWindow();
    LCocoaWindow(const LCocoaWindow&) = delete;
    LCocoaWindow& operator=(const LCocoaWindow&) = delete;

    virtual void InitDialog() {}
    virtual void EvWindowReady() {}
    virtual void DestroyDialog() {}
    virtual bool CmOk() { return true; }
    virtual bool CmCancel() { return true; }
    virtual void EnableControls() {}
    virtual void Close(int) {}
    virtual void Close() { CloseCancel(); }
    virtual void OnWindowHandleSet() {}

    LNativeView* GetWindowHandle() const { return hWindow; }
    bool IsWindowValid() const;
    bool IsOpen() const { return IsWindowValid(); }

    bool SendCommand(int id);
    bool PostCommand(int id);
    bool PostParentCommand(int id);
    bool PostWindowMessage(int id) { return PostCommand(id); }
    bool SendInterWinMessage(int id, long a, long b);
    static bool SendInterWinMessage(LNativeView* handle, int id, long a, long b);

    static LNativeView* GetParentHandle(LNativeView* view);
    LNativeView* GetParentHandle() const { return GetParentHandle(hWindow); }
    static LWindow* GetThisProperty(LNativeView* view);
    void SetThisProperty(LWindow* window);

    void CloseOk() { Close(kCmdOk); }
    void CloseCancel() { Close(kCmdCancel); }
    void CloseSoon() { PostWindowMessage(kCmdCancel); }
    void CloseSoonCancel() { PostWindowMessage(kCmdCancel); }

    // Runs the main loop until the window is no longer valid or ms have passed.
    bool Wait(unsigned ms);

    template <class T>
    void DeleteChildWindowSafe(T* child) {
        listDeleteChildSafe.AddBottom(new LWindowDeleteChildSafeListItemTemplate<T>(child));
    }
    void DeletePendingChildWindows() { listDeleteChildSafe.Clear(); }

protected:
    LNativeView* hWindow = nullptr;
    bool bClosing = false;
    LList<LWindowDeleteChildSafeListItemBase> listDeleteChildSafe;
};

extern const unsigned char kAssociatedLWindowKey;
extern const unsigned char kAssociatedParentLWindowKey;
extern const unsigned char kAssociatedParentWindowHandleKey;
