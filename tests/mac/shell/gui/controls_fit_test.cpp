// GTK's controls take the frames a dialog template gives them: a button, an
// entry and a combo box placed a spacer apart, each 1.23 character units
// high, keep to their frames and leave the gaps between them to the
// window's background.
#include <memory>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "test_window.h"

namespace {

class ControlsFitTest : public GuiTest {};

TEST_F(ControlsFitTest, AButtonAnEntryAndAComboBoxKeepToTheirFrames) {
    const int s = Scale();
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * s, 200 * s, nullptr));
    w.MoveWindowPixels(100 * s, 100 * s, 400 * s, 200 * s + w.GetTitleBarHeightPixels(), false);
    // The template's metrics of the window: margins, spacers, control height.
    const int margin = w.MapCharacterUnitsToPixelsX(2.0f);
    const int spacerX = w.MapCharacterUnitsToPixelsX(1.25f);
    const int spacerY = w.MapCharacterUnitsToPixelsY(0.59f);
    const int height = w.MapCharacterUnitsToPixelsY(1.23f);
    const int width = w.MapCharacterUnitsToPixelsX(12.5f);
    struct Placed {
        GtkWidget* widget;
        int x, y;
    };
    GtkWidget* combo = gtk_combo_box_text_new();
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), "Item");
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), 0);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), "Text");
    const std::vector<Placed> placed = {
        {gtk_button_new_with_label("OK"), margin, margin},
        {entry, margin, margin + height + spacerY},
        {combo, margin, margin + 2 * (height + spacerY)},
        {gtk_button_new_with_label("Cancel"), margin + width + spacerX, margin},
    };
    std::vector<std::shared_ptr<LNativeView>> views;
    for (const Placed& p : placed) {
        auto view = std::make_shared<LNativeView>(w.ConvertToCocoaRect(nullptr, p.x, p.y, width, height),
                                                  std::make_unique<zephon::ui::Widget>(p.widget));
        w.GetWindowHandle()->addSubview(view);
        gtk_widget_show(p.widget);
        views.push_back(view);
    }
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    Pump(300);
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(G_OBJECT_TYPE_NAME(placed[i].widget));
        GtkAllocation a;
        gtk_widget_get_allocation(placed[i].widget, &a);
        // Frames of an odd number of pixels round to whole points.
        EXPECT_NEAR(a.width * s, width, s - 1) << "the frame's width";
        EXPECT_NEAR(a.height * s, height, s - 1) << "the frame's height";
    }
    // By pixels: the rows of the gaps below and beside each control are the
    // window's background.
    LNativeView& content = *w.GetWindowHandle();
    const Picture picture;
    auto background = [&](int x, int y) {
        const Rgb p = picture.AtView(content, double(x) / s, double(y) / s);
        return p.r == 75 && p.g == 75 && p.b == 75;
    };
    for (const Placed& p : placed) {
        for (int x = p.x; x < p.x + width; x += 3) {
            EXPECT_TRUE(background(x, p.y + height + s)) << "below, at x " << x << " y " << p.y + height + s;
            EXPECT_TRUE(background(x, p.y - 2)) << "above, at x " << x;
        }
        for (int y = p.y; y < p.y + height; y += 2) {
            EXPECT_TRUE(background(p.x + width + s, y)) << "right of it, at y " << y;
        }
    }
    EXPECT_FALSE(background(margin + width / 2, margin + height / 2)) << "the button draws inside its frame";
    if (HasFailure()) SaveScreenshot("ControlsFitTest.Placed");
    w.Close();
}

}  // namespace
