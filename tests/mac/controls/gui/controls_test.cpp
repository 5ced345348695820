// Controls found, shown, enabled, placed and given fonts by id in real
// windows.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "gui_fixture.h"
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"
#include "mac/controls/statics/cocoa_text_static_impl.h"
#include "mac/controls/control_bezel.h"
#include "mac/paint/font_size.h"
#include "mac/paint/gui_font.h"
#include "platform/ui/controls/control_font.h"
#include "test_window.h"

namespace {

// Each test first calls Make, then looks controls up by id in the one RecordingWindow held in w.
// Native puts GTK widgets into the window as tagged views. Views such as the up-down control are
// added by hand.
class ControlsTest : public GuiTest {
protected:
    // The default bezel table is restored first because the placing test installs its own table
    // with LSetBezelTable; left in place, it would shift every later placement. The window is
    // closed only when Make has created it, which is when the handle is non-null.
    void TearDown() override {
        LSetBezelTable(LBezelTable());
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    // The size is multiplied by Scale(), so the window covers the same points at any scale factor.
    void Make() { ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * Scale(), 300 * Scale(), nullptr)); }
    // A view over a toolkit widget, added to the content view or a container.
    std::shared_ptr<LNativeView> Native(GtkWidget* widget, int id, LNativeView* parent = nullptr) {
        // The widget is shown before it is wrapped, so the control starts out visible. The
        // visibility checks in the radio-group test begin from that state.
        gtk_widget_show(widget);
        // Every view starts at 10,10 with a size of 80 by 20. Tests that check placement move it
        // with MoveControlPixels.
        auto view = std::make_shared<LNativeView>(LMakeRect(10, 10, 80, 20),
                                                  std::make_unique<zephon::ui::Widget>(widget));
        // The tag is the id that the window's lookups match.
        view->setTag(id);
        (parent != nullptr ? parent : w.GetWindowHandle())->addSubview(view);
        return view;
    }
    // The buffer is not cleared here. An empty result, which the neutral-value test expects,
    // therefore has to come from GetStaticText writing an empty string.
    std::string StaticText(int id) {
        char text[260];
        w.GetStaticText(id, text);
        return text;
    }

    RecordingWindow w;
};

// Lookup by id returns the first matching view in subview order. Both statics use id 7, so "first"
// wins, and it is subviews()[0] because the content view had no children before.
TEST_F(ControlsTest, TwoControlsWithOneIdAreFoundAsTheFirst) {
    Make();
    w.AddStatic(7, "first");
    w.AddStatic(7, "second");
    EXPECT_EQ(StaticText(7), "first");
    EXPECT_EQ(w.GetControlHandle(7), w.GetWindowHandle()->subviews()[0].get());
    // The first of an id is a hyperlink: the id names no static text.
    w.AddHyperLink(8, "link");
    w.AddStatic(8, "text");
    // Lookup stops at the first view tagged 8, which is the hyperlink. The static-text getter
    // therefore gives null even though a static text with id 8 exists.
    EXPECT_EQ(w.GetStaticImpl(8), nullptr);
    EXPECT_NE(w.GetHyperLinkImpl(8), nullptr);
}

// The tree is built as follows. The up-down view (tag 19) counts as a group and holds label 20
// directly. It also holds an untagged plain view that contains label 21. A plain top-level view
// holds label 22. Only children of the content view and of group views are searched.
TEST_F(ControlsTest, ControlsInAGroupAreFoundOneLevelDownAndNoDeeper) {
    Make();
    auto upDown = std::make_shared<LCocoaInputUpDownImpl>(LMakeRect(0, 0, 100, 40));
    upDown->setTag(19);
    w.GetWindowHandle()->addSubview(upDown);
    auto inGroup = Native(gtk_label_new("in"), 20, upDown.get());
    auto plain = std::make_shared<LNativeView>(LMakeRect(0, 0, 50, 20));
    upDown->addSubview(plain);
    auto twoDown = Native(gtk_label_new("deep"), 21, plain.get());
    auto plainTop = std::make_shared<LNativeView>(LMakeRect(0, 50, 50, 20));
    w.GetWindowHandle()->addSubview(plainTop);
    auto belowPlain = Native(gtk_label_new("below"), 22, plainTop.get());
    EXPECT_EQ(w.GetControlHandle(19), upDown.get());
    EXPECT_EQ(w.GetControlHandle(20), inGroup.get());
    EXPECT_EQ(w.GetControlHandle(21), nullptr) << "two levels below a group";
    EXPECT_EQ(w.GetControlHandle(22), nullptr) << "below a view that is no group";
    EXPECT_FALSE(w.IsControlValid(21));
    // The static form searches below the given parent. A null parent yields null, and the group as
    // parent finds its direct child 20.
    EXPECT_EQ(LMacWindow::GetControlHandle(nullptr, 20), nullptr);
    EXPECT_EQ(LMacWindow::GetControlHandle(upDown.get(), 20), inGroup.get());
}

