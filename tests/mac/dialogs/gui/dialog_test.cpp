// Dialogs built from templates and blank, in real windows: their sizes, how
// their runs end, and what they leave behind.
#include "mac/dialogs/dialog.h"

#include <gtk/gtk.h>

#include <cmath>
#include <functional>
#include <string>

#include "gui_fixture.h"
#include "platform/runloop/timer.h"
#include "mac/controls/statics/static_flags.h"
#include "mac/shell/native_window.h"
#include "test_window.h"

namespace {

// Checks LDialog in real windows: templates built by a generator through CreateFromLXA or Open,
// blank dialogs from the OpenBlank family, and a popup. Each test fills the dialog's layout table,
// either before the window exists or from InitDialog through TestDialog::onInit. It then ends the
// modal run from a Timer armed by EndRunBy, or from a command posted inside InitDialog. Afterwards
// it checks the client size, the value Run or Open returned, and that the window is destroyed and
// the table emptied. DlgGendlgTEST records its calls in file-scope variables, so a test can see
// whether a template was built again.
constexpr int kName = 1;
// Counts DlgGendlgTEST calls for the whole process and is never reset by the generator, so each
// test that reads it sets it to 0 before creating the dialog.
int generatorRuns = 0;
// Set by every DlgGendlgTEST call, so it tells which mode the latest template was built in.
bool lastAsDialog = false;

// A layout's generator as a dialog's code has it.
void DlgGendlgTEST(LDialog& dialog, int x, int y, bool asDialog) {
    // Places the Name static 16 units in from the origin it is given; only when asDialog is true
    // does it add OK, Cancel and Help and lay that row out.
    ++generatorRuns;
    lastAsDialog = asDialog;
    LDialogGenData::InitTheme(dialog);
    dialog.AddStatic(kName, "Name", LStaticFlags(), x + 16, y + 16, 200, 20);
    if (asDialog) {
        dialog.AddOkCancel();
        dialog.AddHelpButton();
        int width = 0, height = 0;
        // The client size is read after the buttons exist, and the row is laid out over the whole
        // client area from 0,0, not from the x,y offset the static used.
        dialog.GetClientSize(width, height);
        dialog.LayoutOkCancelHelp(0, 0, width, height);
    }
}

// Gives tests a hook into InitDialog: inits counts the calls, so a test can check one init per
// Open, and onInit, when set, runs with the dialog, so a test can fill the table or post a command
// from inside InitDialog.
class TestDialog : public LDialog {
public:
    void InitDialog() override {
        ++inits;
        if (onInit) onInit(*this);
    }
    std::function<void(TestDialog&)> onInit;
    int inits = 0;
};

// Ends the dialog's run, once it runs, through the given user action.
enum class End { kOk, kCancel, kEscape, kCloseBox, kCommandOk };

class DialogTest : public GuiTest {
protected:
    // Arms a single 300 ms timer that ends the run the way a user would; it must be started before
    // Run or Open, which block until the dialog ends, and the timer must outlive the run because
    // the callback holds the dialog by reference.
    static void EndRunBy(TestDialog& dialog, End end, zephon::runloop::Timer& timer) {
        timer.Start(300, [&dialog, end] {
            // When the dialog has already ended, or has no window, the callback does nothing.
            if (!dialog.IsWindowValid()) return;
            switch (end) {
                case End::kOk:
                case End::kCancel: {
                    LNativeView* button = dialog.GetControlHandle(end == End::kOk ? kCmdOk : kCmdCancel);
                    if (button == nullptr) {
                        // Without a button of that ID, CloseCancel ends the run instead, so an OK
                        // request then ends it as a cancel.
                        dialog.CloseCancel();
                        return;
                    }
                    const LNativeRect f = button->frame();
                    // Clicks the centre in the button's own coordinates: an 80 by 24 frame is
                    // clicked at 40, 12.
                    Click(*button, f.size.width / 2, f.size.height / 2);
                    break;
                }
                case End::kEscape: Type(GDK_KEY_Escape); break;
                case End::kCloseBox:
                    // What the window manager's close asks of the window.
                    gtk_window_close(GTK_WINDOW(dialog.GetPlatformWindow()->platform().native()));
                    break;
                // Sends the OK command straight to the dialog, so it ends the run even when the
                // template has no OK button.
                case End::kCommandOk: dialog.SendCommand(kCmdOk); break;
            }
        });
    }
};

// The table's 300 by 120 point entry is larger than the 50 by 40 template, so the client gets the
// table's minimum width and its minimum height plus the inset for the button row.
TEST_F(DialogTest, ASmallTemplateOpensAtTheLayoutsMinimumWithTheBottomInset) {
    TestDialog dialog;
    // The table a dialog's code fills before the window is made.
    dialog.GetLayoutRoot().AddControl(kName, LGUILayoutAttributes(300 * Scale(), 120 * Scale(), 0, 0, 0, 0));
    int minWidth = 0, minHeight = 0;
    dialog.GetLayoutRoot().GetMinimumFullSize(minWidth, minHeight);
    // Measured before the window exists, with the cell the window has then.
    const int inset = dialog.GetBottomLayoutInset();
    EXPECT_EQ(inset, dialog.GetMarginHeightPixels() + dialog.GetButtonHeightPixels());
    ASSERT_TRUE(dialog.CreateFromLXA(LDialogGenData("Small", 50, 40, DlgGendlgTEST, true)));
    int width = 0, height = 0;
    dialog.GetClientSize(width, height);
    EXPECT_EQ(width, minWidth);
    EXPECT_EQ(height, minHeight + inset);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "the run shows the window";
    zephon::runloop::Timer timer;
    EndRunBy(dialog, End::kCommandOk, timer);
    // Run shows the window and returns true because the timer sends OK; afterwards the entry added
    // before creation is gone.
    EXPECT_TRUE(dialog.Run(nullptr, 2));
    EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty()) << "the run clears the table";
}

