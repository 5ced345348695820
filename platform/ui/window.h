#pragma once
// A toplevel GtkWindow. A titled window gets a title bar drawn by GTK (a
// header bar) with its close, minimise and maximise buttons as the style
// asks, so windows look and measure the same with or without a window
// manager. A window without a title has no decorations at all.
//
// Below the title bar the window is a vertical box: a menu bar, a toolbar,
// the content and a bottom bar (status or info bar), each bar present only
// when one is set and shown. The frame is all of them together. Setting,
// showing or hiding a bar grows or shrinks the window by the bar's height,
// so the content keeps its size.

#include <functional>
#include <string>

#include "platform/ui/events.h"
#include "platform/ui/geometry.h"

namespace zephon::ui {

class Widget;

enum class Bar { kMenu, kToolbar, kBottom };

struct WindowStyle {
    bool titled = false;
    bool closable = false;
    bool miniaturizable = false;
    bool resizable = false;
    bool utility = false;  // a panel: a dialog to the window manager
};

// What the owner of a window is told; key handlers answer true when handled.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    // The close button (or the window manager's close).
    virtual void OnCloseRequest() = 0;
    virtual void OnActiveChanged(bool active) = 0;
    // Before GTK offers the key to the focused widget (shortcuts)...
    virtual bool OnKeyEquivalent(const Event& event) = 0;
    // ... and after, when neither the focused widget nor GTK took it.
    virtual bool OnKey(const Event& event) = 0;
    virtual void OnStateChanged() = 0;  // minimised, maximised, full screen
    virtual void OnFrameChanged() = 0;
    virtual void OnScaleChanged(int oldScale, int newScale) = 0;
    // The window was covered up or uncovered (see Window::IsUnobscured).
    virtual void OnOcclusionChanged() {}
    // Another widget of the window has the keyboard focus now (or none).
    virtual void OnFocusChanged() {}
};

class Window {
public:
    explicit Window(const WindowStyle& style);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static Window* FromNative(void* gtkWindow);
    void* native() const { return window_; }
    const WindowStyle& style() const { return style_; }

    void SetSink(WindowEvents* sink) { sink_ = sink; }
    WindowEvents* sink() const { return sink_; }

    // The content fills what the bars leave.
    void SetContent(Widget& content);
    void ClearContent();

    // The bar's widget (null: none); the window takes no ownership.
    void SetBar(Bar bar, Widget* widget);
    Widget* BarWidget(Bar bar) const;
    void SetBarVisible(Bar bar, bool visible);
    bool IsBarVisible(Bar bar) const;
    // The height of a bar that is set and shown, in points; else 0.
    double BarHeight(Bar bar) const;
    // Above and below the content area outside the client's reach: the
    // title bar, the menu bar and the bottom bar. The toolbar belongs to
    // the client area, as it does in the Parts' windows.
    double NonClientHeight() const;

    void Show(bool activate);
    void Hide();
    bool IsVisible() const;
    bool IsActive() const;
    // The X server has said whether the window is covered; until then false.
    bool HasOcclusionState() const { return occlusionKnown_; }
    // Some part of it can be seen (the last report of the X server).
    bool IsUnobscured() const { return unobscured_; }
    void Present();

    // The frame in the root space, title bar included.
    Rect Frame() const;
    void SetFrame(const Rect& frame);
    void SetFrameOrigin(Point origin);
    // The height of the title bar of a titled window, also before it is shown.
    static double TitleBarHeight();
    double OwnTitleBarHeight() const;
    int ScaleFactor() const;

    void SetTitle(const std::string& title);
    std::string Title() const;
    // The caption of the dark theme: a white label in place of the title.
    void SetCaption(const std::string& text, bool shown, double width);
    bool HasCaption() const { return caption_ != nullptr; }
    // What the caption shows and how wide it is asked to be.
    std::string CaptionText() const;
    double CaptionWidth() const;
    bool IsCaptionShown() const;
    void RemoveCaption();
    // Paints the title bar in the grey of the dark theme.
    void SetDarkTitleBar(bool dark);
    // The colour behind the content (0-255); a negative red: the theme's.
    void SetBackgroundRGB(int red, int green, int blue);
    double TextWidth(const std::string& text) const;

    void SetKeepAbove(bool above);
    void SetTransientFor(Window* parent);
    void SetModal(bool modal);
    void SetDeletable(bool deletable);
    void SetResizable(bool resizable);
    // The smallest size of everything below the title bar.
    void SetMinimumSize(double width, double heightBelowTitleBar);
    void SetSkipTaskbar(bool skip);

    void Iconify();
    void Deiconify();
    bool IsIconified() const { return iconified_; }
    void Maximize();
    void Unmaximize();
    bool IsMaximized() const { return maximized_; }
    void Fullscreen();
    void Unfullscreen();
    bool IsFullscreen() const { return fullscreen_; }

    // The widget with the keyboard focus inside this window, or null.
    void* FocusWidget() const;
    void ClearFocus();
    // The focused widget edits text (an entry or a text view).
    bool FocusIsText() const;
    // Moves the focus to the first widget that takes it.
    void FocusFirst();
    void SetAcceptFocus(bool accept);

    // For the signal callbacks.
    void NoteState(bool iconified, bool maximized, bool fullscreen);
    void NoteScale(int scale);
    void NoteConfigured() { pendingFrame_ = false; }
    void NoteMapped();
    void NoteVisibility(bool unobscured) {
        occlusionKnown_ = true;
        unobscured_ = unobscured;
    }
    int lastScale() const { return lastScale_; }

private:
    using GtkWidgetRef = void*;
    // The caption's width follows a change of the frame's width.
    void CaptionFollowsWidth(double frameWidth);
    // Grows (or shrinks) the window by delta points below the title bar.
    void GrowBelowTitleBar(double delta);
    // The index in the box for a place: 0 menu bar, 1 toolbar, 2 content,
    // 3 bottom bar.
    int PlaceInBox(int position) const;
    void SetBarWidget(Bar bar, GtkWidgetRef widget);
    void ApplyBoxSize(int width, int height);

    WindowStyle style_;
    void* window_ = nullptr;    // GtkWindow*, one reference held
    void* box_ = nullptr;       // GtkBox* below the title bar
    // The GtkWidgets in the box, each with a reference held: the wrappers
    // may go first.
    void* bars_[3] = {};
    void* headerBar_ = nullptr; // GtkHeaderBar* of a titled window
    void* caption_ = nullptr;   // GtkLabel* of the dark caption
    double captionForWidth_ = 0;  // the frame width the caption's width was given for
    void* background_ = nullptr;  // GtkCssProvider* of the background colour
    void* content_ = nullptr;
    WindowEvents* sink_ = nullptr;
    // The place and content size asked for before the window is mapped (or
    // before the server has confirmed them).
    Rect requested_;
    // A move or resize was asked of the mapped window and the server has not
    // confirmed it yet: the frame asked for is the answer meanwhile.
    bool pendingFrame_ = false;
    bool iconified_ = false;
    bool maximized_ = false;
    bool fullscreen_ = false;
    bool focusOnMap_ = false;
    bool occlusionKnown_ = false;
    bool unobscured_ = false;
    int lastScale_ = 1;
};

}  // namespace zephon::ui