// Each case pairs a getter with the result it should give for a view of another kind. Each case is
// checked twice, once with its own id and once with the missing id 999.
TEST_F(ControlsTest, EveryGetterGivesItsNeutralValueForAMissingIdOrAnotherKind) {
    Make();
    w.AddHLine(30);  // a line: no text, no font, no image
    w.AddStatic(31, "text");
    const int missing = 999, line = 30, text = 31;
    const struct {
        const char* what;
        int id;
        std::function<bool(int)> neutral;
    } cases[] = {
        {"GetStaticImpl", line, [&](int id) { return w.GetStaticImpl(id) == nullptr; }},
        {"GetHyperLinkImpl", text, [&](int id) { return w.GetHyperLinkImpl(id) == nullptr; }},
        {"GetImageControlImpl", text, [&](int id) { return w.GetImageControlImpl(id) == nullptr; }},
        {"GetNSTextField", line, [&](int id) { return w.GetNSTextField(id) == nullptr; }},
        {"ControlGetRealControlHandle", missing, [&](int id) { return w.ControlGetRealControlHandle(id) == nullptr; }},
        {"IsControlValid", missing, [&](int id) { return !w.IsControlValid(id); }},
        {"IsControlVisible", missing, [&](int id) { return !w.IsControlVisible(id); }},
        {"IsControlEnabled", missing, [&](int id) { return w.IsControlEnabled(id); }},
        {"IsControlFocus", missing, [&](int id) { return !w.IsControlFocus(id); }},
        {"IsControlFocus", text, [&](int id) { return !w.IsControlFocus(id); }},
        {"GetControlPixels", missing,
         [&](int id) {
             // The values are seeded with 1 so the check proves the getter wrote zero into width
             // and height. x and y are not checked.
             int x = 1, y = 1, width = 1, height = 1;
             w.GetControlPixels(id, x, y, width, height);
             return width == 0 && height == 0;
         }},
        {"GetStaticText", line, [&](int id) { return StaticText(id).empty(); }},
        {"GetStaticText", missing, [&](int id) { return StaticText(id).empty(); }},
        {"GetStaticText long", line,
         [&](int id) {
             // Unlike the char-buffer form, the long-string form leaves its output untouched, for
             // both the line and the missing id.
             LStringLongTemplate<char> out;
             out = "kept";
             w.GetStaticText(id, out);
             return std::string(out.c_str()) == "kept";
         }},
        {"MeasureTextWidth", missing, [&](int id) { return w.MeasureTextWidth(id, "text") == 0; }},
        {"MeasureTextWidth", line, [&](int id) { return w.MeasureTextWidth(id, "text") == 0; }},
        {"MeasureTextWidth own", line, [&](int id) { return w.MeasureTextWidth(id) == 0; }},
        {"MeasureTextHeight", missing, [&](int id) { return w.MeasureTextHeight(id, "text", 100) == 0; }},
        {"MeasureTextHeight own", line, [&](int id) { return w.MeasureTextHeight(id, 100) == 0; }},
        {"MeasureStaticTextWidthPixels", line, [&](int id) { return w.MeasureStaticTextWidthPixels(id) == 0; }},
        {"MeasureStaticTextHeightPixels", missing,
         [&](int id) { return w.MeasureStaticTextHeightPixels(id, 100) == 0; }},
        {"GetTextMetricsPixels", line,
         [&](int id) {
             // The values are seeded with 1 so the check proves zeros were written.
             int ascent = 1, descent = 1;
             w.GetTextMetricsPixels(id, ascent, descent);
             return ascent == 0 && descent == 0;
         }},
    };
    // The window is never shown in this test, so the IsControlFocus case for the existing static
    // text checks a control that exists but cannot hold focus.
    for (const auto& c : cases) {
        EXPECT_TRUE(c.neutral(c.id)) << c.what << " of id " << c.id;
        EXPECT_TRUE(c.neutral(missing)) << c.what << " of a missing id";
    }
    // Setters on the wrong kind change nothing.
    w.SetStaticText(line, "changed");
    // A hyperlink set-up and a picture are aimed at a static text. The only check is that its text
    // stays "text".
    w.HLInit(text, "https://example.org/");
    w.SetPictureImage(text, 5);
    w.MoveControlPixels(missing, 1, 2, 3, 4);
    w.ShowControl(missing, false);
    w.EnableControl(missing, false);
    w.SetControlHeightPixels(missing, 10);
    EXPECT_EQ(StaticText(text), "text");
    // A missing id reads as enabled, matching the neutral value in the IsControlEnabled case.
    EXPECT_TRUE(w.IsControlEnabled(missing));
    // A button is no static text: its title stays.
    auto button = Native(gtk_button_new_with_label("Apply"), 32);
    EXPECT_EQ(w.GetStaticImpl(32), nullptr);
    w.SetStaticText(32, "changed");
    // The label is read straight from GTK, so it shows what the user would see.
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button->widget().native())), "Apply");
    // A line has no enabled state; an image control has one.
    w.EnableControl(line, false);
    // The line ignores disabling and still reads enabled. The icon from AddIcon keeps the disabled
    // state.
    EXPECT_TRUE(w.IsControlEnabled(line));
    w.AddIcon(33);
    w.EnableControl(33, false);
    EXPECT_FALSE(w.IsControlEnabled(33));
}

