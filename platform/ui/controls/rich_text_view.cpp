/*
 * Wraps a GTK text view as a rich-text editor whose character styles live as named tags on the
 * buffer, each tag carrying a TagValue so that StyleAt, Styles and StyledRange can read formatting
 * back as TextStyle values. Buffer and widget signals go through the static handlers in Signals,
 * which let owner callbacks refuse or rewrite typed text, block deletions, observe edits with
 * their styled runs and track grouped user actions. The quiet_ counter silences those callbacks
 * while the public editing methods change text. pendingStyle_ carries a run's style into the
 * after-insert handler that tags new text. Link detection, placeholder drawing and CSS colouring
 * sit on the same view.
 */
#include "platform/ui/controls/rich_text_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// Key under which TagFor attaches a TagValue to each tag it makes; tags without this data are
// skipped when styles are read back.
constexpr char kStyleKey[] = "zephon-text-style";

// kLink is applied only by link detection; TagsOf never yields it and Fold ignores it.
enum class TagKind { kBold, kItalic, kUnderline, kStrike, kFamily, kSize, kColor, kBackground, kParagraph, kLink };

// What a tag of ours stands for, kept on the tag.
struct TagValue {
    // Only the fields matching kind are filled by TagsOf and read by TagFor and Fold; the others
    // stay at their zero defaults.
    explicit TagValue(TagKind k) : kind(k) {}
    TagKind kind;
    std::string family;
    double size = 0;
    uint32_t color = 0;
    // alignment indexes left, centre, right and fill, and TagFor clamps it to 0..3; indent, before
    // and after become whole pixels in TagFor.
    int alignment = 0;
    double indent = 0, before = 0, after = 0;
};

GtkTextBuffer* BufferOf(void* view) { return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)); }

// Offsets count characters, not UTF-8 bytes.
GtkTextIter IterAt(GtkTextBuffer* buffer, int offset) {
    GtkTextIter it;
    gtk_text_buffer_get_iter_at_offset(buffer, &it, offset);
    return it;
}

