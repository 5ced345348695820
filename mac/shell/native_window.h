#pragma once
// LNativeWindow stands for the window system's window (NSWindow* in the
// Parts): a toplevel of the toolkit with its content view, its delegate, its
// level and its children. Frames are in the Parts' global space (points,
// bottom-left corner of the primary screen at 0, 0); the toolkit's top-left
// root space is converted at this line. LCocoaWindowImpl and LCocoaPanelImpl
// derive from it. Main thread only.
//
// The frame holds, below the title bar, an optional menu bar, an optional
// toolbar, the content view and an optional bottom bar (status or info
// bar). As on the Parts' platform the toolbar lies between the title bar
// and the content view inside the content rectangle; the menu bar and the
// bottom bar lie outside it, like the title bar. Showing or hiding a bar
// keeps the content view's size and changes the frame.

#include <memory>
#include <string>
#include <vector>

#include "library/system/cf/associated_data.h"
#include "mac/shell/native_geometry.h"
#include "mac/shell/native_view.h"
#include "platform/ui/window.h"

class LMacWindowManager;

class LNativeWindow : public LAssociatedObject,
                      public std::enable_shared_from_this<LNativeWindow>,
                      public zephon::ui::WindowEvents {
public:
    // Style mask bits.
    static constexpr unsigned long kTitled = 1;
    static constexpr unsigned long kClosable = 2;
    static constexpr unsigned long kMiniaturizable = 4;
    static constexpr unsigned long kResizable = 8;
    static constexpr unsigned long kTexturedBackground = 0x100;
    static constexpr unsigned long kFullScreen = 1ul << 14;
    // Window levels by their keys: normal (4), floating (5), modal panel (10),
    // pop-up menu (11).
    static constexpr int kNormalLevel = 0;
    static constexpr int kFloatingLevel = 3;
    static constexpr int kModalPanelLevel = 8;
    static constexpr int kPopUpMenuLevel = 101;
    static int LevelForKey(int key);
    // Collection behaviour bits.
    static constexpr unsigned long kMoveToActiveSpace = 2;
    static constexpr unsigned long kManaged = 4;
    static constexpr unsigned long kFullScreenPrimary = 0x80;
    static constexpr unsigned long kFullScreenAuxiliary = 0x100;

    LNativeWindow(const LNativeRect& contentRect, unsigned long styleMask, bool panel);
    ~LNativeWindow() override;

    static LNativeWindow* FromPlatform(const zephon::ui::Window* window);
    zephon::ui::Window& platform() const { return *platform_; }
    bool isPanel() const { return panel_; }

    unsigned long styleMask() const { return styleMask_; }
    void setStyleMask(unsigned long mask);

    LNativeView* contentView() const { return contentView_.get(); }
    void setContentView(const std::shared_ptr<LNativeView>& view);

    LMacWindowManager* delegate() const { return delegate_; }
    void setDelegate(LMacWindowManager* delegate) { delegate_ = delegate; }

    // Frame in the global space, title bar included.
    LNativeRect frame() const;
    void setFrame(const LNativeRect& frame, bool display);
    void setFrameOrigin(LNativePoint origin);
    // The content of a frame for a style (the title bar taken off a titled one).
    static LNativeRect contentRectForFrameRect(const LNativeRect& frame, unsigned long style);
    static LNativeRect frameRectForContentRect(const LNativeRect& content, unsigned long style);
    // The same for this window: its title bar, menu bar and bottom bar taken
    // off; the toolbar stays inside.
    LNativeRect contentRectForFrame(const LNativeRect& frame) const;
    double titleBarHeight() const { return platform_->OwnTitleBarHeight(); }
    // The content view's size in points: the content rectangle less the toolbar.
    LNativeSize contentViewSize() const;

    // The bars of the frame; a view set here belongs to the window until
    // it is replaced (null: none).
    void setMenuBarView(const std::shared_ptr<LNativeView>& view) { setBarView(zephon::ui::Bar::kMenu, view); }
    LNativeView* menuBarView() const { return bars_[int(zephon::ui::Bar::kMenu)].get(); }
    void setToolbarView(const std::shared_ptr<LNativeView>& view) { setBarView(zephon::ui::Bar::kToolbar, view); }
    LNativeView* toolbarView() const { return bars_[int(zephon::ui::Bar::kToolbar)].get(); }
    void setBottomBarView(const std::shared_ptr<LNativeView>& view) { setBarView(zephon::ui::Bar::kBottom, view); }
    LNativeView* bottomBarView() const { return bars_[int(zephon::ui::Bar::kBottom)].get(); }
    // The toolbar shown or hidden (NSToolbar's visible); its height in
    // points, 0 without a visible one.
    bool isToolbarVisible() const { return platform_->IsBarVisible(zephon::ui::Bar::kToolbar); }
    void setToolbarVisible(bool visible) { platform_->SetBarVisible(zephon::ui::Bar::kToolbar, visible); }
    double toolbarHeight() const { return platform_->BarHeight(zephon::ui::Bar::kToolbar); }
    // The visible toolbar brings its items up to date.
    void validateToolbarItems();

    // The screen showing most of the window, -1 for none; its scale.
    int screenIndex() const;
    double backingScaleFactor() const;

    int level() const { return level_; }
    void setLevel(int level);
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool hides) { hidesOnDeactivate_ = hides; }
    unsigned long collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(unsigned long behavior) { collectionBehavior_ = behavior; }
    void setMovableByWindowBackground(bool) {}

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    bool isVisible() const;
    void orderOut();
    void orderFront();
    void makeKeyAndOrderFront();
    bool isKeyWindow() const;
    bool isMainWindow() const;
    bool isMiniaturized() const { return platform_->IsIconified(); }
    void miniaturize() { platform_->Iconify(); }
    void deminiaturize() { platform_->Deiconify(); }
    bool isZoomed() const { return platform_->IsMaximized(); }
    void zoom();
    void toggleFullScreen();
    // Whether the window system has said if the window can be seen, and
    // whether it can (shown and not wholly covered).
    bool hasOcclusionState() const { return platform_->HasOcclusionState(); }
    bool occlusionStateVisible() const { return isVisible() && platform_->IsUnobscured(); }

    LNativeView* firstResponder() const;
    bool makeFirstResponder(LNativeView* view);
    void endEditingFor(LNativeView*) { platform_->ClearFocus(); }
    bool firstResponderResignDone() const { return firstResponderResignDone_; }
    void setFirstResponderResignDone(bool done) { firstResponderResignDone_ = done; }
    void selectNextKeyView();

    void addChildWindow(LNativeWindow* child);
    void removeChildWindow(LNativeWindow* child);
    const std::vector<LNativeWindow*>& childWindows() const { return children_; }
    LNativeWindow* parentWindow() const { return parent_; }

    std::string title() const { return platform_->Title(); }
    void setTitle(const std::string& title) { platform_->SetTitle(title); }
    void setMinSize(LNativeSize size);
    // The colour behind the content view; a negative red: the theme's.
    void setBackgroundRGB(int red, int green, int blue);
    int backgroundRed() const { return background_[0]; }
    // Closes the window: hidden, out of every list; the object stays until released.
    void close();
    bool isClosed() const { return closed_; }
    // The frame before the latest change of the frame: during a resize's
    // notifications, the frame the resize started from.
    LNativeRect previousFrame() const { return previousFrame_; }
    // As a click on the close button: the delegate decides.
    void performClose() { OnCloseRequest(); }

    // The window system's own rule: a window with a title bar or a resize
    // frame may become key; one without either may not.
    bool platformCanBecomeKey() const { return (styleMask_ & (kTitled | kResizable)) != 0; }
    virtual bool canBecomeKeyWindow() const { return platformCanBecomeKey(); }
    virtual bool canBecomeMainWindow() const { return platformCanBecomeKey(); }
    // Shortcuts, before the focused control sees the key.
    virtual bool performKeyEquivalent(const LNativeEvent& event);
    // Keys no control took.
    virtual bool keyDown(const LNativeEvent& event);
    virtual bool keyUp(const LNativeEvent& event);
    // A key typed into another window, taken as if typed here: shortcuts,
    // then the focused view and the window. For a popup, which never takes
    // the keyboard itself.
    bool takeKey(const LNativeEvent& event) { return OnKeyEquivalent(event) || OnKey(event); }
    virtual bool isOpaque() const { return true; }