// Focus is read from GTK keyboard focus, which needs the window on screen. WaitFor polls because
// the focus change arrives through the event loop.
TEST_F(ControlsTest, AControlHasTheFocusWhileItHoldsTheKeyboard) {
    Make();
    auto button = Native(gtk_button_new_with_label("Apply"), 34);
    w.AddStatic(35, "text");
    w.MoveControlPixels(34, 10 * Scale(), 10 * Scale(), 100 * Scale(), 30 * Scale());
    ShowAt(w, 100, 100, 400, 300);
    gtk_widget_grab_focus(GTK_WIDGET(button->widget().native()));
    ASSERT_TRUE(WaitFor([&] { return w.IsControlFocus(34); }));
    EXPECT_FALSE(w.IsControlFocus(35));
}

TEST_F(ControlsTest, AControlIsNotEnabledInsideADisabledWindow) {
    Make();
    w.AddStatic(40, "label");
    w.EnableControl(40, false);
    EXPECT_FALSE(w.IsControlEnabled(40));
    w.EnableControl(40, true);
    EXPECT_TRUE(w.IsControlEnabled(40));
    // EnableWindow is a static call on the window handle. Disabling a control is accepted whether
    // or not the window is enabled.
    LMacWindow::EnableWindow(w.GetWindowHandle(), false);
    w.EnableControl(40, false);
    EXPECT_FALSE(w.IsControlEnabled(40)) << "disabling works in any state";
    w.EnableControl(40, true);
    EXPECT_FALSE(w.IsControlEnabled(40)) << "refused while the window is disabled";
    LMacWindow::EnableWindow(w.GetWindowHandle(), true);
    w.EnableControl(40, true);
    EXPECT_TRUE(w.IsControlEnabled(40));
    // A plain view has no enabled state and counts as enabled.
    auto plain = std::make_shared<LNativeView>(LMakeRect(0, 0, 5, 5));
    plain->setTag(41);
    w.GetWindowHandle()->addSubview(plain);
    w.EnableControl(41, false);
    // The plain view tagged 41 has no enabled state, so disabling it changes nothing and it still
    // reads enabled.
    EXPECT_TRUE(w.IsControlEnabled(41));
}