// Reads color as 0xRRGGBB, ignoring the top byte, and gives an opaque colour; 0xFF8000 gives red
// 1.0, green 128/255 ≈ 0.502 and blue 0.
GdkRGBA Rgba(uint32_t color) {
    return GdkRGBA{((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0, 1.0};
}

// The tag of one attribute value, made on first use.
GtkTextTag* TagFor(GtkTextBuffer* buffer, const TagValue& value) {
    // The name encodes the kind and every value it uses, so equal values resolve to one shared tag
    // in the buffer's table; %.17g keeps distinct doubles apart, e.g. size 10.5 gives
    // "zephon:size:10.5".
    char name[512];
    switch (value.kind) {
        case TagKind::kBold: std::snprintf(name, sizeof name, "zephon:b"); break;
        case TagKind::kItalic: std::snprintf(name, sizeof name, "zephon:i"); break;
        case TagKind::kUnderline: std::snprintf(name, sizeof name, "zephon:u"); break;
        case TagKind::kStrike: std::snprintf(name, sizeof name, "zephon:s"); break;
        case TagKind::kFamily: std::snprintf(name, sizeof name, "zephon:family:%s", value.family.c_str()); break;
        case TagKind::kSize: std::snprintf(name, sizeof name, "zephon:size:%.17g", value.size); break;
        case TagKind::kColor: std::snprintf(name, sizeof name, "zephon:fg:%06x", value.color); break;
        case TagKind::kBackground: std::snprintf(name, sizeof name, "zephon:bg:%06x", value.color); break;
        case TagKind::kParagraph:
            std::snprintf(name, sizeof name, "zephon:para:%d:%.17g:%.17g:%.17g", value.alignment, value.indent,
                          value.before, value.after);
            break;
        case TagKind::kLink: std::snprintf(name, sizeof name, "zephon:link"); break;
    }
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    // Because an existing tag is returned here, its properties are set only once, when it is
    // created.
    if (GtkTextTag* found = gtk_text_tag_table_lookup(table, name)) return found;
    GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, name, nullptr);
    switch (value.kind) {
        case TagKind::kBold: g_object_set(tag, "weight", PANGO_WEIGHT_BOLD, nullptr); break;
        case TagKind::kItalic: g_object_set(tag, "style", PANGO_STYLE_ITALIC, nullptr); break;
        case TagKind::kUnderline: g_object_set(tag, "underline", PANGO_UNDERLINE_SINGLE, nullptr); break;
        case TagKind::kStrike: g_object_set(tag, "strikethrough", TRUE, nullptr); break;
        case TagKind::kFamily: g_object_set(tag, "family", value.family.c_str(), nullptr); break;
        case TagKind::kSize: g_object_set(tag, "size-points", value.size, nullptr); break;
        case TagKind::kColor: {
            const GdkRGBA rgba = Rgba(value.color);
            g_object_set(tag, "foreground-rgba", &rgba, nullptr);
            break;
        }
        case TagKind::kBackground: {
            const GdkRGBA rgba = Rgba(value.color);
            g_object_set(tag, "background-rgba", &rgba, nullptr);
            break;
        }
        case TagKind::kParagraph: {
            static constexpr GtkJustification kJustify[] = {GTK_JUSTIFY_LEFT, GTK_JUSTIFY_CENTER, GTK_JUSTIFY_RIGHT,
                                                            GTK_JUSTIFY_FILL};
            // Alignment outside 0..3 is clamped, so -1 becomes left and 7 becomes fill; pixel
            // values are rounded, and spacing before and after is floored at zero while a negative
            // indent is kept.
            g_object_set(tag, "justification", kJustify[std::clamp(value.alignment, 0, 3)], "indent",
                         int(std::lround(value.indent)), "pixels-above-lines",
                         std::max(0, int(std::lround(value.before))), "pixels-below-lines",
                         std::max(0, int(std::lround(value.after))), nullptr);
            break;
        }
        case TagKind::kLink: {
            // Link styling is fixed: a single underline in an opaque blue with no red or green.
            const GdkRGBA blue{0, 0, 0.93, 1};
            g_object_set(tag, "underline", PANGO_UNDERLINE_SINGLE, "foreground-rgba", &blue, nullptr);
            break;
        }
    }
    // A heap copy of the value rides on the tag and is deleted by the destroy notify when the tag
    // is finalised, so ValueOf recovers what the tag stands for without parsing its name.
    g_object_set_data_full(G_OBJECT(tag), kStyleKey, new TagValue(value),
                           [](gpointer data) { delete static_cast<TagValue*>(data); });
    return tag;
}

// Returns null for tags that TagFor did not create.
const TagValue* ValueOf(GtkTextTag* tag) { return static_cast<const TagValue*>(g_object_get_data(G_OBJECT(tag), kStyleKey)); }

// Turns a style into the tags that express it. False flags, an empty family, a size of zero or
// less and unset colour or paragraph flags add nothing, so a default TextStyle yields no tags and
// SetStyle then leaves plain text.
std::vector<TagValue> TagsOf(const TextStyle& s) {
    std::vector<TagValue> tags;
    if (s.bold) tags.emplace_back(TagKind::kBold);
    if (s.italic) tags.emplace_back(TagKind::kItalic);
    if (s.underline) tags.emplace_back(TagKind::kUnderline);
    if (s.strike) tags.emplace_back(TagKind::kStrike);
    if (!s.family.empty()) tags.emplace_back(TagKind::kFamily).family = s.family;
    if (s.size > 0) tags.emplace_back(TagKind::kSize).size = s.size;
    if (s.hasColor) tags.emplace_back(TagKind::kColor).color = s.color;
    if (s.hasBackground) tags.emplace_back(TagKind::kBackground).color = s.background;
    if (s.hasParagraph) {
        TagValue& p = tags.emplace_back(TagKind::kParagraph);
        p.alignment = s.alignment;
        p.indent = s.firstLineIndent;
        p.before = s.spaceBefore;
        p.after = s.spaceAfter;
    }
    return tags;
}

// Reverses TagsOf for one tag: StyleAt starts from a default TextStyle and folds each of our tags
// at a position into it; link tags leave the style untouched, so they never make two spans differ.
void Fold(TextStyle& s, const TagValue& v) {
    switch (v.kind) {
        case TagKind::kBold: s.bold = true; break;
        case TagKind::kItalic: s.italic = true; break;
        case TagKind::kUnderline: s.underline = true; break;
        case TagKind::kStrike: s.strike = true; break;
        case TagKind::kFamily: s.family = v.family; break;
        case TagKind::kSize: s.size = v.size; break;
        case TagKind::kColor:
            s.hasColor = true;
            s.color = v.color;
            break;
        case TagKind::kBackground:
            s.hasBackground = true;
            s.background = v.color;
            break;
        case TagKind::kParagraph:
            s.hasParagraph = true;
            s.alignment = v.alignment;
            s.firstLineIndent = v.indent;
            s.spaceBefore = v.before;
            s.spaceAfter = v.after;
            break;
        case TagKind::kLink: break;
    }
}

// Maps a 0..1 component to 0..255 after clamping; 0.5 gives lround(127.5) = 128, and 1.7 gives
// 255.
int Channel(double component) { return int(std::lround(std::clamp(component, 0.0, 1.0) * 255)); }

// A URL runs until an ASCII space or control byte, an angle bracket, a double quote or DEL; bytes
// of multibyte UTF-8 characters are above space as unsigned values, so they stay inside the URL.
bool IsUrlCharacter(char c) {
    return static_cast<unsigned char>(c) > ' ' && c != '<' && c != '>' && c != '"' && c != 0x7F;
}

// ASCII case-insensitive prefix test at byte at; the caller passes at below text.size(), so the
// subtraction cannot wrap, and a prefix that would run past the end fails.
bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix) {
    const size_t length = std::strlen(prefix);
    return text.size() - at >= length && g_ascii_strncasecmp(text.c_str() + at, prefix, length) == 0;
}

}  // namespace

// Static trampolines for GTK signals; each receives the RichTextView as its user data and works on
// its private state directly.
struct RichTextView::Signals {
    static RichTextView* Of(gpointer data) { return static_cast<RichTextView*>(data); }

