// Text measured in the fonts of a window's controls, at the window's scale.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "gui_fixture.h"
#include "mac/controls/statics/text_measure.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_font.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "platform/paint/font.h"
#include "test_window.h"

namespace {

using zephon::paint::Font;

// Each test gets a window of 400 by 300 points, created in pixels by multiplying by Scale() and
// never shown, because measuring needs no visible window.
class TextMeasureTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr));
    }
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    std::shared_ptr<LNativeView> Native(GtkWidget* widget, int id) {
        // Wraps a bare GTK widget in a native view with the given tag and adds it to the window,
        // so measuring by id reaches widgets that have no control type of their own.
        gtk_widget_show(widget);
        auto view = std::make_shared<LNativeView>(LMakeRect(10, 10, 80, 20),
                                                  std::make_unique<zephon::ui::Widget>(widget));
        view->setTag(id);
        w.GetWindowHandle()->addSubview(view);
        return view;
    }
    // The label font, 13 points and not bold, is the reference the measurements are compared with.
    static Font Label() { return Font::System(13, false); }

    RecordingWindow w;
};

TEST_F(TextMeasureTest, ThirteenPointLinesAreTwentyOneAndThirtyEightPointsHigh) {
    const int s = Scale();
    // At 13 points one line is 21 points high and two lines are 38, each times the scale; empty
    // text and an unknown id give 0.
    EXPECT_EQ(w.MeasureTextHeight("Sound", 1000), 21 * s);
    EXPECT_EQ(w.MeasureTextHeight("Sound\nEffects", 1000), 38 * s);
    EXPECT_EQ(w.MeasureStaticTextHeightPixels("Sound\nEffects", 1000), 38 * s);
    EXPECT_EQ(w.MeasureTextHeight(0, "Sound", 1000), 21 * s) << "id 0: the label font";
    EXPECT_EQ(w.MeasureTextHeight("", 1000), 0);
    EXPECT_EQ(w.MeasureTextHeight(999, "Sound", 1000), 0);
    // The width given is in pixels: a text one wrap too wide at it.
    const char* text = "Bass boost and the spatial effect";
    const int width = w.MeasureStaticTextWidthPixels(text);
    EXPECT_EQ(w.MeasureTextHeight(text, width + s), 21 * s);
    EXPECT_EQ(w.MeasureTextHeight(text, width * 6 / 10), 38 * s);
}

TEST_F(TextMeasureTest, WidthsAreInTheControlsFontOrTheLabelFont) {
    const int s = Scale();
    const int label = LMeasureTextWidthPixels(Label(), "Volume", s);
    ASSERT_GT(label, 0);
    EXPECT_EQ(w.MeasureTextWidth(0, "Volume"), label);
    EXPECT_EQ(w.MeasureStaticTextWidthPixels("Volume"), label);
    EXPECT_EQ(w.MeasureTextWidth(999, "Volume"), 0);
    w.AddStatic(1, "Volume");
    EXPECT_EQ(w.MeasureTextWidth(1), label);
    EXPECT_EQ(w.MeasureStaticTextWidthPixels(1), label);
    auto button = Native(gtk_button_new_with_label("Apply"), 2);
    // A GTK button is measured by its title in the label font.
    EXPECT_EQ(w.MeasureStaticTextWidthPixels(2), LMeasureTextWidthPixels(Label(), "Apply", s)) << "its title";
    // A bigger font measures wider.
    LGuiFont big(LMacFontPixelsFromSize(20) * s, false, false, false, nullptr, false);
    w.SetControlFont(1, big);
    EXPECT_GT(w.MeasureTextWidth(1), label);
    EXPECT_EQ(w.MeasureTextHeight(1, 1000), LWrappedTextHeightPixels(1, 20, s));
}

TEST_F(TextMeasureTest, AnEditViewsWholeTextIsMeasuredPastItsScrollView) {
    const int s = Scale();
    GtkWidget* textView = gtk_text_view_new();
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(textView)), "First line\nand the second", -1);
    gtk_widget_show(textView);
    // The scroll view carries id 3 and holds the text view.
    auto host = std::make_shared<LCustomCocoaScrollView>(LMakeRect(10, 10, 200, 80), 3);
    host->setSubView(std::make_shared<LNativeView>(LMakeRect(0, 0, 200, 80),
                                                   std::make_unique<zephon::ui::Widget>(textView)));
    w.GetWindowHandle()->addSubview(host);
    // Measuring id 3 reaches the text view inside the scroll view and measures its whole text,
    // giving two lines in height.
    EXPECT_EQ(w.MeasureTextWidth(3), LMeasureTextWidthPixels(Label(), "First line\nand the second", s));
    EXPECT_EQ(w.MeasureTextHeight(3, 1000 * s), 38 * s);
}

TEST_F(TextMeasureTest, FontMetricsArePositive) {
    Native(gtk_button_new_with_label("Apply"), 4);
    int ascent = 0, descent = 0;
    w.GetTextMetricsPixels(4, ascent, descent);
    EXPECT_GT(ascent, 0);
    EXPECT_GT(descent, 0);
    EXPECT_GT(ascent, descent);
    // An unknown id sets both outputs to zero, so the zeros checked below come from this call and
    // not from the earlier values.
    w.GetTextMetricsPixels(999, ascent, descent);
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(descent, 0);
}

}  // namespace