TEST_F(ControlsTest, ShowingARadioButtonShowsItsGroupAndHidingItLeavesTheGroup) {
    Make();
    ShowAt(w, 100, 100, 400, 300);
    auto group = std::make_shared<LCocoaInputUpDownImpl>(LMakeRect(10, 10, 200, 60));
    group->setTag(50);
    w.GetWindowHandle()->addSubview(group);
    auto radio = Native(gtk_radio_button_new_with_label(nullptr, "Left"), 51, group.get());
    auto label = Native(gtk_label_new("Caption"), 52, group.get());
    // Hiding the group also hides the radio button inside it.
    w.ShowControl(50, false);
    EXPECT_FALSE(w.IsControlVisible(51));
    w.ShowControl(52, true);
    EXPECT_FALSE(w.IsControlVisible(50)) << "only a radio button shows its group";
    w.ShowControl(51, true);
    EXPECT_TRUE(w.IsControlVisible(50));
    EXPECT_TRUE(w.IsControlVisible(51));
    // Hiding the radio button hides only the radio button, and the group stays visible.
    w.HideControl(51, true);
    EXPECT_FALSE(w.IsControlVisible(51));
    EXPECT_TRUE(w.IsControlVisible(50)) << "the group stays";
}

// The expected values show how each table entry is applied, scaled by s. For otherButton
// {12,3,-6,-1}, width grows by 12, height by 3, x moves by -6 and y by -1. With s = 2, a push
// button put at 100,50,200,42 reads back as 88,48,224,48. The combo entry {3,3,0,0} grows only the
// size. The radio entry is left at its default, so the radio stays where it is put.
TEST_F(ControlsTest, PlacingAllowsForTheBezelOfTheClassOnlyWhileTheControlsDarkThemeIsOff) {
    Make();
    const int s = Scale();
    LBezelTable drawnOutside;
    drawnOutside.otherButton = {12, 3, -6, -1};
    drawnOutside.comboBox = {3, 3, 0, 0};
    LSetBezelTable(drawnOutside);
    auto push = Native(gtk_button_new_with_label("OK"), 60);
    auto combo = Native(gtk_combo_box_text_new_with_entry(), 61);
    auto radio = Native(gtk_radio_button_new_with_label(nullptr, "One"), 62);
    const struct {
        std::shared_ptr<LNativeView> view;
        bool dark;
        int x, y, width, height;
    } cases[] = {
        {push, false, 100 - 6 * s, 50 - s, 200 + 12 * s, 42 + 3 * s},
        {push, true, 100, 50, 200, 42},
        {combo, false, 100, 50, 200 + 3 * s, 42 + 3 * s},
        {radio, false, 100, 50, 200, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view->tag());
        // With the dark theme on, the push button gets no bezel allowance and reads back exactly
        // as placed.
        c.view->enableDarkTheme(c.dark);
        ASSERT_EQ(c.view->isDarkThemeEnabled(), c.dark);
        // GetControlPixels reports the frame including the bezel, so the values read back differ
        // from the ones passed here.
        w.MoveControlPixels(c.view->tag(), 100, 50, 200, 42);
        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE(w.GetControlPixels(c.view->tag(), x, y, width, height));
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // With the table in use, GTK's, every control stands where it is put.
    LSetBezelTable(LBezelTable());
    push->enableDarkTheme(false);
    w.MoveControlPixels(60, 100, 50, 200, 42);
    int x = 0, y = 0, width = 0, height = 0;
    w.GetControlPixels(60, x, y, width, height);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(width, 200);
    // Changing the height leaves the width at 200.
    w.SetControlHeightPixels(60, 60);
    w.GetControlPixels(60, x, y, width, height);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(width, 200);
}

TEST_F(ControlsTest, FontsAreSetOverTheWholeTextAndReadBack) {
    Make();
    const int s = Scale();
    w.AddStatic(70, "Label text");
    auto button = Native(gtk_button_new_with_label("Apply"), 71);
    LCocoaTextStaticImpl* label = w.GetStaticImpl(70);
    ASSERT_NE(label, nullptr);
    LGuiFont invalid;
    // A default-constructed LGuiFont is invalid. Setting it leaves the label's own font in place,
    // and that font is not bold.
    w.SetControlFont(70, invalid);
    LGuiFont before;
    LMacWindow::GetControlFont(label, before);
    EXPECT_FALSE(before.IsBold()) << "the label font";

    // Fifteen points are converted to pixels and scaled. The font read back is expected to be near
    // 15 points again, within half a point.
    const int pixels = LMacFontPixelsFromSize(15) * s;
    LGuiFont bold(pixels, true, false, false, nullptr, false);
    ASSERT_TRUE(bold.IsValid());
    w.SetControlFont(71, bold);
    const std::optional<zephon::paint::Font> set = zephon::ui::ControlFont::Get(button->widget());
    ASSERT_TRUE(set.has_value());
    EXPECT_TRUE(set->IsBold());
    EXPECT_NEAR(set->PointSize(), 15, 0.5) << "in points of the window's screen";
    // The title carries the bold font over its whole length.
    auto* title = GTK_LABEL(zephon::ui::ControlFont::TextWidgetOf(button->widget()));
    ASSERT_NE(title, nullptr);
    // The first attribute range must start at byte 0 and reach at least the 5 bytes of "Apply".
    // That shows the bold covers the whole title.
    PangoAttrIterator* it = pango_attr_list_get_iterator(gtk_label_get_attributes(title));
    int start = -1, end = -1;
    pango_attr_iterator_range(it, &start, &end);
    // The font-description attribute is cast to its Pango struct to read the weight.
    auto* desc = reinterpret_cast<PangoAttrFontDesc*>(pango_attr_iterator_get(it, PANGO_ATTR_FONT_DESC));
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(pango_font_description_get_weight(desc->desc), PANGO_WEIGHT_BOLD);
    EXPECT_EQ(start, 0);
    EXPECT_GE(end, int(std::string("Apply").size()));
    pango_attr_iterator_destroy(it);
    LGuiFont read;
    LMacWindow::GetControlFont(button.get(), read);
    EXPECT_TRUE(read.IsBold());
    // The point sizes may differ by up to one point after the round trip through GTK.
    EXPECT_NEAR(read.GetCocoaFont()->PointSize(), bold.GetCocoaFont()->PointSize(), 1.0);

    LGuiFont underlined(pixels, false, true, false, nullptr, false);
    w.SetControlFont(70, underlined);
    LMacWindow::GetControlFont(label, read);
    EXPECT_TRUE(read.IsUnderlined());
    EXPECT_FALSE(read.IsStrikeout());
    // A struck-out font adds its strike-through; a plain one takes nothing away.
    LGuiFont struck(pixels, false, false, false, nullptr, true);
    w.SetControlFont(70, struck);
    LMacWindow::GetControlFont(label, read);
    // The strike-through is added, and the earlier underline is not cleared.
    EXPECT_TRUE(read.IsStrikeout());
    EXPECT_TRUE(read.IsUnderlined()) << "the underline stays";
    LGuiFont plain(pixels, false, false, false, nullptr, false);
    w.SetControlFont(70, plain);
    LMacWindow::GetControlFont(label, read);
    // A plain font only adds flags, so both decorations from the earlier fonts remain.
    EXPECT_TRUE(read.IsStrikeout());
    EXPECT_TRUE(read.IsUnderlined());
    // A title underlined only in part: read as not underlined.
    w.SetControlFont(71, underlined);
    // The title's attributes are replaced by an underline over bytes 0 to 2 only. GetControlFont
    // reports underline only when it covers the whole title.
    PangoAttrList* list = pango_attr_list_new();
    PangoAttribute* part = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    part->start_index = 0;
    part->end_index = 2;
    pango_attr_list_insert(list, part);
    gtk_label_set_attributes(title, list);
    pango_attr_list_unref(list);
    LMacWindow::GetControlFont(button.get(), read);
    EXPECT_FALSE(read.IsUnderlined());
    // A view that shows no text keeps no font.
    w.AddHLine(72);
    w.SetControlFont(72, bold);
    // The horizontal line shows no text, so setting a font on it stores nothing.
    EXPECT_FALSE(zephon::ui::ControlFont::Get(w.GetControlHandle(72)->widget()).has_value());
}

}  // namespace