    // Runs before GTK's default insert. While quiet_ or passThrough_ is raised it lets the insert
    // through untouched; otherwise acceptInsert may refuse it or rewrite answer. Text deleted at
    // this same offset earlier in the user action is passed as what is being replaced: selecting
    // "abc" at offset 4 and typing "x" gives at 4 and replaced "abc".
    static void Insert(GtkTextBuffer* buffer, GtkTextIter* where, gchar* text, gint length, gpointer data) {
        RichTextView* v = Of(data);
        if (v->quiet_ > 0 || v->passThrough_ > 0) return;
        const std::string proposed(text, size_t(length));
        std::string answer = proposed;
        const int at = gtk_text_iter_get_offset(where);
        std::string replaced;
        if (v->deletedAt_ == at) {
            for (const StyledText& run : v->deletedInAction_) replaced += run.text;
        }
        const bool accepted = !v->acceptInsert || v->acceptInsert(at, replaced, answer);
        // Accepted and unchanged: returning lets the default handler insert the original text.
        if (accepted && answer == proposed) return;
        // Otherwise the original insert is stopped, so neither its default handler nor Inserted
        // runs for it; passThrough_ makes the nested insert below skip this handler, and makes
        // Delete skip its veto and its record of deletions.
        g_signal_stop_emission_by_name(buffer, "insert-text");
        ++v->passThrough_;
        if (accepted) {
            // The rewritten text goes through a full nested emission, so Inserted styles and
            // reports it, and the iterator moves past it for the caller.
            gtk_text_buffer_insert(buffer, where, answer.data(), gint(answer.size()));
        } else {
            // EndAction reads this to decide whether the action was cancelled.
            v->refusedInAction_ = true;
            // The selection typed over comes back as it was.
            if (!v->deletedInAction_.empty() && v->deletedAt_ == at) {
                const int start = at;
                // Restoring through InsertRuns brings back each run with its own style; emptying
                // deletedInAction_ afterwards is what tells EndAction that the selection was put
                // back.
                v->InsertRuns(at, v->deletedInAction_);
                v->deletedInAction_.clear();
                *where = IterAt(buffer, start);
            }
        }
        --v->passThrough_;
    }

    // Runs after the default insert, for quiet and nested inserts too. The start is the end offset
    // minus the character count of the inserted bytes: "né" (3 bytes, 2 characters) ending at 7
    // gives start 5. New text takes the style of the run InsertRuns is inserting, or else the
    // typing style taken at the caret.
    static void Inserted(GtkTextBuffer* buffer, GtkTextIter* end, gchar* text, gint length, gpointer data) {
        RichTextView* v = Of(data);
        const int endOffset = gtk_text_iter_get_offset(end);
        const int start = endOffset - int(g_utf8_strlen(text, length));
        v->SetStyle(start, endOffset, v->pendingStyle_ != nullptr ? *v->pendingStyle_ : v->typingStyle_);
        *end = IterAt(buffer, endOffset);
        // Only unquiet inserts reach onEdit, which receives the inserted text split into styled
        // runs.
        if (v->quiet_ > 0 || !v->onEdit) return;
        v->onEdit(true, start, v->StyledRange(start, endOffset));
    }

    // Refuses or records deletions made by editing. Quiet deletions bypass the veto and the
    // reporting, and empty ranges are ignored; a veto stops the emission, so nothing is removed.
    // Deletions inside a user action are kept with their styles, so a following insert at the same
    // offset can treat them as the replaced text, or restore them if it is refused.
    static void Delete(GtkTextBuffer* buffer, GtkTextIter* from, GtkTextIter* to, gpointer data) {
        RichTextView* v = Of(data);
        if (v->quiet_ > 0) return;
        int start = gtk_text_iter_get_offset(from), end = gtk_text_iter_get_offset(to);
        if (start > end) std::swap(start, end);
        if (start == end) return;
        if (v->passThrough_ == 0 && v->acceptDelete && !v->acceptDelete(start, end)) {
            g_signal_stop_emission_by_name(buffer, "delete-range");
            return;
        }
        std::vector<StyledText> runs = v->StyledRange(start, end);
        if (v->userActionDepth_ > 0 && v->passThrough_ == 0) {
            v->deletedInAction_ = runs;
            v->deletedAt_ = start;
        }
        // onEdit sees the removed runs while they are still in the buffer, since this handler runs
        // before the default one.
        if (v->onEdit) v->onEdit(false, start, runs);
        // The handler may have moved the text; the iterators must stay valid.
        *from = IterAt(buffer, start);
        *to = IterAt(buffer, end);
    }

    // Link tags are recomputed on every change, quiet ones included, so text set by code is
    // scanned as well. Outside a user action each unquiet change is reported at once as a
    // finished, changed action; inside one it is only noted for EndAction.
    static void Changed(GtkTextBuffer*, gpointer data) {
        RichTextView* v = Of(data);
        if (v->links_) v->UpdateLinks();
        if (v->quiet_ > 0) return;
        v->changedInAction_ = true;
        if (v->userActionDepth_ == 0) {
            v->changedInAction_ = false;
            if (v->onUserActionEnd) v->onUserActionEnd(true, false);
        }
    }

    // User actions nest; only the outermost begin resets the per-action record, and it notifies
    // onUserActionBegin only when not quiet.
    static void BeginAction(GtkTextBuffer*, gpointer data) {
        RichTextView* v = Of(data);
        if (v->userActionDepth_++ > 0) return;
        v->changedInAction_ = v->refusedInAction_ = false;
        v->deletedInAction_.clear();
        v->deletedAt_ = -1;
        if (v->onUserActionBegin && v->quiet_ == 0) v->onUserActionBegin();
    }

    static void EndAction(GtkTextBuffer*, gpointer data) {
        RichTextView* v = Of(data);
        // An end without a begin is ignored and inner ends only lower the depth; the outermost end
        // reports the action and clears the per-action state.
        if (v->userActionDepth_ == 0 || --v->userActionDepth_ > 0) return;
        // A refused insertion that put the selection back changed nothing.
        const bool cancelled = v->refusedInAction_ && v->deletedInAction_.empty() && v->deletedAt_ >= 0;
        // A cancelled action is reported as unchanged even though the buffer changed twice, once
        // when the selection was removed and once when it was restored.
        const bool changed = v->changedInAction_ && !cancelled;
        v->changedInAction_ = v->refusedInAction_ = false;
        v->deletedInAction_.clear();
        v->deletedAt_ = -1;
        if (v->quiet_ == 0 && v->onUserActionEnd) v->onUserActionEnd(changed, cancelled);
    }