// A 420 by 260 template is larger than the 20 by 10 entry, so the template's own size, scaled,
// wins, and the generator runs once in dialog mode.
TEST_F(DialogTest, ALargerTemplateOpensAtItsOwnSizeWithItsControls) {
    TestDialog dialog;
    dialog.GetLayoutRoot().AddControl(kName, LGUILayoutAttributes(20, 10, 0, 0, 0, 0));
    generatorRuns = 0;
    ASSERT_TRUE(dialog.CreateFromLXA(LDialogGenData("Large", 420, 260, DlgGendlgTEST, true)));
    int width = 0, height = 0;
    dialog.GetClientSize(width, height);
    EXPECT_EQ(width, 420 * Scale());
    EXPECT_EQ(height, 260 * Scale());
    EXPECT_EQ(generatorRuns, 1);
    EXPECT_TRUE(lastAsDialog);
    EXPECT_TRUE(dialog.IsLxaGenerated());
    for (int id : {kName, kCmdOk, kCmdCancel, kCmdHelp}) EXPECT_TRUE(dialog.IsControlValid(id)) << id;
    // The standard row stands at the bottom, inside the window.
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_TRUE(dialog.GetControlPixels(kCmdOk, x, y, w, h));
    // The OK button's top lies in the lower half of the client area, and its right and bottom
    // edges lie within it.
    EXPECT_GT(y, height / 2);
    EXPECT_LE(y + h, height);
    EXPECT_LE(x + w, width);
    zephon::runloop::Timer timer;
    EndRunBy(dialog, End::kCommandOk, timer);
    EXPECT_TRUE(dialog.Run(nullptr, 2));
}

