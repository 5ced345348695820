/*
 * Wraps a GTK toplevel window for the view layer. The window holds an optional header bar as its
 * title bar and a vertical box stacking the menu bar, toolbar, content and bottom bar. Frames
 * handed to and from the owner include the header bar's height, while GTK's move and resize get
 * the size below it. Requests made before mapping or while a move is pending are kept in
 * requested_, so Frame answers what was asked and not a stale position. GTK signals reach the
 * owner through the sink after the cached state (window state, scale, mapping) has been noted.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include <gtk/gtk.h>

#include "platform/ui/event_translate.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/widget.h"

namespace zephon::ui {
namespace {

const char kWindowKey[] = "zephon-window";

// The signal data is always the Window that connected the handler; the destructor disconnects
// every handler before the object dies.
Window* Of(gpointer data) { return static_cast<Window*>(data); }

// Returning TRUE keeps GTK from destroying the window, so without a sink a close request does
// nothing.
gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnCloseRequest();
    return TRUE;  // the owner closes the window itself
}

void OnActive(GObject*, GParamSpec*, gpointer data) {
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnActiveChanged(Of(data)->IsActive());
}

// Connected before GTK's own handlers, so key equivalents are seen before the focused widget; TRUE
// stops the event there.
gboolean OnKeyBefore(GtkWidget*, GdkEvent* gdk, gpointer data) {
    if (Of(data)->sink() == nullptr) return FALSE;
    return Of(data)->sink()->OnKeyEquivalent(detail::Translate(gdk)) ? TRUE : FALSE;
}

// Connected after GTK's handlers, so it runs only for keys that neither OnKeyBefore nor the
// focused widget took.
gboolean OnKeyAfter(GtkWidget*, GdkEvent* gdk, gpointer data) {
    if (Of(data)->sink() == nullptr) return FALSE;
    return Of(data)->sink()->OnKey(detail::Translate(gdk)) ? TRUE : FALSE;
}

gboolean OnState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    const GdkWindowState s = event->new_window_state;
    // The flags are stored before the sink is told, so the sink's queries read the new state.
    Of(data)->NoteState((s & GDK_WINDOW_STATE_ICONIFIED) != 0, (s & GDK_WINDOW_STATE_MAXIMIZED) != 0,
                        (s & GDK_WINDOW_STATE_FULLSCREEN) != 0);
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnStateChanged();
    return FALSE;
}

gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer data) {
    // Noted before OnFrameChanged, so Frame answers from the finished configure and not from the
    // request.
    Of(data)->NoteConfigured();
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnFrameChanged();
    return FALSE;
}

gboolean OnMap(GtkWidget*, GdkEvent*, gpointer data) {
    Of(data)->NoteMapped();
    return FALSE;
}

gboolean OnVisibility(GtkWidget*, GdkEventVisibility* event, gpointer data) {
    Of(data)->NoteVisibility(event->state != GDK_VISIBILITY_FULLY_OBSCURED);
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnOcclusionChanged();
    return FALSE;
}

void OnSetFocus(GtkWindow*, GtkWidget*, gpointer data) {
    if (Of(data)->sink() != nullptr) Of(data)->sink()->OnFocusChanged();
}

// lastScale still holds the previous factor here; it is updated before the sink is called, and the
// sink hears only real changes (for example 1 to 2).
void OnScale(GObject*, GParamSpec*, gpointer data) {
    const int old = Of(data)->lastScale();
    const int now = Of(data)->ScaleFactor();
    Of(data)->NoteScale(now);
    if (Of(data)->sink() != nullptr && old != now) Of(data)->sink()->OnScaleChanged(old, now);
}

// Rounds half away from zero: 2.5 gives 3, -2.5 gives -3, -2.4 gives -2.
int Points(double value) { return value >= 0 ? int(value + 0.5) : -int(-value + 0.5); }

// The box's places, top to bottom: menu bar, toolbar, content, bottom bar.
int PositionOf(Bar bar) {
    switch (bar) {
        case Bar::kMenu: return 0;
        case Bar::kToolbar: return 1;
        case Bar::kBottom: return 3;
    }
    // The content has position 2 and no Bar value, so no case returns it.
    return 0;
}

double NaturalHeight(GtkWidget* widget) {
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(widget, &minimum, &natural);
    return natural;
}

}  // namespace

Window::Window(const WindowStyle& style) : style_(style) {
    AssertMainThread();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Adds a reference for window_, so the object outlives gtk_widget_destroy until the
    // destructor's unref.
    g_object_ref_sink(window);
    window_ = window;
    g_object_set_data(G_OBJECT(window), kWindowKey, this);
    GtkWindow* w = GTK_WINDOW(window);
    gtk_window_set_resizable(w, style.resizable);
    gtk_window_set_deletable(w, style.closable);
    if (style.utility) gtk_window_set_type_hint(w, GDK_WINDOW_TYPE_HINT_DIALOG);
    if (style.titled) {
        GtkWidget* bar = gtk_header_bar_new();
        // With no buttons wanted the close button (and with it the whole decoration) is hidden.
        gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), style.closable || style.miniaturizable || style.resizable);
        // The colon puts the buttons at the right end; for example a closable, miniaturizable,
        // fixed-size window gets ":minimize,close".
        std::string layout = ":";
        if (style.miniaturizable) layout += "minimize,";
        if (style.resizable) layout += "maximize,";
        if (style.closable) layout += "close";
        gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), layout.c_str());
        gtk_window_set_titlebar(w, bar);
        gtk_widget_show(bar);
        headerBar_ = bar;
    } else {
        // Without a header bar the window has no decorations at all, and OwnTitleBarHeight answers
        // 0.
        gtk_window_set_decorated(w, FALSE);
    }
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_widget_show(box);
    box_ = box;
    // Structure and visibility events are needed for configure, map and visibility-notify to
    // arrive.
    gtk_widget_add_events(window,
                          GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK | GDK_VISIBILITY_NOTIFY_MASK);
    g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window, "notify::is-active", G_CALLBACK(OnActive), this);
    g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyBefore), this);
    g_signal_connect(window, "key-release-event", G_CALLBACK(OnKeyBefore), this);
    g_signal_connect_after(window, "key-press-event", G_CALLBACK(OnKeyAfter), this);
    g_signal_connect_after(window, "key-release-event", G_CALLBACK(OnKeyAfter), this);
    g_signal_connect(window, "window-state-event", G_CALLBACK(OnState), this);
    g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(OnScale), this);
    g_signal_connect(window, "visibility-notify-event", G_CALLBACK(OnVisibility), this);
    g_signal_connect(window, "map-event", G_CALLBACK(OnMap), this);
    g_signal_connect_after(window, "set-focus", G_CALLBACK(OnSetFocus), this);
    // The baseline OnScale compares against.
    lastScale_ = gtk_widget_get_scale_factor(window);
}

Window::~Window() {
    AssertMainThread();
    GtkWidget* window = GTK_WIDGET(window_);
    // Disconnected first, so nothing that destruction emits calls back into this half-destroyed
    // object.
    g_signal_handlers_disconnect_matched(window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    // From here on FromNative answers null for this GtkWindow.
    g_object_set_data(G_OBJECT(window), kWindowKey, nullptr);
    // The widgets of the content and the bars belong to their owners.
    ClearContent();
    for (Bar bar : {Bar::kMenu, Bar::kToolbar, Bar::kBottom}) SetBarWidget(bar, nullptr);
    // Content and bars were taken out of the box above, so destroying the window does not destroy
    // the widgets their owners still use.
    gtk_widget_destroy(window);
    g_object_unref(window);
    if (background_ != nullptr) g_object_unref(background_);
    if (caption_ != nullptr) g_object_unref(caption_);
}

Window* Window::FromNative(void* gtkWindow) {
    AssertMainThread();
    // Also null for any GtkWindow this layer did not create.
    if (gtkWindow == nullptr) return nullptr;
    return static_cast<Window*>(g_object_get_data(G_OBJECT(gtkWindow), kWindowKey));
}

void Window::SetContent(Widget& content) {
    AssertMainThread();
    // Releases the previous content first; setting the same widget again is safe because its
    // wrapper still holds it.
    ClearContent();
    GtkWidget* widget = GTK_WIDGET(content.native());
    // The reference is taken before removing it from its old parent, which could otherwise drop
    // the last one.
    g_object_ref(widget);
    content_ = widget;
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), widget);
    // Expand and fill give the content all height the bars leave.
    gtk_box_pack_start(GTK_BOX(box_), widget, TRUE, TRUE, 0);
    // Placed after whichever of the menu bar and toolbar are present, for example at place 1 with
    // only a menu bar.
    gtk_box_reorder_child(GTK_BOX(box_), widget, PlaceInBox(2));
}

void Window::ClearContent() {
    AssertMainThread();
    if (content_ == nullptr) return;
    GtkWidget* widget = GTK_WIDGET(content_);
    // The widget may have been moved to another parent meanwhile; only this box's own child is
    // removed.
    if (gtk_widget_get_parent(widget) == GTK_WIDGET(box_)) gtk_container_remove(GTK_CONTAINER(box_), widget);
    g_object_unref(widget);
    content_ = nullptr;
}

// Converts a fixed position (menu 0, toolbar 1, content 2, bottom 3) into the child index in the
// box.
int Window::PlaceInBox(int position) const {
    AssertMainThread();
    // Only the widgets present above it count.
    int place = 0;
    for (int above = 0; above < position; ++above) {
        // A bar counts even when hidden, since hidden children still take an index in the box;
        // positions 0 and 1 are read straight from bars_. Example: toolbar and content present, no
        // menu: the bottom bar goes to place 2.
        if (above == 2 ? content_ != nullptr : bars_[above] != nullptr) ++place;
    }
    return place;
}

void Window::SetBarWidget(Bar bar, GtkWidgetRef widget) {
    AssertMainThread();
    // A reference to the slot, so clearing or filling it below updates bars_.
    void*& slot = bars_[int(bar)];
    if (slot != nullptr) {
        GtkWidget* old = GTK_WIDGET(slot);
        if (gtk_widget_get_parent(old) == GTK_WIDGET(box_)) gtk_container_remove(GTK_CONTAINER(box_), old);
        g_object_unref(old);
        slot = nullptr;
    }
    // Passing null only removes the old bar.
    if (widget == nullptr) return;
    GtkWidget* native = GTK_WIDGET(widget);
    g_object_ref(native);
    GtkWidget* parent = gtk_widget_get_parent(native);
    if (parent != nullptr) gtk_container_remove(GTK_CONTAINER(parent), native);
    // No expand or fill: a bar keeps its natural height.
    gtk_box_pack_start(GTK_BOX(box_), native, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(box_), native, PlaceInBox(PositionOf(bar)));
    slot = native;
}

void Window::SetBar(Bar bar, Widget* widget) {
    AssertMainThread();
    void* native = widget != nullptr ? widget->native() : nullptr;
    // Setting the same widget again changes nothing and keeps the frame.
    if (bars_[int(bar)] == native) return;
    const double before = BarHeight(bar);
    SetBarWidget(bar, native);
    // The frame grows by the change in bar height so the content keeps its size; adding a 30-point
    // toolbar to a 400-point frame gives 430.
    GrowBelowTitleBar(BarHeight(bar) - before);
}

Widget* Window::BarWidget(Bar bar) const {
    AssertMainThread();
    return Widget::FromNative(bars_[int(bar)]);
}

void Window::SetBarVisible(Bar bar, bool visible) {
    AssertMainThread();
    // Skipping when nothing changes avoids a needless SetFrame.
    if (bars_[int(bar)] == nullptr || IsBarVisible(bar) == visible) return;
    const double before = BarHeight(bar);
    gtk_widget_set_visible(GTK_WIDGET(bars_[int(bar)]), visible);
    GrowBelowTitleBar(BarHeight(bar) - before);
}

bool Window::IsBarVisible(Bar bar) const {
    AssertMainThread();
    GtkWidget* widget = GTK_WIDGET(bars_[int(bar)]);
    // A bar that was moved into another parent counts as not visible here.
    return widget != nullptr && gtk_widget_get_parent(widget) == GTK_WIDGET(box_) && gtk_widget_get_visible(widget);
}

double Window::BarHeight(Bar bar) const {
    AssertMainThread();
    if (!IsBarVisible(bar)) return 0;
    // A bar always gets its natural height: the content takes the rest.
    return NaturalHeight(GTK_WIDGET(bars_[int(bar)]));
}

double Window::NonClientHeight() const {
    AssertMainThread();
    // The toolbar's height is not counted here, only title bar, menu bar and bottom bar.
    return OwnTitleBarHeight() + BarHeight(Bar::kMenu) + BarHeight(Bar::kBottom);
}

void Window::GrowBelowTitleBar(double delta) {
    AssertMainThread();
    // A zero change would still move and resize the window through SetFrame.
    if (delta == 0) return;
    Rect frame = Frame();
    frame.height += delta;
    SetFrame(frame);
}

// Width and height are the size below the title bar, in whole points.
void Window::ApplyBoxSize(int width, int height) {
    AssertMainThread();
    // A window that cannot be resized takes the size its box asks for, and
    // no larger size it once had by default.
    if (style_.resizable) return;
    gtk_widget_set_size_request(GTK_WIDGET(box_), width, height);
    gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
}

void Window::Show(bool activate) {
    AssertMainThread();
    GtkWindow* w = GTK_WINDOW(window_);
    // Only before the first mapping, and only if a frame was asked for (its width is above 0); a
    // mapped window keeps its place.
    if (requested_.width > 0 && !gtk_widget_get_mapped(GTK_WIDGET(window_))) {
        gtk_window_move(w, Points(requested_.x), Points(requested_.y));
    }
    gtk_window_set_focus_on_map(w, activate);
    // Remembered for NoteMapped, and only when this Show maps the window.
    focusOnMap_ = activate && !gtk_widget_get_mapped(GTK_WIDGET(window_));
    if (activate) {
        gtk_window_present(w);
    } else {
        gtk_widget_show(GTK_WIDGET(window_));
    }
}

void Window::NoteMapped() {
    AssertMainThread();
    if (!focusOnMap_) return;
    focusOnMap_ = false;
    // Asked again once the window can take the focus: without a window
    // manager nobody else gives it.
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window_));
    // Skipped when the window has no GdkWindow yet.
    if (gdkWindow != nullptr) gdk_window_focus(gdkWindow, gtk_get_current_event_time());
}

void Window::Hide() {
    AssertMainThread();
    // An unmapped window already keeps its frame in requested_.
    if (gtk_widget_get_mapped(GTK_WIDGET(window_))) {
        const Rect frame = Frame();
        // Saved without the title bar, in the same form SetFrame stores, so Frame and a later Show
        // restore this place.
        requested_ = Rect{frame.x, frame.y, frame.width, frame.height - OwnTitleBarHeight()};
    }
    gtk_widget_hide(GTK_WIDGET(window_));
}

bool Window::IsVisible() const {
    AssertMainThread();
    return gtk_widget_get_visible(GTK_WIDGET(window_));
}

bool Window::IsActive() const {
    AssertMainThread();
    return gtk_window_is_active(GTK_WINDOW(window_));
}

void Window::Present() {
    AssertMainThread();
    gtk_window_present(GTK_WINDOW(window_));
}

// One height for all title bars, measured once and cached in the static; -1 means not measured
// yet.
double Window::TitleBarHeight() {
    AssertMainThread();
    static double height = -1;
    if (height >= 0) return height;
    // Measured as every title bar is built: buttons and the caption label.
    GtkWidget* bar = gtk_header_bar_new();
    // Owns the floating bar so it can be destroyed and freed here without ever being shown in a
    // window.
    g_object_ref_sink(bar);
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":minimize,maximize,close");
    GtkWidget* label = gtk_label_new("Ag");
    gtk_style_context_add_class(gtk_widget_get_style_context(label), "zephon-caption");
    gtk_header_bar_set_custom_title(GTK_HEADER_BAR(bar), label);
    gtk_widget_show(label);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(bar, &minimum, &natural);
    gtk_widget_destroy(bar);
    g_object_unref(bar);
    height = natural;
    return height;
}

double Window::OwnTitleBarHeight() const {
    AssertMainThread();
    if (headerBar_ == nullptr) return 0;
    GtkWidget* bar = GTK_WIDGET(headerBar_);
    if (!gtk_widget_get_visible(bar)) return 0;
    // Once realized the allocation is the real height; before that the natural height is the best
    // estimate.
    if (gtk_widget_get_realized(bar)) return gtk_widget_get_allocated_height(bar);
    gint minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(bar, &minimum, &natural);
    return natural;
}

Rect Window::Frame() const {
    AssertMainThread();
    GtkWindow* w = GTK_WINDOW(window_);
    // The content asked for keeps its size; the title bar is measured now.
    if (!gtk_widget_get_mapped(GTK_WIDGET(window_)) || pendingFrame_) {
        return Rect{requested_.x, requested_.y, requested_.width, requested_.height + OwnTitleBarHeight()};
    }
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(w, &x, &y);
    gtk_window_get_size(w, &width, &height);
    // The size GTK reports is taken as the area below the title bar, so the title bar is added
    // back.
    return Rect{double(x), double(y), double(width), double(height) + OwnTitleBarHeight()};
}

void Window::CaptionFollowsWidth(double frameWidth) {
    // Skipped without a caption or when the width has not changed since the last adjustment.
    if (caption_ == nullptr || frameWidth == captionForWidth_) return;
    // The caption widens and narrows with the frames given to the window,
    // keeping its margins, so it never holds the window wider than asked.
    // (A window the title bar keeps wider than asked leaves it as it is: it
    // would only push the window wider again.)
    gint width = -1;
    gtk_widget_get_size_request(GTK_WIDGET(caption_), &width, nullptr);
    // A width of -1 (no request) is left alone.
    if (width >= 0) {
        // The change in frame width moves the caption's width: a 200-point caption set for a
        // 600-point frame becomes 100 for a 500-point frame; it never goes below 0.
        gtk_widget_set_size_request(GTK_WIDGET(caption_), std::max(0, Points(width + frameWidth - captionForWidth_)),
                                    -1);
    }
    captionForWidth_ = frameWidth;
}

void Window::SetFrame(const Rect& frame) {
    AssertMainThread();
    CaptionFollowsWidth(frame.width);
    GtkWindow* w = GTK_WINDOW(window_);
    // Kept without the title bar; Frame adds its current height back.
    requested_ = Rect{frame.x, frame.y, frame.width, frame.height - OwnTitleBarHeight()};
    // Only a mapped window has a frame pending; an unmapped one answers from requested_ anyway.
    pendingFrame_ = gtk_widget_get_mapped(GTK_WIDGET(window_));
    // GTK needs at least 1 by 1; a 500-point frame under a 46-point title bar is resized to 454.
    const int width = std::max(1, Points(frame.width));
    const int height = std::max(1, Points(requested_.height));
    gtk_window_move(w, Points(frame.x), Points(frame.y));
    gtk_window_resize(w, width, height);
    ApplyBoxSize(width, height);
    // The default size is what GTK uses at the first mapping.
    if (!gtk_widget_get_mapped(GTK_WIDGET(window_))) gtk_window_set_default_size(w, width, height);
}

void Window::SetFrameOrigin(Point origin) {
    AssertMainThread();
    // Keeps the current size; only the position changes.
    const Rect frame = Frame();
    requested_ = Rect{origin.x, origin.y, frame.width, frame.height - OwnTitleBarHeight()};
    pendingFrame_ = gtk_widget_get_mapped(GTK_WIDGET(window_));
    gtk_window_move(GTK_WINDOW(window_), Points(origin.x), Points(origin.y));
}

int Window::ScaleFactor() const {
    AssertMainThread();
    return gtk_widget_get_scale_factor(GTK_WIDGET(window_));
}

void Window::SetTitle(const std::string& title) {
    AssertMainThread();
    gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

std::string Window::Title() const {
    AssertMainThread();
    const char* title = gtk_window_get_title(GTK_WINDOW(window_));
    // A window that never got a title answers an empty string.
    return title != nullptr ? title : "";
}

void Window::SetCaption(const std::string& text, bool shown, double width) {
    AssertMainThread();
    // Only titled windows have a place for a caption.
    if (headerBar_ == nullptr) return;
    if (caption_ == nullptr) {
        GtkWidget* label = gtk_label_new(nullptr);
        // Owned here, so taking it out of the header bar does not free it.
        g_object_ref_sink(label);
        gtk_style_context_add_class(gtk_widget_get_style_context(label), "zephon-caption");
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(GTK_LABEL(label), 0.5f);
        caption_ = label;
    }
    GtkWidget* label = GTK_WIDGET(caption_);
    gtk_label_set_text(GTK_LABEL(label), text.c_str());
    // Negative widths become 0.
    gtk_widget_set_size_request(label, std::max(0, Points(width)), -1);
    // The baseline CaptionFollowsWidth measures later frame changes from.
    captionForWidth_ = Frame().width;
    gtk_widget_set_visible(label, shown);
    // A hidden caption leaves the title bar to the window's own title.
    GtkHeaderBar* bar = GTK_HEADER_BAR(headerBar_);
    GtkWidget* current = gtk_header_bar_get_custom_title(bar);
    // Installed only when not already the custom title, avoiding a needless replacement.
    if (shown && current != label) gtk_header_bar_set_custom_title(bar, label);
    if (!shown && current == label) gtk_header_bar_set_custom_title(bar, nullptr);
}

std::string Window::CaptionText() const {
    AssertMainThread();
    if (caption_ == nullptr) return std::string();
    return gtk_label_get_text(GTK_LABEL(caption_));
}

double Window::CaptionWidth() const {
    AssertMainThread();
    if (caption_ == nullptr) return 0;
    gint width = 0;
    gtk_widget_get_size_request(GTK_WIDGET(caption_), &width, nullptr);
    return width;
}

bool Window::IsCaptionShown() const {
    AssertMainThread();
    // Shown means both visible and installed as the header bar's custom title.
    return caption_ != nullptr && gtk_widget_get_visible(GTK_WIDGET(caption_)) &&
           gtk_header_bar_get_custom_title(GTK_HEADER_BAR(headerBar_)) == GTK_WIDGET(caption_);
}

void Window::RemoveCaption() {
    AssertMainThread();
    if (caption_ == nullptr) return;
    // Detached first so the header bar no longer uses it after the unref.
    if (gtk_header_bar_get_custom_title(GTK_HEADER_BAR(headerBar_)) == GTK_WIDGET(caption_)) {
        gtk_header_bar_set_custom_title(GTK_HEADER_BAR(headerBar_), nullptr);
    }
    g_object_unref(caption_);
    // From now on CaptionFollowsWidth and TextWidth skip the caption.
    caption_ = nullptr;
}

void Window::SetDarkTitleBar(bool dark) {
    AssertMainThread();
    if (headerBar_ == nullptr) return;
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(headerBar_));
    if (dark) {
        gtk_style_context_add_class(style, "zephon-dark");
    } else {
        gtk_style_context_remove_class(style, "zephon-dark");
    }
}

void Window::SetBackgroundRGB(int red, int green, int blue) {
    AssertMainThread();
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window_));
    // One provider per window, added at application priority so it overrides the theme; later
    // calls only reload its CSS.
    if (background_ == nullptr) {
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        background_ = provider;
    }
    char css[96] = "";
    // A negative red leaves the CSS empty, which drops the override and restores the theme's
    // background.
    if (red >= 0) g_snprintf(css, sizeof css, "window { background-color: rgb(%d,%d,%d); }", red, green, blue);
    gtk_css_provider_load_from_data(GTK_CSS_PROVIDER(background_), css, -1, nullptr);
}

double Window::TextWidth(const std::string& text) const {
    AssertMainThread();
    // Measured in the caption's font when there is a caption, else in the window's.
    GtkWidget* widget = caption_ != nullptr ? GTK_WIDGET(caption_) : GTK_WIDGET(window_);
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text.c_str());
    int width = 0, height = 0;
    // Pixel width of one line of the text.
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

void Window::SetKeepAbove(bool above) {
    AssertMainThread();
    gtk_window_set_keep_above(GTK_WINDOW(window_), above);
}

void Window::SetTransientFor(Window* parent) {
    AssertMainThread();
    gtk_window_set_transient_for(GTK_WINDOW(window_), parent != nullptr ? GTK_WINDOW(parent->window_) : nullptr);
}

void Window::SetModal(bool modal) {
    AssertMainThread();
    gtk_window_set_modal(GTK_WINDOW(window_), modal);
}

void Window::SetDeletable(bool deletable) {
    AssertMainThread();
    // Stored so later layouts and ApplyBoxSize read the current style.
    style_.closable = deletable;
    gtk_window_set_deletable(GTK_WINDOW(window_), deletable);
    if (headerBar_ == nullptr) return;
    // Rebuilt the same way as in the constructor, with the new close setting.
    std::string layout = ":";
    if (style_.miniaturizable) layout += "minimize,";
    if (style_.resizable) layout += "maximize,";
    if (deletable) layout += "close";
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(headerBar_), layout.c_str());
}

void Window::SetResizable(bool resizable) {
    AssertMainThread();
    style_.resizable = resizable;
    gtk_window_set_resizable(GTK_WINDOW(window_), resizable);
    // A resizable window takes its size from the frame, not from the box.
    if (resizable) gtk_widget_set_size_request(GTK_WIDGET(box_), -1, -1);
}

void Window::SetMinimumSize(double width, double height) {
    AssertMainThread();
    GdkGeometry geometry = {};
    // Rounded to whole points, never below 1.
    geometry.min_width = std::max(1, Points(width));
    geometry.min_height = std::max(1, Points(height));
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
}

void Window::SetSkipTaskbar(bool skip) {
    AssertMainThread();
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), skip);
}

void Window::Iconify() {
    AssertMainThread();
    gtk_window_iconify(GTK_WINDOW(window_));
}

void Window::Deiconify() {
    AssertMainThread();
    gtk_window_deiconify(GTK_WINDOW(window_));
}

void Window::Maximize() {
    AssertMainThread();
    gtk_window_maximize(GTK_WINDOW(window_));
}

void Window::Unmaximize() {
    AssertMainThread();
    gtk_window_unmaximize(GTK_WINDOW(window_));
}

void Window::Fullscreen() {
    AssertMainThread();
    gtk_window_fullscreen(GTK_WINDOW(window_));
}

void Window::Unfullscreen() {
    AssertMainThread();
    gtk_window_unfullscreen(GTK_WINDOW(window_));
}

void* Window::FocusWidget() const {
    AssertMainThread();
    return gtk_window_get_focus(GTK_WINDOW(window_));
}

void Window::ClearFocus() {
    AssertMainThread();
    gtk_window_set_focus(GTK_WINDOW(window_), nullptr);
}

bool Window::FocusIsText() const {
    AssertMainThread();
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window_));
    // Editables (entries, spin buttons) and text views count as text.
    return focus != nullptr && (GTK_IS_EDITABLE(focus) || GTK_IS_TEXT_VIEW(focus));
}

void Window::FocusFirst() {
    AssertMainThread();
    // Moves the focus to the first focusable widget in tab order.
    gtk_widget_child_focus(GTK_WIDGET(window_), GTK_DIR_TAB_FORWARD);
}

void Window::SetAcceptFocus(bool accept) {
    AssertMainThread();
    gtk_window_set_accept_focus(GTK_WINDOW(window_), accept);
}

// The cached flags, written by OnState from each window-state event.
void Window::NoteState(bool iconified, bool maximized, bool fullscreen) {
    AssertMainThread();
    iconified_ = iconified;
    maximized_ = maximized;
    fullscreen_ = fullscreen;
}

void Window::NoteScale(int scale) {
    AssertMainThread();
    lastScale_ = scale;
}

}  // namespace zephon::ui