    // Connected after the default handler, so the marks have already moved. Only caret and
    // selection-bound moves count, and a move that leaves the bounds as they were is dropped. The
    // bounds are recorded even when quiet, so a quiet change is not reported later as a user's
    // move.
    static void MarkSet(GtkTextBuffer* buffer, GtkTextIter*, GtkTextMark* mark, gpointer data) {
        RichTextView* v = Of(data);
        if (mark != gtk_text_buffer_get_insert(buffer) && mark != gtk_text_buffer_get_selection_bound(buffer)) return;
        int start = 0, end = 0;
        v->Selection(start, end);
        if (start == v->lastSelectionStart_ && end == v->lastSelectionEnd_) return;
        v->lastSelectionStart_ = start;
        v->lastSelectionEnd_ = end;
        if (v->quiet_ > 0) return;
        // New typing takes the style of the character before the selection start: a caret at 5
        // copies the style at 4, and a caret at 0 copies the first character's.
        v->typingStyle_ = v->StyleAt(std::max(0, start - 1));
        if (v->onSelectionChanged) v->onSelectionChanged();
    }

    // Ctrl+Z asks onUndoKey to undo and Ctrl+Shift+Z to redo; any other modifier in the default
    // mask rules the key out, and returning TRUE keeps GTK from handling it. In single-line mode
    // the Enter and Tab keys are swallowed, so they insert nothing.
    static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data) {
        RichTextView* v = Of(data);
        const GdkModifierType mods = GdkModifierType(event->state & gtk_accelerator_get_default_mod_mask());
        if (v->onUndoKey && (mods & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK &&
            (event->keyval == GDK_KEY_z || event->keyval == GDK_KEY_Z)) {
            v->onUndoKey((mods & GDK_SHIFT_MASK) != 0);
            return TRUE;
        }
        if (!v->singleLineKeys_) return FALSE;
        switch (event->keyval) {
            case GDK_KEY_Return:
            case GDK_KEY_KP_Enter:
            case GDK_KEY_ISO_Enter:
            case GDK_KEY_Tab:
            case GDK_KEY_KP_Tab:
            case GDK_KEY_ISO_Left_Tab:
                return TRUE;
            default:
                return FALSE;
        }
    }

    static gboolean KeyUp(GtkWidget*, GdkEventKey*, gpointer data) {
        if (Of(data)->onKeyReleased) Of(data)->onKeyReleased();
        return FALSE;
    }

    // A double press is reported as 2 clicks and a triple as 3; GTK delivers the single-press
    // event first, so a double click reaches onButtonPress as 1 and then 2. A true answer from
    // onButtonPress stops the view's own handling.
    static gboolean Press(GtkWidget*, GdkEventButton* event, gpointer data) {
        RichTextView* v = Of(data);
        int clicks = 1;
        if (event->type == GDK_2BUTTON_PRESS) clicks = 2;
        if (event->type == GDK_3BUTTON_PRESS) clicks = 3;
        return v->onButtonPress && v->onButtonPress(int(event->button), clicks) ? TRUE : FALSE;
    }

    // Connected after the default handler. A left release with no selection, over a link, hands
    // the link's whole text to onLinkClicked, so a drag that selected text opens nothing. It
    // returns FALSE, so other handlers still run.
    static gboolean Release(GtkWidget* widget, GdkEventButton* event, gpointer data) {
        RichTextView* v = Of(data);
        if (v->onButtonReleased) v->onButtonReleased();
        if (!v->links_ || event->button != 1 || !v->onLinkClicked) return FALSE;
        GtkTextBuffer* buffer = BufferOf(widget);
        if (gtk_text_buffer_get_has_selection(buffer)) return FALSE;
        int x = 0, y = 0;
        // Event coordinates are relative to the widget and must become buffer coordinates before
        // hit-testing, or scrolled text would be hit in the wrong place.
        gtk_text_view_window_to_buffer_coords(GTK_TEXT_VIEW(widget), GTK_TEXT_WINDOW_WIDGET, int(event->x),
                                              int(event->y), &x, &y);
        GtkTextIter it;
        if (!gtk_text_view_get_iter_at_location(GTK_TEXT_VIEW(widget), &it, x, y)) return FALSE;
        GtkTextTag* link = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), "zephon:link");
        if (link == nullptr || !gtk_text_iter_has_tag(&it, link)) return FALSE;
        GtkTextIter start = it, end = it;
        // Widens the iterator to the link's bounds: back to the toggle that starts it unless
        // already there, then forward to the toggle that ends it.
        if (!gtk_text_iter_starts_tag(&start, link)) gtk_text_iter_backward_to_tag_toggle(&start, link);
        gtk_text_iter_forward_to_tag_toggle(&end, link);
        gchar* url = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        const std::string text = url != nullptr ? url : "";
        g_free(url);
        v->onLinkClicked(text);
        return FALSE;
    }

    static gboolean FocusIn(GtkWidget*, GdkEvent*, gpointer data) {
        if (Of(data)->onFocus) Of(data)->onFocus(true);
        return FALSE;
    }

    static gboolean FocusOut(GtkWidget*, GdkEvent*, gpointer data) {
        if (Of(data)->onFocus) Of(data)->onFocus(false);
        return FALSE;
    }

    // Drawn after the view's own content. When the buffer is empty and a prompt is set, the prompt
    // is painted in grey at two thirds intensity where the first character would sit, using the
    // left and top margins converted to widget coordinates.
    static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
        RichTextView* v = Of(data);
        if (v->prompt_.empty() || v->Length() > 0) return FALSE;
        int x = 0, y = 0;
        gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(widget), GTK_TEXT_WINDOW_WIDGET,
                                              gtk_text_view_get_left_margin(GTK_TEXT_VIEW(widget)),
                                              gtk_text_view_get_top_margin(GTK_TEXT_VIEW(widget)), &x, &y);
        PangoLayout* layout = gtk_widget_create_pango_layout(widget, v->prompt_.c_str());
        cairo_save(cr);
        cairo_set_source_rgb(cr, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0);
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
        g_object_unref(layout);
        return FALSE;
    }
};

