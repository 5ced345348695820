// The view dialogs over fake native dialogs: results of a run, the keys,
// the standard commands, the first focus and the standard button row.

#include <gtest/gtest.h>

#include <map>

#include "library/view/view_dialog.h"
#include "library/view/view_resizable_dialog.h"
#include "tests/mac/paint/views/floating_test_views.h"

namespace view_test {
namespace {

using Log = std::vector<std::string>;

constexpr int kOk = 0x6F6B2020;
constexpr int kCancel = 0x6E6F7421;
constexpr int kHelp = 0x61686C70;

// The views a test dialog makes: id, name and answers, in creation order.
struct ViewSpec {
    int id;
    std::string name;
    Answers answers;
};

// Wraps a dialog base so each test can choose the views to build, what CmOk and CmCancel return,
// and read back the log of calls.
template <class D>
class Recording : public D {
public:
    // Runs on every open; made is cleared first so an earlier open's view pointers are never
    // looked up.
    void InitDialog() override {
        ++inits;
        made.clear();
        for (const ViewSpec& spec : views)
            made[spec.id] = &AddAnswering(*this, spec.id, Box(0, 0, 10, 10), spec.name, &log, spec.answers);
    }
    bool CmOk() override {
        log.push_back("CmOk");
        return okAnswer;
    }
    bool CmCancel() override {
        log.push_back("CmCancel");
        return cancelAnswer;
    }
    void CmHelp() override { log.push_back("CmHelp"); }

    // Only while the dialog is open.
    AnsweringView& ViewById(int id) { return *made.at(id); }
    // Looks up the keyboard focus handle and names the focused view; it answers "none" when no
    // AnsweringView has the focus.
    std::string FocusedName() {
        View* focused = View::HandleTable::GetInstance().GetItemFromHandle(this->GetKeyboardFocus());
        auto* answering = dynamic_cast<AnsweringView*>(focused);
        return answering != nullptr ? answering->name : "none";
    }

