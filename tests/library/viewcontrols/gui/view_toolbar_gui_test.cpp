// The toolbar in a real window: narrowing the window moves the items that no
// longer fit into the "»" menu, a native menu that lists them, and the entry
// chosen with the pointer reaches the window as its command.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui_fixture.h"
#include "open_gtk_menu.h"
#include "library/viewcontrols/view_toolbar.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "mac/toolbars/records/tool_bar_item.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace view_toolbar_gui {
namespace {

constexpr int kSurfaceControl = 54;
constexpr int kToolbar = 50;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using Toolbar = LViewToolbarTemplate<P>;
using Tab = LViewToolbarTabTemplate<P>;
using Record = LToolBar::ToolBarItem;

// The surface gives the toolbar its whole width, as the main view does.
class ToolbarSurface : public LViewSurfaceTemplate<P> {
public:
    // This returns early until onInit has stored the toolbar, so a layout pass before that does
    // nothing. After that the toolbar's height comes from the toolbar itself and its width follows
    // the surface.
    void Layout() override {
        if (toolbar == nullptr) return;
        const int height = toolbar->GetToolbarHeight();
        toolbar->MessageSendSetData(kViewMsgSetRect, Box(0, 0, GetRect().GetWidth(), float(height)));
    }
    Toolbar* toolbar = nullptr;
};

// The text of the first label inside a widget.
std::string FirstLabel(GtkWidget* widget) {
    // The search runs depth first in child order and stops at the first non-empty text. A label
    // gives its own text, and any other non-container gives an empty string. For example, an item
    // holding a box with an image and a label yields the label's text.
    if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
    if (!GTK_IS_CONTAINER(widget)) return "";
    std::string text;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c != nullptr && text.empty(); c = c->next) text = FirstLabel(GTK_WIDGET(c->data));
    // Only the list returned by gtk_container_get_children is freed here; the widgets in it are
    // not.
    g_list_free(children);
    return text;
}

class ViewToolbarGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    void Open() {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, kWidth, kHeight), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            surface.toolbar = &surface.AddNewChildView<Toolbar>(kToolbar);
            // The tab gets id 11, a title and a pointer to the records' storage with their count.
            // The records are a fixture member, so the storage stays put while the toolbar is
            // shown.
            tabs[0] = {11, "Home", records.data(), int32_t(records.size())};
            surface.toolbar->MessageSendSetData(kViewMsgToolbarInitTabs, tabs[0]);
            surface.GetPaintAdapter().EvSize();
            surface.Layout();
        };
        ShowAt(w, 100, 100, kWidth, kHeight);
        Pump(150);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    Tab& CurrentTab() { return *surface.toolbar->CurrentTab(); }
    // A child of the current tab in the surface's pixels.
    Box RectOf(int id) {
        Box r;
        CurrentTab().MessageChildGetData(id, kViewMsgGetRect, r);
        const Box body = surface.toolbar->GetBody()->GetRect();
        // The tab reports its children relative to the toolbar's body, so the body's origin is
        // added.
        r.Offset(body.GetLeft(), body.GetTop());
        return r;
    }
    // This asks the current tab whether the overflow button is visible. If the message leaves the
    // value unset, it stays false.
    bool Overflowed() {
        bool shown = false;
        CurrentTab().MessageChildGetBool(kViewToolbarOverflowButtonId, kViewMsgGetVisible, shown);
        return shown;
    }
    size_t CommandsOf(int id) {
        size_t n = 0;
        for (int c : w.commands) n += c == id ? 1 : 0;
        return n;
    }

    // At 900 points wide all four records fit, which the test checks before narrowing.
    static constexpr int kWidth = 900;
    static constexpr int kHeight = 160;
    std::vector<Record> records = {
        Record(Record::kPushButton, 7101, 1, "Open", "Open a file"),
        Record(Record::kCheckWithText, 7102, 2, "Loop", "Play in a loop"),
        Record(Record::kLineSeparator, 0, 0, nullptr, nullptr),
        Record(Record::kPushButton, 7103, 3, "Export", "Export the sound"),
    };
    // Only tabs[0] is filled; tabs[1] keeps its default value after it.
    LTabbedToolBarTab tabs[2];
    RecordingWindow w;
    ToolbarSurface surface;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(ViewToolbarGuiTest, NarrowingMovesItemsIntoTheMenuAndAChoiceReachesTheWindow) {
    Open();
    ASSERT_FALSE(Overflowed());
    EXPECT_FALSE(RectOf(7103).IsEmpty());

    // Room for the first two items only: the separator and everything after
    // it go into the menu.
    const Toolbar& t = *surface.toolbar;
    // The room is 2.75 character widths past Loop's right edge, plus one more. For example, if
    // these map to 20, 2 and 8 pixels and Loop ends at 150, the window becomes 180 pixels wide.
    // That leaves no room for the separator or Export.
    const int room = t.MapCharacterUnitsToPixelsX(2.5f) + t.MapCharacterUnitsToPixelsX(0.25f);
    const int pixels = int(RectOf(7102).GetRight()) + room + t.MapCharacterUnitsToPixelsX(1.0f);
    const double points = double(pixels) / Scale();
    // The view's frame is sized in points and the window in pixels. Both change so the surface
    // sees the narrower width.
    view->setFrameSize(LNativeSize{points, double(kHeight)});
    w.MoveWindowPixelsDontRestrictToMainMonitor(100 * Scale(), 100 * Scale(), pixels, kHeight * Scale());
    ASSERT_TRUE(WaitFor([&] { return Overflowed(); }));
    EXPECT_FALSE(RectOf(7102).IsEmpty());
    EXPECT_TRUE(RectOf(7103).IsEmpty());
    Pump(200);

    std::vector<std::string> labels;
    zephon::runloop::Timer poll, guard;
    // The callback re-arms itself every 50 ms until a GTK menu is open. It then records the first
    // label of each entry, and 200 ms later it saves a screenshot and clicks the first entry. The
    // timers are armed before the click on the "»" button.
    std::function<void()> answer = [&] {
        GtkWidget* menu = OpenGtkMenu();
        if (menu == nullptr) {
            poll.Start(50, answer);
            return;
        }
        GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
        for (GList* i = items; i != nullptr; i = i->next) labels.push_back(FirstLabel(GTK_WIDGET(i->data)));
        GtkWidget* first = GTK_WIDGET(g_list_nth_data(items, 0));
        g_list_free(items);
        // Only the widget pointer is captured, because the child list has already been freed.
        poll.Start(200, [this, first] {
            SaveScreenshot("view-toolbar-overflow-menu");
            ClickWidgetCentre(first);
        });
    };
    poll.Start(50, answer);
    // After 10 seconds the guard fails the test and pops down any open menu, so the wait below can
    // end.
    guard.Start(10000, [&] {
        ADD_FAILURE() << "the menu did not close";
        if (GtkWidget* menu = OpenGtkMenu()) gtk_menu_popdown(GTK_MENU(menu));
    });
    const Box button = RectOf(kViewToolbarOverflowButtonId);
    Click(*view, button.GetCenterX() / Scale(), button.GetCenterY() / Scale());
    // Export, the item moved out of the bar, is the first menu entry, so choosing it posts 7103.
    ASSERT_TRUE(WaitFor([&] { return CommandsOf(7103) > 0; }));
    Pump(100);
    EXPECT_EQ(labels, (std::vector<std::string>{"Export", "Trelm Suite"}));
    EXPECT_EQ(CommandsOf(7103), 1u);
    // The overflow button only opens the menu; its own id never reaches the window.
    EXPECT_EQ(CommandsOf(kViewToolbarOverflowButtonId), 0u);
}

}  // namespace
}  // namespace view_toolbar_gui