// ref_sink takes over the new widget's floating reference, which the destructor's unref releases.
// The insert-text and mark-set handlers are connected before or after the default handler,
// matching what each Signals function expects.
RichTextView::RichTextView() {
    AssertMainThread();
    view_ = gtk_text_view_new();
    g_object_ref_sink(view_);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), GTK_WRAP_WORD_CHAR);
    gtk_widget_show(GTK_WIDGET(view_));
    GtkTextBuffer* buffer = BufferOf(view_);
    g_signal_connect(buffer, "insert-text", G_CALLBACK(Signals::Insert), this);
    g_signal_connect_after(buffer, "insert-text", G_CALLBACK(Signals::Inserted), this);
    g_signal_connect(buffer, "delete-range", G_CALLBACK(Signals::Delete), this);
    g_signal_connect(buffer, "changed", G_CALLBACK(Signals::Changed), this);
    g_signal_connect(buffer, "begin-user-action", G_CALLBACK(Signals::BeginAction), this);
    g_signal_connect(buffer, "end-user-action", G_CALLBACK(Signals::EndAction), this);
    g_signal_connect_after(buffer, "mark-set", G_CALLBACK(Signals::MarkSet), this);
    g_signal_connect(view_, "key-press-event", G_CALLBACK(Signals::Key), this);
    g_signal_connect(view_, "key-release-event", G_CALLBACK(Signals::KeyUp), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(Signals::Press), this);
    g_signal_connect_after(view_, "button-release-event", G_CALLBACK(Signals::Release), this);
    g_signal_connect(view_, "focus-in-event", G_CALLBACK(Signals::FocusIn), this);
    g_signal_connect(view_, "focus-out-event", G_CALLBACK(Signals::FocusOut), this);
    g_signal_connect_after(view_, "draw", G_CALLBACK(Signals::Draw), this);
}

