/*
 * Reads and sets the fonts of native controls. A font given to Set is kept on the widget as object
 * data (a copy freed with the widget) and applied twice: through a CSS provider on the widget's
 * style context, which reaches every part, and as Pango attributes over the whole text of the
 * label or entry that TextWidgetOf finds. Get returns the kept copy if there is one and otherwise
 * builds a font from the style. Underlined and StruckOut read those attributes back; Text reads a
 * button's label, a text view's buffer or the text widget's text.
 */
#include "platform/ui/controls/control_font.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/ui/thread_check.h"

namespace zephon::ui {

namespace {

// Object-data keys for the kept paint::Font copy and the CSS provider; GObject frees each when the
// widget is finalized or the key is set again.
constexpr const char* kControlFontKey = "zephon-control-font";
constexpr const char* kControlFontCssKey = "zephon-control-font-css";

void FontFindTextChild(GtkWidget* widget, gpointer data) {
    auto* found = static_cast<GtkWidget**>(data);
    // Once a text widget is found, the rest of the depth-first search is skipped, so the first
    // label or entry, internal children included, wins.
    if (*found != nullptr) return;
    if (GTK_IS_LABEL(widget) || GTK_IS_ENTRY(widget)) {
        *found = widget;
        return;
    }
    if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), FontFindTextChild, data);
}

bool FontSearchesChildren(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget) || GTK_IS_COMBO_BOX(widget)) return true;
    // Only buttons, combo boxes and event boxes whose child is a label are searched for a text
    // child.
    if (!GTK_IS_EVENT_BOX(widget)) return false;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
    return child != nullptr && GTK_IS_LABEL(child);
}

PangoAttrList* FontAttributesOf(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_attributes(GTK_LABEL(widget));
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_attributes(GTK_ENTRY(widget));
    return nullptr;
}

void FontSetAttributes(GtkWidget* widget, PangoAttrList* list) {
    if (GTK_IS_LABEL(widget)) gtk_label_set_attributes(GTK_LABEL(widget), list);
    if (GTK_IS_ENTRY(widget)) gtk_entry_set_attributes(GTK_ENTRY(widget), list);
}

const char* FontTextOf(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
    // Other widgets give empty text, which FontCoversText takes as not covered.
    return "";
}

// An attribute of the kind whose value is not 0 over the whole text.
bool FontCoversText(const Widget& widget, PangoAttrType type) {
    auto* text = static_cast<GtkWidget*>(ControlFont::TextWidgetOf(widget));
    if (text == nullptr) return false;
    // Byte length, matching Pango's byte indexes: for "abc" an attribute over [0, 3) or to the
    // text end covers it, one over [0, 2) does not; empty text or no list gives false.
    const size_t length = std::strlen(FontTextOf(text));
    PangoAttrList* list = FontAttributesOf(text);
    if (length == 0 || list == nullptr) return false;
    bool covers = false;
    GSList* attributes = pango_attr_list_get_attributes(list);
    for (GSList* item = attributes; item != nullptr; item = item->next) {
        auto* attribute = static_cast<PangoAttribute*>(item->data);
        if (attribute->klass->type != type) continue;
        const int value = reinterpret_cast<PangoAttrInt*>(attribute)->value;
        if (value != 0 && attribute->start_index == 0 && attribute->end_index >= length) covers = true;
    }
    // The attributes come back as a copy, so each one is destroyed here.
    g_slist_free_full(attributes, reinterpret_cast<GDestroyNotify>(pango_attribute_destroy));
    return covers;
}

void FontDelete(gpointer font) { delete static_cast<paint::Font*>(font); }

std::string FontCss(const paint::Font& font) {
    char size[32];
    // Points are written as CSS pixels, the style's pixels being the drawing layer's points: 13
    // points gives "13.00px".
    std::snprintf(size, sizeof size, "%.2fpx", font.PointSize());
    return "* { font-family: \"" + font.FamilyName() + "\"; font-size: " + size +
           "; font-weight: " + std::to_string(font.Weight()) + "; font-style: " +
           (font.IsItalic() ? "italic" : "normal") + "; }";
}

}  // namespace

