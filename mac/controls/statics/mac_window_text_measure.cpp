// LMacWindow: text measured as the native controls show it.
#include <cmath>
#include <optional>
#include <string>

#include "mac/controls/statics/cocoa_hyper_link_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/statics/text_measure.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "platform/paint/font.h"
#include "platform/ui/controls/control_font.h"
#include "platform/ui/thread_check.h"

namespace {

using zephon::paint::Font;
using zephon::ui::ControlFont;

// The font static texts are created with: the system font at the system size, not bold. It is used
// wherever no control font applies.
Font MeasureLabelFont() { return Font::System(Font::kSystemFontSize, false); }

// The control an id of 1 or more names (a host's document view); null for
// none.
LNativeView* MeasuredControl(const LMacWindow& window, int id) {
    // A scroll host found under the id is replaced by its document view, so a scrolled control is
    // measured through the view inside it.
    LNativeView* view = window.GetControlHandle(id);
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view);
    return scroll != nullptr ? scroll->documentView() : view;
}

// The text a control shows: a text field's own, else its widget's.
bool MeasuredText(LNativeView& view, std::string& text) {
    // A text field's own text takes precedence. Every other view goes through ControlFont::Text,
    // and its success flag is returned unchanged.
    if (auto* field = dynamic_cast<LTextFieldAdditions*>(&view)) {
        text = field->text();
        return true;
    }
    return ControlFont::Text(view.widget(), text);
}

// The measuring font of an id: the label font for ids of 0 or less;
// nothing when the id names no control that answers font.
std::optional<Font> MeasuringFont(const LMacWindow& window, int id) {
    // Ids of 0 or less never look up a control.
    if (id <= 0) return MeasureLabelFont();
    LNativeView* view = MeasuredControl(window, id);
    // A text field that draws its own text, such as a static text, is measured in the font it
    // draws with, before the widget is consulted.
    if (auto* field = dynamic_cast<LTextFieldAdditions*>(view); field != nullptr && field->drawsOwnText()) {
        return field->font();
    }
    // A missing control, or one whose widget answers no font, yields nothing, and the callers then
    // return 0.
    if (view == nullptr || !ControlFont::Answers(view->widget())) return std::nullopt;
    std::optional<Font> font = ControlFont::Get(view->widget());
    // A widget that answers but reports no font falls back to the label font.
    return font ? font : MeasureLabelFont();
}

}  // namespace

int LMacWindow::MeasureStaticTextWidthPixels(const char* text) const {
    zephon::ui::AssertMainThread();
    return LMeasureTextWidthPixels(MeasureLabelFont(), text, GetBackingScaleFactor());
}

int LMacWindow::MeasureTextWidth(int id, const char* text) const {
    zephon::ui::AssertMainThread();
    const std::optional<Font> font = MeasuringFont(*this, id);
    return font ? LMeasureTextWidthPixels(*font, text, GetBackingScaleFactor()) : 0;
}

// Returns 0 when the id names no control, has no measuring font, or its text cannot be read.
int LMacWindow::MeasureTextWidth(int id) const {
    zephon::ui::AssertMainThread();
    LNativeView* view = MeasuredControl(*this, id);
    const std::optional<Font> font = MeasuringFont(*this, id);
    std::string text;
    if (view == nullptr || !font || !MeasuredText(*view, text)) return 0;
    return LMeasureTextWidthPixels(*font, text.c_str(), GetBackingScaleFactor());
}

// Reads through the 260-byte GetStaticText, so at most 259 characters are measured. The height
// variant below reads the long text instead.
int LMacWindow::MeasureStaticTextWidthPixels(int id) const {
    zephon::ui::AssertMainThread();
    char text[260];
    GetStaticText(id, text);
    return MeasureTextWidth(id, text);
}

int LMacWindow::MeasureTextHeight(const Font& font, const char* text, int width) const {
    zephon::ui::AssertMainThread();
    // The width arrives in pixels and is turned into points for wrapping. The height comes back in
    // pixels at the backing scale.
    return LMeasureTextHeightPixels(font, text, GetLogicalPointsFromPixels(width), GetBackingScaleFactor());
}

int LMacWindow::MeasureTextHeight(const char* text, int width) const { return MeasureTextHeight(MeasureLabelFont(), text, width); }

int LMacWindow::MeasureTextHeight(int id, const char* text, int width) const {
    zephon::ui::AssertMainThread();
    const std::optional<Font> font = MeasuringFont(*this, id);
    return font ? MeasureTextHeight(*font, text, width) : 0;
}

int LMacWindow::MeasureTextHeight(int id, int width) const {
    zephon::ui::AssertMainThread();
    LNativeView* view = MeasuredControl(*this, id);
    const std::optional<Font> font = MeasuringFont(*this, id);
    std::string text;
    if (view == nullptr || !font || !MeasuredText(*view, text)) return 0;
    return MeasureTextHeight(*font, text.c_str(), width);
}

// Uses the long form of GetStaticText, so the whole text is measured whatever its length.
int LMacWindow::MeasureStaticTextHeightPixels(int id, int width) const {
    zephon::ui::AssertMainThread();
    LStringLongTemplate<char> text;
    GetStaticText(id, text);
    return MeasureTextHeight(id, text.c_str(), width);
}

void LMacWindow::GetTextMetricsPixels(int id, int& ascent, int& descent) const {
    zephon::ui::AssertMainThread();
    // Zeroed first, so an id without a measuring font reports 0 for both.
    ascent = descent = 0;
    const std::optional<Font> font = MeasuringFont(*this, id);
    if (!font) return;
    const zephon::paint::FontMetrics metrics = font->Metrics();
    const double scale = GetBackingScaleFactor();
    // fabs guards against a descent stored as a negative value. Both metrics are rounded up at the
    // backing scale: for example, 10.3 points at scale 2 becomes 21 pixels.
    ascent = int(std::ceil(std::fabs(metrics.ascent) * scale));
    descent = int(std::ceil(std::fabs(metrics.descent) * scale));
}