RichTextView::~RichTextView() {
    AssertMainThread();
    // Every handler carrying this object as data is disconnected first, so none of them can run
    // after this object is gone, even if the widget stays alive.
    g_signal_handlers_disconnect_matched(BufferOf(view_), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_signal_handlers_disconnect_matched(view_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    if (css_ != nullptr) {
        gtk_style_context_remove_provider(gtk_widget_get_style_context(GTK_WIDGET(view_)),
                                          GTK_STYLE_PROVIDER(css_));
        g_object_unref(css_);
    }
    g_object_unref(view_);
}

std::unique_ptr<Widget> RichTextView::TakeWidget() { return std::make_unique<Widget>(view_); }

// Replaces the whole text without owner callbacks; Inserted still tags the new text with the
// current typing style, since pendingStyle_ is null here.
void RichTextView::SetText(const std::string& text) {
    AssertMainThread();
    ++quiet_;
    GtkTextBuffer* buffer = BufferOf(view_);
    gtk_text_buffer_set_text(buffer, "", 0);
    GtkTextIter start;
    gtk_text_buffer_get_start_iter(buffer, &start);
    gtk_text_buffer_insert(buffer, &start, text.c_str(), gint(text.size()));
    --quiet_;
}

// Replaces the text with the given runs, each keeping its own style, with owner callbacks
// silenced.
void RichTextView::SetStyledText(const std::vector<StyledText>& runs) {
    AssertMainThread();
    ++quiet_;
    gtk_text_buffer_set_text(BufferOf(view_), "", 0);
    InsertRuns(0, runs);
    --quiet_;
}

void RichTextView::Insert(int at, const std::vector<StyledText>& runs) {
    AssertMainThread();
    ++quiet_;
    InsertRuns(at, runs);
    --quiet_;
}

// Inserts the runs one after another from at, clamped to 0..Length(). pendingStyle_ is set only
// for the span of each insert, so Inserted applies that run's style and not the typing style. The
// offset advances by characters, not bytes: runs "ab" and "é!" inserted at 3 go to 3 and 5.
void RichTextView::InsertRuns(int at, const std::vector<StyledText>& runs) {
    GtkTextBuffer* buffer = BufferOf(view_);
    int offset = std::clamp(at, 0, Length());
    for (const StyledText& run : runs) {
        GtkTextIter it = IterAt(buffer, offset);
        pendingStyle_ = &run.style;
        gtk_text_buffer_insert(buffer, &it, run.text.data(), gint(run.text.size()));
        pendingStyle_ = nullptr;
        offset += int(g_utf8_strlen(run.text.data(), gssize(run.text.size())));
    }
}

// Quiet, so the Delete handler neither refuses nor reports this removal.
void RichTextView::Delete(int start, int end) {
    AssertMainThread();
    ++quiet_;
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextIter from = IterAt(buffer, start), to = IterAt(buffer, end);
    gtk_text_buffer_delete(buffer, &from, &to);
    --quiet_;
}

// Acts like typing: inside one user action it removes the selection and inserts at the caret, both
// honouring the view's editability, so acceptInsert, acceptDelete, onEdit and the action callbacks
// all see it as user input.
void RichTextView::InsertAsUser(const std::string& text) {
    AssertMainThread();
    GtkTextBuffer* buffer = BufferOf(view_);
    const gboolean editable = gtk_text_view_get_editable(GTK_TEXT_VIEW(view_));
    gtk_text_buffer_begin_user_action(buffer);
    gtk_text_buffer_delete_selection(buffer, TRUE, editable);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, text.data(), gint(text.size()), editable);
    gtk_text_buffer_end_user_action(buffer);
}

std::string RichTextView::Text() const { return Text(0, Length()); }

// start and end are character offsets; hidden characters are included.
std::string RichTextView::Text(int start, int end) const {
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextIter from = IterAt(buffer, start), to = IterAt(buffer, end);
    gchar* text = gtk_text_buffer_get_text(buffer, &from, &to, TRUE);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

int RichTextView::Length() const { return gtk_text_buffer_get_char_count(BufferOf(view_)); }

// Folds each of our tags at offset into a default TextStyle; SetStyle leaves at most one tag of
// each kind on a character, so the order of folding does not change the result.
TextStyle RichTextView::StyleAt(int offset) const {
    TextStyle style;
    GtkTextIter it = IterAt(BufferOf(view_), offset);
    GSList* tags = gtk_text_iter_get_tags(&it);
    for (GSList* t = tags; t != nullptr; t = t->next) {
        if (const TagValue* value = ValueOf(GTK_TEXT_TAG(t->data))) Fold(style, *value);
    }
    g_slist_free(tags);
    return style;
}

// Splits start..end, with end capped at Length() and start raised to 0, into spans of equal style.
// It jumps to the next toggle of any tag, always advancing at least one character, and merges a
// span into the previous one when their styles are equal. Example: bold on 0..4 in ten plain
// characters gives {4, bold} and {6, plain}.
std::vector<StyledSpan> RichTextView::Styles(int start, int end) const {
    std::vector<StyledSpan> spans;
    GtkTextBuffer* buffer = BufferOf(view_);
    end = std::min(end, Length());
    for (int offset = std::max(start, 0); offset < end;) {
        GtkTextIter next = IterAt(buffer, offset);
        gtk_text_iter_forward_to_tag_toggle(&next, nullptr);
        const int stop = std::min(std::max(gtk_text_iter_get_offset(&next), offset + 1), end);
        TextStyle style = StyleAt(offset);
        if (!spans.empty() && spans.back().style == style) {
            spans.back().length += stop - offset;
        } else {
            spans.push_back({stop - offset, std::move(style)});
        }
        offset = stop;
    }
    return spans;
}

// Pairs each span from Styles with the text it covers, walking the offset forward from start by
// each span's length.
std::vector<StyledText> RichTextView::StyledRange(int start, int end) const {
    std::vector<StyledText> runs;
    int offset = start;
    for (StyledSpan& span : Styles(start, end)) {
        runs.push_back({Text(offset, offset + span.length), std::move(span.style)});
        offset += span.length;
    }
    return runs;
}

// Sets exactly the given style on start..end: all of our tags except links are removed from the
// range, then the tags for style are applied, so a default style leaves plain text. An empty or
// reversed range does nothing; link tags stay because UpdateLinks manages them.
void RichTextView::SetStyle(int start, int end, const TextStyle& style) {
    GtkTextBuffer* buffer = BufferOf(view_);
    if (start >= end) return;
    GtkTextIter from = IterAt(buffer, start), to = IterAt(buffer, end);
    struct Removal {
        GtkTextBuffer* buffer;
        GtkTextIter* from;
        GtkTextIter* to;
    } removal{buffer, &from, &to};
    gtk_text_tag_table_foreach(
        gtk_text_buffer_get_tag_table(buffer),
        [](GtkTextTag* tag, gpointer data) {
            const TagValue* value = ValueOf(tag);
            if (value == nullptr || value->kind == TagKind::kLink) return;
            auto* r = static_cast<Removal*>(data);
            gtk_text_buffer_remove_tag(r->buffer, tag, r->from, r->to);
        },
        &removal);
    for (const TagValue& value : TagsOf(style)) gtk_text_buffer_apply_tag(buffer, TagFor(buffer, value), &from, &to);
}

// Reads the font the theme gives the view in its current state; Pango sizes are in units of
// 1/PANGO_SCALE, so 11264 gives 11. Returns 0 when no font is found.
double RichTextView::DefaultFontSize() const {
    PangoFontDescription* font = nullptr;
    GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(view_));
    gtk_style_context_get(context, gtk_style_context_get_state(context), "font", &font, nullptr);
    double size = 0;
    if (font != nullptr) {
        size = double(pango_font_description_get_size(font)) / PANGO_SCALE;
        pango_font_description_free(font);
    }
    return size;
}

// Empty when there is no font or it sets no family.
std::string RichTextView::DefaultFontFamily() const {
    PangoFontDescription* font = nullptr;
    GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(view_));
    gtk_style_context_get(context, gtk_style_context_get_state(context), "font", &font, nullptr);
    std::string family;
    if (font != nullptr) {
        if (const char* name = pango_font_description_get_family(font)) family = name;
        pango_font_description_free(font);
    }
    return family;
}