void* ControlFont::TextWidgetOf(const Widget& widget) {
    AssertMainThread();
    auto* native = GTK_WIDGET(widget.native());
    if (GTK_IS_LABEL(native) || GTK_IS_ENTRY(native)) return native;
    if (!FontSearchesChildren(native)) return nullptr;
    GtkWidget* found = nullptr;
    gtk_container_forall(GTK_CONTAINER(native), FontFindTextChild, &found);
    return found;
}

bool ControlFont::Answers(const Widget& widget) {
    AssertMainThread();
    auto* native = GTK_WIDGET(widget.native());
    return GTK_IS_TEXT_VIEW(native) || FontSearchesChildren(native) || TextWidgetOf(widget) != nullptr;
}

std::optional<paint::Font> ControlFont::Get(const Widget& widget) {
    AssertMainThread();
    if (!Answers(widget)) return std::nullopt;
    auto* native = GTK_WIDGET(widget.native());
    // A kept font comes back exactly as set, not read again from the style.
    if (auto* kept = static_cast<paint::Font*>(g_object_get_data(G_OBJECT(native), kControlFontKey))) return *kept;
    auto* text = static_cast<GtkWidget*>(TextWidgetOf(widget));
    // The text child's style is read when there is one, so a button reports its label's font.
    GtkStyleContext* style = gtk_widget_get_style_context(text != nullptr ? text : native);
    PangoFontDescription* description = nullptr;
    gtk_style_context_get(style, gtk_style_context_get_state(style), "font", &description, nullptr);
    if (description == nullptr) return paint::Font::System(0, false);
    const char* family = pango_font_description_get_family(description);
    double size = double(pango_font_description_get_size(description)) / PANGO_SCALE;
    // Sizes not given in pixels are points of the screen's resolution; the
    // style's pixels are the drawing layer's points.
    if (!pango_font_description_get_size_is_absolute(description)) {
        const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(native));
        // 10 points at 96 dpi gives 10 × 96 / 72 ≈ 13.33; an unset resolution (0 or less) counts
        // as 96.
        size *= (dpi > 0 ? dpi : 96.0) / 72.0;
    }
    // Zero or negative sizes fall back to the system font size.
    if (size <= 0) size = paint::Font::kSystemFontSize;
    const int weight = int(pango_font_description_get_weight(description));
    const bool italic = pango_font_description_get_style(description) != PANGO_STYLE_NORMAL;
    std::optional<paint::Font> font;
    // Weights of 700 or more count as bold; with no family, or one that makes no font, the system
    // font of that size is used.
    if (family != nullptr) font = paint::Font::FromFamily(family, size, weight >= 700, italic, weight);
    pango_font_description_free(description);
    if (!font) font = paint::Font::System(size, weight >= 700);
    return font;
}