    std::vector<ViewSpec> views;
    std::map<int, AnsweringView*> made;
    Log log;
    int inits = 0;
    bool okAnswer = true;
    bool cancelAnswer = true;
};

class TestDialog : public Recording<LViewDialogTemplate<Control>> {
public:
    // Counts the layouts, then places the standard button row.
    void LayoutControls() override {
        ++layouts;
        LayoutOkCancelHelp();
    }
    int layouts = 0;
};

class TestResizableDialog : public Recording<LViewResizableDialogTemplate<Control>> {
public:
    void LayoutControls(int, int) override { LayoutOkCancelHelp(); }
};

const std::vector<ViewSpec> kButtons = {
    {kOk, "ok", {}}, {kCancel, "cancel", {}}, {kHelp, "help", {}}};

// 50 x 11.76 character units of 8 x 17 pixels: 400 x 200.
constexpr float kWidth = 50.0f;
constexpr float kHeight = 200.0f / 17.0f;

// Formats a view's rectangle as "left,top widthxheight", each value cut to an int.
std::string RectOf(AnsweringView& view) {
    const Box& r = view.GetRect();
    return std::to_string(int(r.GetLeft())) + "," + std::to_string(int(r.GetTop())) + " " +
           std::to_string(int(r.GetWidth())) + "x" + std::to_string(int(r.GetHeight()));
}

TEST(ViewDialog, TheButtonRowAtAnEightBySeventeenCell) {
    struct Case {
        std::vector<ViewSpec> views;
        Log rects;  // each view's rectangle, in creation order
    };
    const Case cases[] = {
        {kButtons, {"28,157 108x31", "152,157 108x31", "276,157 108x31"}},
        // OK and Cancel only: Cancel takes Help's place.
        {{{kOk, "ok", {}}, {kCancel, "cancel", {}}}, {"152,157 108x31", "276,157 108x31"}},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        dialog.views = c.views;
        Log rects;
        // The rectangles are read while the dialog runs, since the views exist only then.
        DuringRun run([&](Dialog&) {
            for (const ViewSpec& spec : c.views) rects.push_back(RectOf(dialog.ViewById(spec.id)));
        });
        dialog.OpenBlankNonResizable(1, kWidth, kHeight);
        EXPECT_EQ(rects, c.rects);
    }
}

TEST(ViewDialog, TheResizableDialogsRowSitsLower) {
    TestResizableDialog dialog;
    dialog.views = kButtons;
    // Removes any stored size for "Row" so an earlier run's size cannot change the layout.
    ResizableDialog::savedSizes.erase("Row");
    Log rects;
    DuringRun run([&](Dialog& window) {
        static_cast<ResizableDialog&>(window).Resize(400, 200);
        for (int id : {kOk, kCancel, kHelp}) rects.push_back(RectOf(dialog.ViewById(id)));
        // The starting point of the third button has the same y as the row, 162, five pixels lower
        // than in the fixed dialog.
        EXPECT_EQ(dialog.LayoutButtonGetStartingPoint(2).y, 162.0f);
    });
    dialog.OpenResizable(1, "Row", 50, 12, 10, 5);
    EXPECT_EQ(rects, (Log{"28,162 108x31", "152,162 108x31", "276,162 108x31"}));
}

TEST(ViewDialog, NoStandardButtonPlacesNothing) {
    TestDialog dialog;
    dialog.views = {{7, "other", {}}};
    std::string rect;
    DuringRun run([&](Dialog&) { rect = RectOf(dialog.ViewById(7)); });
    dialog.OpenBlankNonResizable(1, kWidth, kHeight);
    // The view keeps the rectangle it was created with.
    EXPECT_EQ(rect, "0,0 10x10");
}

// One key event at the dialog, with the focus on a view that answers as given.
struct KeyCase {
    const char* what;
    int event;
    unsigned key;
    Answers focused;
    bool okAnswer;
    Log log;         // what reached the dialog and its views
    int result;      // the result after the run
    std::string focus;  // who has the focus afterwards
};

TEST(ViewDialog, KeysAtTheDialog) {
    Answers plain;
    plain.takesFocus = true;
    Answers wantsAll = plain;
    wantsAll.wantsReturn = wantsAll.wantsTab = wantsAll.wantsArrows = true;
    // Key values as the LKey constructor takes them.
    const unsigned kReturn = 0x24000000, kTab = 0x30000000, kShiftTab = 0x30020000, kEscape = 0x35000000,
                   kDown = 0x7D000000, kShiftReturn = 0x24020000;
    const KeyCase cases[] = {
        {"Return to a view that wants it", kViewEvKeyDown, kReturn, wantsAll, true, {"first:gained", "first:down 24000000"}, kCancel, "first"},
        {"Return answers OK", kViewEvKeyDown, kReturn, plain, true, {"first:gained", "CmOk"}, kOk, "none"},
        {"Return with CmOk false stays open", kViewEvKeyDown, kReturn, plain, false, {"first:gained", "CmOk"}, kCancel, "first"},
        {"Return released does nothing", kViewEvKeyUp, kReturn, plain, true, {"first:gained"}, kCancel, "first"},
        {"Return with Shift goes to the view", kViewEvKeyDown, kShiftReturn, plain, true, {"first:gained", "first:down 24020000"}, kCancel, "first"},
        {"Escape answers Cancel whatever has the focus", kViewEvKeyDown, kEscape, wantsAll, true, {"first:gained", "CmCancel"}, kCancel, "none"},
        {"Tab to a view that wants it", kViewEvKeyDown, kTab, wantsAll, true, {"first:gained", "first:down 30000000"}, kCancel, "first"},
        {"Tab moves the focus", kViewEvKeyDown, kTab, plain, true, {"first:gained", "first:lost", "second:gained"}, kCancel, "second"},
        {"Shift+Tab moves it back round", kViewEvKeyDown, kShiftTab, plain, true, {"first:gained", "first:lost", "second:gained"}, kCancel, "second"},
        {"An arrow to a view that wants it", kViewEvKeyDown, kDown, wantsAll, true, {"first:gained", "first:down 7d000000"}, kCancel, "first"},
        {"An arrow moves the focus", kViewEvKeyDown, kDown, plain, true, {"first:gained", "first:lost", "second:gained"}, kCancel, "second"},
        {"A letter goes to the view", kViewEvKeyDown, 0x41, plain, true, {"first:gained", "first:down 41"}, kCancel, "first"},
        {"A character goes to the view", kViewEvChar, 0x0D, plain, true, {"first:gained", "first:char d"}, kCancel, "first"},
    };
    for (const KeyCase& c : cases) {
        TestDialog dialog;
        // A second focusable view gives Tab, Shift+Tab and the arrows a target to move the focus
        // to.
        Answers second = plain;
        dialog.views = {{1, "first", c.focused}, {2, "second", second}};
        dialog.okAnswer = c.okAnswer;
        int answer = -1;
        std::string focus = "gone";
        DuringRun run([&](Dialog&) {
            // The key is sent while the dialog runs; focus keeps "gone" when the key closed the
            // window.
            answer = dialog.EventSendKey(c.event, LKey(c.key));
            if (dialog.GetFloatingAdapter()->IsWindowValid()) focus = dialog.FocusedName();
        });
        dialog.OpenBlankNonResizable(1, kWidth, kHeight);
        // The dialog returns 1 for every key, even when the focused view took it.
        EXPECT_EQ(answer, 1) << c.what;
        EXPECT_EQ(dialog.log, c.log) << c.what;
        EXPECT_EQ(dialog.GetResult(), c.result) << c.what;
        // "none" marks cases whose key closes the dialog, so there is no focus to check.
        if (c.focus != "none") {
            EXPECT_EQ(focus, c.focus) << c.what;
        }
    }
}

TEST(ViewDialog, TheStandardCommands) {
    struct Case {
        int id;
        bool answer;
        Log log;
        int result;
    };
    const Case cases[] = {
        {kOk, true, {"CmOk"}, kOk},
        {kOk, false, {"CmOk"}, kCancel},
        {kCancel, true, {"CmCancel"}, kCancel},
        {kHelp, true, {"CmHelp"}, kCancel},
        {4242, true, {}, kCancel},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        dialog.okAnswer = c.answer;
        bool stillOpen = false;
        Dialog* window = nullptr;
        DuringRun run([&](Dialog& w) {
            window = &w;
            dialog.Command(c.id, 0);
            // Still open means the window is valid and was not closed by code.
            stillOpen = w.IsWindowValid() && !w.closedByCode;
        });
        const bool ok = dialog.OpenBlankNonResizable(1, kWidth, kHeight);
        EXPECT_EQ(dialog.log, c.log) << std::hex << c.id;
        EXPECT_EQ(dialog.GetResult(), c.result) << std::hex << c.id;
        EXPECT_EQ(ok, c.result == kOk);
        // The dialog stays open for an unknown id, for Help, and when CmOk answers false.
        EXPECT_EQ(stillOpen, c.log.empty() || c.log[0] == "CmHelp" || !c.answer) << std::hex << c.id;
        EXPECT_TRUE(window->commands.empty()) << "a fixed-size dialog passes no command on";
    }
}

TEST(ViewDialog, TheResizableDialogPassesUnknownCommandsToItsWindow) {
    TestResizableDialog dialog;
    ASSERT_TRUE(dialog.OpenResizableModeless(1, "Commands", 40, 20, 10, 5));
    // The unknown command reaches the window's command list; Help goes to CmHelp and is not passed
    // on.
    dialog.Command(4242, 0);
    dialog.Command(kHelp, 0);
    EXPECT_EQ(dialog.GetFloatingAdapter()->commands, (std::vector<std::pair<int, int>>{{4242, 0}}));
    EXPECT_EQ(dialog.log, Log{"CmHelp"});
    dialog.Close(kOk);
    EXPECT_FALSE(dialog.GetFloatingAdapter()->IsWindowValid());
}

TEST(ViewDialog, TheFirstViewThatAsksGetsTheFocus) {
    Answers takes;
    takes.takesFocus = true;
    struct Case {
        std::vector<ViewSpec> views;
        std::string focus;
    };
    const Case cases[] = {
        {{{1, "a", {}}, {2, "b", takes}, {3, "c", takes}}, "b"},
        {{{1, "a", {}}, {2, "b", {}}}, "none"},
    };
    for (const Case& c : cases) {
        TestDialog dialog;
        dialog.views = c.views;
        std::string focus;
        DuringRun run([&](Dialog&) { focus = dialog.FocusedName(); });
        dialog.OpenBlankNonResizable(1, kWidth, kHeight);
        EXPECT_EQ(focus, c.focus);
    }
}

TEST(ViewDialog, TheResizableDialogSetsNoFirstFocus) {
    Answers takes;
    takes.takesFocus = true;
    TestResizableDialog dialog;
    dialog.views = {{1, "a", takes}};
    ASSERT_TRUE(dialog.OpenResizableModeless(1, "Focus", 40, 20, 10, 5));
    // Even though view a takes the focus, a resizable dialog leaves the focus unset.
    EXPECT_EQ(dialog.FocusedName(), "none");
    dialog.Close(kCancel);
}

TEST(ViewDialog, EveryOpenStartsFromCancel) {
    TestDialog dialog;
    // The first run closes the dialog with OK, so that open returns true.
    DuringRun first([&](Dialog&) { dialog.Close(kOk); });
    EXPECT_TRUE(dialog.OpenBlankNonResizable(1, kWidth, kHeight));
    DuringRun second([&](Dialog&) {});
    // Closed by the window itself: no earlier OK is reported.
    EXPECT_FALSE(dialog.OpenBlankNonResizable(1, kWidth, kHeight));
    EXPECT_EQ(dialog.GetResult(), kCancel);
    EXPECT_EQ(dialog.inits, 2);
}

TEST(ViewDialog, APopupEndedFromOutsideKeepsCancel) {
    TestDialog dialog;
    DuringRun run([&](Dialog&) {});
    // Ended from outside, a popup reports false; closed with OK in the next run, it reports true.
    EXPECT_FALSE(dialog.OpenBlankPopup(1, 20.0f, 10.0f));
    DuringRun closes([&](Dialog&) { dialog.Close(kOk); });
    EXPECT_TRUE(dialog.OpenBlankPopup(1, 20.0f, 10.0f));
}

TEST(ViewDialog, AnyCodeIsStoredButOnlyOkCounts) {
    TestDialog dialog;
    DuringRun run([&](Dialog&) { dialog.Close(1234); });
    // 1234 is kept as the result, but the open reports false since it is not OK.
    EXPECT_FALSE(dialog.OpenBlankNonResizable(1, kWidth, kHeight));
    EXPECT_EQ(dialog.GetResult(), 1234);
}

TEST(ViewDialog, TheModelessResizableOpenAnswersWhetherTheWindowExists) {
    TestResizableDialog dialog;
    EXPECT_TRUE(dialog.OpenResizableModeless(1, "Exists", 40, 20, 10, 5));
    dialog.Close(kOk);
    // Makes the fake window refuse to open, so the modeless open fails and the result is reset to
    // Cancel.
    Dialog::refuseOpen = true;
    EXPECT_FALSE(dialog.OpenResizableModeless(1, "Exists", 40, 20, 10, 5));
    Dialog::refuseOpen = false;
    EXPECT_EQ(dialog.GetResult(), kCancel) << "a new open starts from Cancel";
}

TEST(ViewDialog, TheWindowOperationsWaitForTheWindow) {
    TestDialog dialog;
    dialog.SetCaption("Early");
    dialog.SetAppIcon(3);
    dialog.SetContextHelpButton(true);
    Dialog* window = nullptr;
    // The caption, icon and help button set during the run are the values the window ends up
    // holding.
    DuringRun run([&](Dialog& w) {
        window = &w;
        dialog.SetCaption("Settings");
        dialog.SetAppIcon(5);
        dialog.SetContextHelpButton(true);
    });
    dialog.OpenBlankNonResizable(1, kWidth, kHeight);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->caption, "Settings");
    EXPECT_EQ(window->appIcon, 5);
    EXPECT_TRUE(window->helpButton);
}

TEST(ViewDialog, TheModalHooksDoNothing) {
    TestDialog dialog;
    // Disabling the parent returns 0, and enabling it with 0 has no observable effect.
    EXPECT_EQ(dialog.ModalParentWindowDisable(), 0);
    dialog.ModalParentWindowEnable(0);
}

}  // namespace
}  // namespace view_test