// The insert mark goes to end and the selection bound to start, so the caret ends up at end.
void RichTextView::Select(int start, int end) {
    AssertMainThread();
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextIter from = IterAt(buffer, start), to = IterAt(buffer, end);
    gtk_text_buffer_select_range(buffer, &to, &from);
}

// The bounds come back ordered; with nothing selected both equal the caret offset.
void RichTextView::Selection(int& start, int& end) const {
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextIter from, to;
    gtk_text_buffer_get_selection_bounds(buffer, &from, &to);
    start = gtk_text_iter_get_offset(&from);
    end = gtk_text_iter_get_offset(&to);
}

// Counts wrapped display lines, 0 for an empty buffer. The loop stops once a move lands on the end
// iterator, so an empty last line after a final newline adds nothing.
int RichTextView::DisplayLineCount() const {
    if (Length() == 0) return 0;
    GtkTextIter it;
    gtk_text_buffer_get_start_iter(BufferOf(view_), &it);
    int count = 0;
    do {
        ++count;
    } while (gtk_text_view_forward_display_line(GTK_TEXT_VIEW(view_), &it) && !gtk_text_iter_is_end(&it));
    return count;
}

// The character's cell in widget coordinates, converted from buffer coordinates so that scrolling
// is taken into account.
Rect RichTextView::CharacterBox(int offset) const {
    GtkTextIter it = IterAt(BufferOf(view_), offset);
    GdkRectangle box;
    gtk_text_view_get_iter_location(GTK_TEXT_VIEW(view_), &it, &box);
    int x = 0, y = 0;
    gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(view_), GTK_TEXT_WINDOW_WIDGET, box.x, box.y, &x, &y);
    return Rect{double(x), double(y), double(box.width), double(box.height)};
}

void RichTextView::SetEditable(bool editable) { gtk_text_view_set_editable(GTK_TEXT_VIEW(view_), editable); }

bool RichTextView::IsEditable() const { return gtk_text_view_get_editable(GTK_TEXT_VIEW(view_)); }

void RichTextView::SetWrap(bool wrap) {
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view_), wrap ? GTK_WRAP_WORD_CHAR : GTK_WRAP_NONE);
}

// Accepts 0 for left, 1 for centre and 2 for right; any other value leaves the justification
// unchanged.
void RichTextView::SetAlignment(int alignment) {
    static constexpr GtkJustification kJustify[] = {GTK_JUSTIFY_LEFT, GTK_JUSTIFY_CENTER, GTK_JUSTIFY_RIGHT};
    if (alignment < 0 || alignment > 2) return;
    gtk_text_view_set_justification(GTK_TEXT_VIEW(view_), kJustify[alignment]);
}

// Rounded to whole pixels, so 3.5 becomes 4.
void RichTextView::SetMargins(double left, double right) {
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view_), int(std::lround(left)));
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view_), int(std::lround(right)));
}

// Each array holds three components in 0..1, kept for UpdateCss, which also sets the text colour
// whenever coloured_ is on.
void RichTextView::SetColours(const double text[3], const double background[3], const double caret[3]) {
    std::copy(text, text + 3, ink_);
    std::copy(background, background + 3, paper_);
    std::copy(caret, caret + 3, caret_);
    coloured_ = true;
    UpdateCss();
}

// Drops both the full colour set and a separately set text colour.
void RichTextView::ResetColours() {
    coloured_ = false;
    inked_ = false;
    UpdateCss();
}

// Sets the text colour alone; it applies even while the full colour set is off.
void RichTextView::SetTextColour(const double text[3]) {
    std::copy(text, text + 3, ink_);
    inked_ = true;
    UpdateCss();
}

void RichTextView::ResetTextColour() {
    inked_ = false;
    UpdateCss();
}

// show false hides the selection highlight; otherwise focus chooses the theme's selection colours
// over a fixed light grey.
void RichTextView::SetSelectionDisplay(bool show, bool focus) {
    selectionCustom_ = true;
    selectionShown_ = show;
    selectionFocus_ = focus;
    UpdateCss();
}

// Rebuilds the whole style sheet from the current flags, so the latest settings decide; with no
// flag set the sheet is empty and the theme applies. The provider is created once, added above
// application priority, and reloaded in place after that.
void RichTextView::UpdateCss() {
    std::string css;
    char part[256];
    if (coloured_) {
        std::snprintf(part, sizeof part,
                      "textview, textview text { background-color: rgb(%d,%d,%d); }\n"
                      "textview text { caret-color: rgb(%d,%d,%d); }\n",
                      Channel(paper_[0]), Channel(paper_[1]), Channel(paper_[2]), Channel(caret_[0]),
                      Channel(caret_[1]), Channel(caret_[2]));
        css += part;
    }
    if (coloured_ || inked_) {
        std::snprintf(part, sizeof part, "textview text { color: rgb(%d,%d,%d); }\n", Channel(ink_[0]),
                      Channel(ink_[1]), Channel(ink_[2]));
        css += part;
    }
    if (selectionCustom_) {
        if (!selectionShown_) {
            css += "textview text selection { background-color: transparent; color: inherit; }\n";
        } else if (selectionFocus_) {
            css += "textview text selection { background-color: @theme_selected_bg_color; "
                   "color: @theme_selected_fg_color; }\n";
        } else {
            css += "textview text selection { background-color: rgb(211,211,211); color: @theme_text_color; }\n";
        }
    }
    GtkStyleContext* context = gtk_widget_get_style_context(GTK_WIDGET(view_));
    if (css_ == nullptr) {
        css_ = gtk_css_provider_new();
        gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(css_), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    }
    gtk_css_provider_load_from_data(GTK_CSS_PROVIDER(css_), css.c_str(), -1, nullptr);
    gtk_widget_queue_draw(GTK_WIDGET(view_));
}