void ControlFont::Set(Widget& widget, const paint::Font& font, bool underline, bool strikeout, double lineSpacing) {
    AssertMainThread();
    if (!Answers(widget)) return;
    auto* native = GTK_WIDGET(widget.native());
    // Replaces any font kept before; FontDelete frees the old copy.
    g_object_set_data_full(G_OBJECT(native), kControlFontKey, new paint::Font(font), FontDelete);
    // The style carries the font to every part of the control (a text view's
    // text, a list's rows); the attributes to its text.
    GtkCssProvider* provider = GTK_CSS_PROVIDER(g_object_get_data(G_OBJECT(native), kControlFontCssKey));
    // Made once per widget, one priority above the application's so its font wins; the object data
    // holds this reference and unrefs it with the widget.
    if (provider == nullptr) {
        provider = gtk_css_provider_new();
        gtk_style_context_add_provider(gtk_widget_get_style_context(native), GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
        g_object_set_data_full(G_OBJECT(native), kControlFontCssKey, provider, g_object_unref);
    }
    // Each load replaces the provider's previous rules; parse errors are not reported.
    gtk_css_provider_load_from_data(provider, FontCss(font).c_str(), -1, nullptr);
    void* text = TextWidgetOf(widget);
    if (text == nullptr) return;
    // The drawing layer's points are the style's pixels: a size in points
    // would be read at the screen's resolution and come out a third larger.
    PangoFontDescription* shown = pango_font_description_copy(font.native());
    if (!pango_font_description_get_size_is_absolute(shown)) {
        // The same number becomes an absolute size: 12 points becomes 12 device units, read as
        // style pixels.
        pango_font_description_set_absolute_size(shown, pango_font_description_get_size(shown));
    }
    ChangeAttribute(text, pango_attr_font_desc_new(shown));
    pango_font_description_free(shown);
    ChangeAttribute(text, pango_attr_underline_new(underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
    ChangeAttribute(text, pango_attr_strikethrough_new(strikeout));
    // Line height only for labels, and only with a spacing of 0 or more: 12 points and 2 give 14 ×
    // PANGO_SCALE.
    if (lineSpacing >= 0 && GTK_IS_LABEL(text)) {
        const double line = font.PointSize() + lineSpacing;
        ChangeAttribute(text, pango_attr_line_height_new_absolute(int(std::lround(line * PANGO_SCALE))));
    }
}

bool ControlFont::Underlined(const Widget& widget) { return FontCoversText(widget, PANGO_ATTR_UNDERLINE); }

bool ControlFont::StruckOut(const Widget& widget) { return FontCoversText(widget, PANGO_ATTR_STRIKETHROUGH); }

bool ControlFont::Text(const Widget& widget, std::string& out) {
    AssertMainThread();
    auto* native = GTK_WIDGET(widget.native());
    out.clear();
    // Buttons always answer, with empty text when they have no label.
    if (GTK_IS_BUTTON(native)) {
        const char* title = gtk_button_get_label(GTK_BUTTON(native));
        if (title != nullptr) out = title;
        return true;
    }
    if (GTK_IS_TEXT_VIEW(native)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(native));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        out = text;
        g_free(text);
        return true;
    }
    auto* text = static_cast<GtkWidget*>(TextWidgetOf(widget));
    // False when the widget has no text of its own.
    if (text == nullptr) return false;
    out = FontTextOf(text);
    return true;
}

void ControlFont::ChangeAttribute(void* textWidget, void* pangoAttribute) {
    AssertMainThread();
    auto* widget = GTK_WIDGET(textWidget);
    auto* attribute = static_cast<PangoAttribute*>(pangoAttribute);
    PangoAttrList* current = FontAttributesOf(widget);
    // Copied so the widget's list is not changed in place; the setter keeps its own reference and
    // this one is dropped.
    PangoAttrList* list = current != nullptr ? pango_attr_list_copy(current) : pango_attr_list_new();
    attribute->start_index = 0;
    // The whole text to its end, so the attribute covers any later text as well.
    attribute->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
    pango_attr_list_change(list, attribute);
    FontSetAttributes(widget, list);
    pango_attr_list_unref(list);
}

void ControlFont::RemoveAttribute(void* textWidget, int pangoAttrType) {
    AssertMainThread();
    auto* widget = GTK_WIDGET(textWidget);
    PangoAttrList* current = FontAttributesOf(widget);
    if (current == nullptr) return;
    PangoAttrList* list = pango_attr_list_copy(current);
    // Attributes of the type move into a new list, or NULL when none match, which is freed; the
    // rest go back to the widget.
    PangoAttrList* removed = pango_attr_list_filter(
        list,
        [](PangoAttribute* attribute, gpointer type) {
            return attribute->klass->type == PangoAttrType(GPOINTER_TO_INT(type)) ? TRUE : FALSE;
        },
        GINT_TO_POINTER(pangoAttrType));
    if (removed != nullptr) pango_attr_list_unref(removed);
    FontSetAttributes(widget, list);
    pango_attr_list_unref(list);
}

}  // namespace zephon::ui