// Only the OK button yields true; Cancel, Escape and the close box yield false, and every case
// ends with the window destroyed, the table empty and InitDialog called once.
TEST_F(DialogTest, OnlyOkEndsTheRunTrueAndEveryRunEmptiesTheTable) {
    const struct {
        End end;
        bool result;
    } cases[] = {{End::kOk, true}, {End::kCancel, false}, {End::kEscape, false}, {End::kCloseBox, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.end));
        TestDialog dialog;
        // The entry is added in InitDialog, so the empty table afterwards shows the run cleared
        // what it held.
        dialog.onInit = [](TestDialog& self) {
            self.GetLayoutRoot().AddControl(kName, LGUILayoutAttributes(20, 10, 0, 0, 0, 0));
        };
        zephon::runloop::Timer timer;
        EndRunBy(dialog, c.end, timer);
        EXPECT_EQ(dialog.Open(nullptr, LDialogGenData("Ends", 300, 160, DlgGendlgTEST, true)), c.result);
        EXPECT_EQ(dialog.GetWindowHandle(), nullptr) << "the run destroys the window";
        EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty());
        EXPECT_EQ(dialog.inits, 1);
    }
}

TEST_F(DialogTest, TheSameObjectOpensAgainAfterARun) {
    TestDialog dialog;
    for (int round = 0; round < 2; ++round) {
        zephon::runloop::Timer timer;
        EndRunBy(dialog, End::kCommandOk, timer);
        // The second round reuses the object after the first run destroyed its window; kCommandOk
        // is used because the generator adds no standard buttons when asDialog is false.
        EXPECT_TRUE(dialog.Open(nullptr, LDialog::OpenGenData("Again", 200, 100, DlgGendlgTEST, false)));
    }
    EXPECT_EQ(dialog.inits, 2);
}

// With the window already made, a second CreateFromLXA builds nothing, shows the window and
// centres it over the parent to within a point.
TEST_F(DialogTest, CreatingAnOpenDialogAgainCentresItOverItsParentAndShowsIt) {
    RecordingWindow parent;
    ShowAt(parent, 60, 60, 500, 400);
    TestDialog dialog;
    generatorRuns = 0;
    const LDialogGenData data("Open already", 200, 100, DlgGendlgTEST, true);
    ASSERT_TRUE(dialog.CreateFromLXA(data));
    dialog.SetParent(&parent);
    // The dialog is moved to 0,0 first, so the centring afterwards is a change the test can see.
    dialog.MoveWindowPixels(0, 0, 200 * Scale(), 100 * Scale(), true);
    Pump(100);
    EXPECT_TRUE(dialog.CreateFromLXA(data));
    EXPECT_EQ(generatorRuns, 1) << "nothing is built a second time";
    EXPECT_TRUE(WaitFor([&] { return dialog.IsWindowVisible(); }));
    const LNativeRect p = parent.GetPlatformWindow()->frame();
    const LNativeRect d = dialog.GetPlatformWindow()->frame();
    EXPECT_NEAR(d.origin.x + d.size.width / 2, p.origin.x + p.size.width / 2, 1.0);
    EXPECT_NEAR(d.origin.y + d.size.height / 2, p.origin.y + p.size.height / 2, 1.0);
    dialog.SetParent(nullptr);
    dialog.DestroyCommon();
    parent.Close();
}

// Default blank dialogs are 400 by 400 points, and 150 by 60 dialog units give 300 by 120 points,
// two points per unit here. The size is read inside InitDialog, and the posted OK makes each run
// return true.
TEST_F(DialogTest, BlankDialogsOpenAtTheirSizeInDialogOrCharacterUnits) {
    const struct {
        const char* name;
        std::function<bool(TestDialog&)> open;
        int width, height;  // points
    } cases[] = {
        {"OpenBlank", [](TestDialog& d) { return d.OpenBlank(nullptr); }, 400, 400},
        {"OpenBlankNonResizable", [](TestDialog& d) { return d.OpenBlankNonResizable(nullptr); }, 400, 400},
        {"dialog units", [](TestDialog& d) { return d.OpenBlankNonResizable(nullptr, 150, 60); }, 300, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDialog dialog;
        int width = 0, height = 0;
        dialog.onInit = [&](TestDialog& self) {
            self.GetClientSize(width, height);
            self.GetLayoutRoot().AddControl(kName, LGUILayoutAttributes(20, 10, 0, 0, 0, 0));
            self.PostCommand(kCmdOk);
        };
        EXPECT_TRUE(c.open(dialog));
        EXPECT_EQ(width, c.width * Scale());
        EXPECT_EQ(height, c.height * Scale());
        EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty());
    }
    // The character-unit form converts 10 by 4 through the window's cell; the posted Cancel makes
    // the open return false.
    TestDialog chars;
    int width = 0, height = 0;
    chars.onInit = [&](TestDialog& self) {
        self.GetClientSize(width, height);
        self.PostCommand(kCmdCancel);
    };
    // Converted by the window before it exists, with its first cell.
    const int expectedWidth = chars.MapCharacterUnitsToPixelsX(10.0f);
    const int expectedHeight = chars.MapCharacterUnitsToPixelsY(4.0f);
    EXPECT_FALSE(chars.OpenBlankNonResizable(nullptr, 10.0f, 4.0f));
    EXPECT_EQ(width, expectedWidth);
    EXPECT_EQ(height, expectedHeight);
}