protected:
    // zephon::ui::WindowEvents
    void OnCloseRequest() override;
    void OnActiveChanged(bool active) override;
    bool OnKeyEquivalent(const zephon::ui::Event& event) override;
    bool OnKey(const zephon::ui::Event& event) override;
    void OnStateChanged() override;
    void OnFrameChanged() override;
    void OnScaleChanged(int oldScale, int newScale) override;
    void OnOcclusionChanged() override;
    void OnFocusChanged() override;

    // The delegate's keyDown: (the space of a key equivalent); nothing answers it.
    bool passSpaceToDelegate(const LNativeEvent& event);

private:
    void setBarView(zephon::ui::Bar bar, const std::shared_ptr<LNativeView>& view);

    std::unique_ptr<zephon::ui::Window> platform_;
    std::shared_ptr<LNativeView> contentView_;
    std::shared_ptr<LNativeView> bars_[3];
    // The text control that edits with a field editor now.
    std::weak_ptr<LNativeView> editing_;
    LMacWindowManager* delegate_ = nullptr;
    LNativeWindow* parent_ = nullptr;
    std::vector<LNativeWindow*> children_;
    unsigned long styleMask_ = 0;
    unsigned long collectionBehavior_ = 0;
    int level_ = kNormalLevel;
    bool panel_ = false;
    bool enabled_ = true;
    bool hidesOnDeactivate_ = false;
    bool firstResponderResignDone_ = false;
    bool closed_ = false;
    bool wasIconified_ = false;
    bool wasFullscreen_ = false;
    LNativeSize lastSize_;
    // The frame as it stood before the latest change, and after it.
    LNativeRect previousFrame_{};
    LNativeRect lastFrame_{};
    int background_[3] = {-1, -1, -1};
};