// Kept for Draw; the queued redraw shows or hides the prompt at once.
void RichTextView::SetPrompt(const std::string& prompt) {
    prompt_ = prompt;
    gtk_widget_queue_draw(GTK_WIDGET(view_));
}

// Turning detection off still runs UpdateLinks, which strips every link tag before returning.
void RichTextView::SetLinkDetection(bool on) {
    links_ = on;
    UpdateLinks();
}

void RichTextView::UpdateLinks() {
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextTag* tag = TagFor(buffer, TagValue{TagKind::kLink});
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_remove_tag(buffer, tag, &start, &end);
    if (!links_) return;
    const std::string text = Text();
    for (size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && g_ascii_isalnum(text[at - 1])) continue;
        if (!StartsWithNoCase(text, at, "http://") && !StartsWithNoCase(text, at, "https://") &&
            !StartsWithNoCase(text, at, "mailto:")) {
            continue;
        }
        size_t stop = at;
        while (stop < text.size() && IsUrlCharacter(text[stop])) ++stop;
        // Punctuation that ends a sentence is not part of the address.
        while (stop > at && std::strchr(".,;:!?)'", text[stop - 1]) != nullptr) --stop;
        // Byte positions are turned into the character offsets the buffer uses before tagging.
        const char* base = text.c_str();
        GtkTextIter from = IterAt(buffer, int(g_utf8_pointer_to_offset(base, base + at)));
        GtkTextIter to = IterAt(buffer, int(g_utf8_pointer_to_offset(base, base + stop)));
        gtk_text_buffer_apply_tag(buffer, tag, &from, &to);
        // Scanning resumes after the link; the loop's increment also skips the character at stop.
        at = stop;
    }
}

// Returns the text of each link range in buffer order; empty when detection never created the link
// tag.
std::vector<std::string> RichTextView::Links() const {
    std::vector<std::string> links;
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(buffer), "zephon:link");
    if (tag == nullptr) return links;
    GtkTextIter it;
    gtk_text_buffer_get_start_iter(buffer, &it);
    for (;;) {
        // Moves to the next toggle unless already at a link's start, and ends the walk when there
        // is none; a toggle that ends a link goes round the loop again, which moves on to the next
        // toggle.
        if (!gtk_text_iter_starts_tag(&it, tag) && !gtk_text_iter_forward_to_tag_toggle(&it, tag)) break;
        if (!gtk_text_iter_starts_tag(&it, tag)) continue;  // the end of one
        GtkTextIter end = it;
        gtk_text_iter_forward_to_tag_toggle(&end, tag);
        gchar* text = gtk_text_buffer_get_text(buffer, &it, &end, FALSE);
        links.emplace_back(text != nullptr ? text : "");
        g_free(text);
        it = end;
    }
    return links;
}

bool RichTextView::HasFocus() const { return gtk_widget_has_focus(GTK_WIDGET(view_)); }

// Does nothing unless the widget is a scroll view; the border is drawn as an inset shadow.
void RichTextView::SetScrollBorder(Widget& scrollView, bool border) {
    AssertMainThread();
    if (!scrollView.IsScrollView()) return;
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrollView.native()), border ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
}

bool RichTextView::HasScrollBorder(const Widget& scrollView) {
    return scrollView.IsScrollView() &&
           gtk_scrolled_window_get_shadow_type(GTK_SCROLLED_WINDOW(scrollView.native())) != GTK_SHADOW_NONE;
}

bool RichTextView::IsFocusWidget() const { return gtk_widget_is_focus(GTK_WIDGET(view_)); }

// Unicode case mapping of UTF-8 text, which can change its byte length.
std::string RichTextView::UpperCase(const std::string& text) {
    gchar* upper = g_utf8_strup(text.data(), gssize(text.size()));
    std::string result = upper != nullptr ? upper : "";
    g_free(upper);
    return result;
}

std::string RichTextView::LowerCase(const std::string& text) {
    gchar* lower = g_utf8_strdown(text.data(), gssize(text.size()));
    std::string result = lower != nullptr ? lower : "";
    g_free(lower);
    return result;
}

// Cut and Paste honour the view's editability; the null location makes Paste insert at the caret.
void RichTextView::Cut() {
    gtk_text_buffer_cut_clipboard(BufferOf(view_), gtk_widget_get_clipboard(GTK_WIDGET(view_), GDK_SELECTION_CLIPBOARD),
                                  gtk_text_view_get_editable(GTK_TEXT_VIEW(view_)));
}

void RichTextView::Copy() {
    gtk_text_buffer_copy_clipboard(BufferOf(view_),
                                   gtk_widget_get_clipboard(GTK_WIDGET(view_), GDK_SELECTION_CLIPBOARD));
}

void RichTextView::Paste() {
    gtk_text_buffer_paste_clipboard(BufferOf(view_),
                                    gtk_widget_get_clipboard(GTK_WIDGET(view_), GDK_SELECTION_CLIPBOARD), nullptr,
                                    gtk_text_view_get_editable(GTK_TEXT_VIEW(view_)));
}

// The caret goes to the start and the selection bound to the end.
void RichTextView::SelectAll() {
    GtkTextBuffer* buffer = BufferOf(view_);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_select_range(buffer, &start, &end);
}

}  // namespace zephon::ui