// The popup form ends through the posted OK like the others, and it returns with its window
// destroyed and the table empty.
TEST_F(DialogTest, ThePopupRunEndsWithItsWindowAndClearsTheTable) {
    TestDialog dialog;
    dialog.onInit = [](TestDialog& self) {
        self.GetLayoutRoot().AddControl(kName, LGUILayoutAttributes(20, 10, 0, 0, 0, 0));
        self.PostCommand(kCmdOk);
    };
    EXPECT_TRUE(dialog.OpenBlankPopup(nullptr, 50, 40));
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
    EXPECT_TRUE(dialog.GetLayoutRoot().IsEmpty());
}

TEST_F(DialogTest, TheParentIsTheOwnerOfTheParentViewAndNoneForANullView) {
    RecordingWindow parent;
    ShowAt(parent, 60, 60, 400, 300);
    for (bool withParent : {true, false}) {
        SCOPED_TRACE(withParent);
        TestDialog dialog;
        // Starts non-null, so a null result shows that GetParent answered null, not that the hook
        // never ran.
        LWindow* seen = reinterpret_cast<LWindow*>(1);
        dialog.onInit = [&](TestDialog& self) {
            seen = self.GetParent();
            self.PostCommand(kCmdOk);
        };
        // The parent is passed as its native view; GetParent is expected to give the LWindow
        // owning that view, or null for a null view.
        EXPECT_TRUE(dialog.Open(withParent ? parent.GetWindowHandle() : nullptr,
                                LDialogGenData("Parent", 200, 100, DlgGendlgTEST, true)));
        EXPECT_EQ(seen, withParent ? static_cast<LWindow*>(&parent) : nullptr);
    }
    parent.Close();
}

TEST_F(DialogTest, TheCaptionIsCutAt259CharactersAndTheButtonTextsChange) {
    const std::string longCaption(300, 'c');
    TestDialog dialog;
    // 300 characters go in; the shown caption is the first 259, read from the drawn caption under
    // the dark theme and from the native title otherwise.
    ASSERT_TRUE(dialog.CreateFromLXA(LDialogGenData(longCaption.c_str(), 300, 150, DlgGendlgTEST, false)));
    const std::string shown =
        dialog.IsDarkThemeEnabled() ? dialog.GetCaptionText() : dialog.GetPlatformWindow()->title();
    EXPECT_EQ(shown, longCaption.substr(0, 259));
    dialog.SetOkButtonText("Save");
    dialog.SetCancelButtonText("Discard");
    char text[260] = {};
    EXPECT_STREQ(dialog.GetButtonText(kCmdOk, text), "Save");
    EXPECT_STREQ(dialog.GetButtonText(kCmdCancel, text), "Discard");
    // Cancel through the button's own way: posted, so it runs in the loop.
    dialog.onInit = [](TestDialog& self) { self.DoCancelButton(); };
    // Run calls InitDialog, whose DoCancelButton posts Cancel, so Run returns false.
    EXPECT_FALSE(dialog.Run(nullptr, 2));
}

}  // namespace
