// What the windows offer the layers above: invalidating a rectangle, the
// cursors, the field editors of text controls, the bubble tip and the
// toolbar at a change of the key window, and the menu bar around modal runs.
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/shell/field_editor.h"
#include "mac/shell/native_application.h"
#include "platform/runloop/timer.h"
#include "platform/ui/cursor.h"
#include "test_window.h"

namespace {

class FacilitiesTest : public GuiTest {
protected:
    // Windows open at the given x, 200 by 150; tests that need two windows pass x 100 and 400 so
    // they sit side by side without overlapping.
    static void Open(RecordingWindow& w, int x) { ShowAt(w, x, 100, 200, 150); }
};

TEST_F(FacilitiesTest, OnlyTheInvalidatedRectangleIsDrawnAgain) {
    // Records the dirty rectangle of every draw it is asked for, so the test can see exactly what
    // area was drawn again.
    struct Recording : LNativeView {
        using LNativeView::LNativeView;
        void drawRect(zephon::ui::DrawContext&, const LNativeRect& dirty) override { drawn.push_back(dirty); }
        std::vector<LNativeRect> drawn;
    };
    RecordingWindow w;
    Open(w, 100);
    auto view = std::make_shared<Recording>(LMakeRect(10, 10, 100, 80));
    w.GetWindowHandle()->addSubview(view);
    // The first draw after showing covers the whole view; after it settles the record is cleared
    // so only the redraw caused by the invalidation remains.
    ASSERT_TRUE(WaitFor([&] { return !view->drawn.empty(); }));
    Pump(200);
    view->drawn.clear();
    view->setNeedsDisplayInRect(LMakeRect(5, 10, 15, 20));
    ASSERT_TRUE(WaitFor([&] { return !view->drawn.empty(); }));
    // The last rectangle drawn must equal the invalidated one, 5,10 by 15,20, not widened to the
    // view's bounds.
    const LNativeRect dirty = view->drawn.back();
    EXPECT_DOUBLE_EQ(dirty.origin.x, 5);
    EXPECT_DOUBLE_EQ(dirty.origin.y, 10);
    EXPECT_DOUBLE_EQ(dirty.size.width, 15);
    EXPECT_DOUBLE_EQ(dirty.size.height, 20);
    w.Close();
}

TEST_F(FacilitiesTest, EveryCursorKindAndTheApplicationsCursorOnEveryWindow) {
    using zephon::ui::Cursor;
    using zephon::ui::CursorKind;
    // Each named kind must yield a cursor the platform can show.
    for (CursorKind kind : {CursorKind::kArrow, CursorKind::kHand, CursorKind::kOpenHand, CursorKind::kClosedHand,
                            CursorKind::kIBeam}) {
        EXPECT_FALSE(Cursor::Named(kind).IsEmpty()) << int(kind);
    }
    const unsigned char black[4 * 4] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // A cursor built from an image buffer is checked the same way as the named ones, then used as
    // the application's cursor.
    const Cursor picture = Cursor::FromImage(black, 2, 2, 8, Scale(), 1, 1);
    EXPECT_FALSE(picture.IsEmpty());
    // Returns the cursor set on the GDK window behind the platform window, or null while that
    // window is not realized or has no cursor of its own.
    auto shows = [](RecordingWindow& w) {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(w.GetPlatformWindow()->platform().native()));
        return window != nullptr ? static_cast<void*>(gdk_window_get_cursor(window)) : nullptr;
    };
    RecordingWindow before;
    Open(before, 100);
    zephon::ui::SetApplicationCursor(picture);
    // Setting the application's cursor applies it at once to a window already open.
    EXPECT_EQ(shows(before), picture.native());
    RecordingWindow after;
    Open(after, 400);
    EXPECT_EQ(shows(after), picture.native()) << "a window made later shows it too";
    // An empty Cursor resets every window to the default, which GDK reports as no cursor.
    zephon::ui::SetApplicationCursor(Cursor());
    EXPECT_EQ(shows(before), nullptr) << "the default again";
    before.Close();
    after.Close();
}

// An editor that records what the window tells it.
class RecordingEditor : public LNativeFieldEditor {
public:
    // Keeps the window it was made for, which the test compares against the window holding the
    // focused field.
    explicit RecordingEditor(LMacWindow* w) : window(w) {}
    void setReadFromPasteboardDisabled(bool disabled) override { pasteDisabled = disabled; }
    bool readFromPasteboardDisabled() const override { return pasteDisabled; }
    void beginEditing(LNativeView&) override { events.push_back("begin"); }
    void endEditing(LNativeView&) override { events.push_back("end"); }
    LMacWindow* window;
    bool pasteDisabled = false;
    std::vector<std::string> events;
};

// Raw pointers to every editor MakeEditor made, in order; the editors are owned by the shared
// pointers handed back to the window, and the list is cleared at the start of the test.
std::vector<RecordingEditor*> gMade;

// Installed as the field editor maker; each call adds one entry to gMade, so the number of entries
// counts how many editors the window asked for.
std::shared_ptr<LNativeFieldEditor> MakeEditor(LNativeView&, LMacWindow* window) {
    auto editor = std::make_shared<RecordingEditor>(window);
    gMade.push_back(editor.get());
    return editor;
}

// A text field of the control layer's kinds.
class Field : public LNativeView {
public:
    // A GTK entry whose flags choose what kind of text control it claims to be, text input or
    // combo box; with both false it is a plain text field.
    Field(const LNativeRect& frame, bool input, bool combo)
        : LNativeView(frame, std::make_unique<zephon::ui::Widget>(gtk_entry_new())), input_(input), combo_(combo) {}
    bool acceptsFirstResponder() const override { return true; }
    bool isTextControl() const override { return true; }
    bool isTextInput() const override { return input_; }
    bool isComboBox() const override { return combo_; }
    // Records the editor the window hands the control, which only the combo box test reads.
    void setFieldEditor(LNativeFieldEditor* editor) override { given = editor; }
    LNativeFieldEditor* given = nullptr;

private:
    bool input_;
    bool combo_;
};

TEST_F(FacilitiesTest, TextControlsGetTheirOwnFieldEditorWhenTheyTakeTheFocus) {
    gMade.clear();
    // The maker is installed before any field takes the focus and removed at the end, so other
    // tests make no recording editors.
    LSetFieldEditorMaker(MakeEditor);
    RecordingWindow w;
    Open(w, 100);
    // A text input inside an embedded window edits for that window.
    RecordingWindow embedded;
    LNativeView* page = embedded.CreateEmbeddedWindow(w, false, false);
    ASSERT_NE(page, nullptr);
    embedded.SetThisProperty(&embedded);
    // The embedded page is placed below the window's own combo and pasting fields, at y 60.
    page->setFrame(LMakeRect(0, 60, 200, 80));
    auto input = std::make_shared<Field>(LMakeRect(10, 10, 150, 24), true, false);
    page->addSubview(input);
    auto combo = std::make_shared<Field>(LMakeRect(10, 10, 150, 24), false, true);
    auto pasting = std::make_shared<Field>(LMakeRect(10, 36, 150, 24), true, false);
    // Giving the field a paste command is what makes its editor arrive with pasting from the
    // pasteboard disabled.
    pasting->setCommandId(501, &keyCmdTextPaste);
    auto plain = std::make_shared<Field>(LMakeRect(10, 100, 150, 24), false, false);
    for (const auto& field : {combo, pasting, plain}) w.GetWindowHandle()->addSubview(field);
    Pump(100);
    // Makes the field first responder in the outer window and pumps so that editors are made and
    // begin or end before the checks.
    auto focus = [&](Field& field) {
        w.GetPlatformWindow()->makeFirstResponder(&field);
        Pump(50);
    };

    // The first focus makes one editor, for the embedded window that holds the input rather than
    // the outer one.
    focus(*input);
    ASSERT_EQ(gMade.size(), 1u);
    EXPECT_EQ(gMade[0]->window, &embedded) << "the window that holds the input";
    EXPECT_FALSE(gMade[0]->pasteDisabled);
    focus(*combo);
    ASSERT_EQ(gMade.size(), 2u);
    EXPECT_EQ(gMade[1]->window, &w);
    EXPECT_EQ(combo->given, gMade[1]) << "a combo box keeps its editor itself";
    focus(*pasting);
    ASSERT_EQ(gMade.size(), 3u);
    EXPECT_TRUE(gMade[2]->pasteDisabled) << "pasting becomes the paste command";
    EXPECT_EQ(gMade[2]->window, &w);
    focus(*plain);
    // Neither a text input nor a combo box, the plain field gets no editor, so the count stays at
    // 3.
    EXPECT_EQ(gMade.size(), 3u) << "a plain text field edits with none";
    focus(*input);
    // Returning to the input reuses the editor made for it the first time.
    EXPECT_EQ(gMade.size(), 3u) << "made once, kept on the control";
    // Each editor sees begin when its field takes the focus and end when the focus moves away: the
    // input got the focus twice, the combo box once.
    EXPECT_EQ(gMade[0]->events, (std::vector<std::string>{"begin", "end", "begin"}));
    EXPECT_EQ(gMade[1]->events, (std::vector<std::string>{"begin", "end"}));
    LSetFieldEditorMaker(nullptr);
    embedded.Close();
    w.Close();
}

TEST_F(FacilitiesTest, BecomingKeyHidesTheBubbleTipAndRevalidatesTheToolbar) {
    struct Toolbar : LNativeView {
        // The size request gives the toolbar 24 points of height in the window's layout;
        // validations counts how often the window asks it to check its items.
        Toolbar() : LNativeView(LMakeRect(0, 0, 0, 24)) { widget().SetSizeRequest(-1, 24); }
        void validateVisibleItems() override { ++validations; }
        int validations = 0;
    };
    RecordingWindow w, other;
    Open(w, 100);
    auto toolbar = std::make_shared<Toolbar>();
    w.GetPlatformWindow()->setToolbarView(toolbar);
    // A tip panel over a borderless window.
    struct WindowTip : LMacWindow::LToolTipPanel {
        // A borderless 80 by 30 window stands for the tip's panel, so its visibility can be
        // polled.
        std::shared_ptr<LNativeWindow> window = std::make_shared<LNativeWindow>(LMakeRect(0, 0, 80, 30), 0, true);
        void orderOut() override { window->orderOut(); }
    };
    auto panel = std::make_shared<WindowTip>();
    std::shared_ptr<LNativeWindow> tip = panel->window;
    tip->orderFront();
    ASSERT_TRUE(WaitFor([&] { return tip->isVisible(); }));
    // The bubble tip needs both its panel and the control it points at for the window to have a
    // tip to hide.
    w.GetBubbleTip().panel = panel;
    w.GetBubbleTip().control = w.GetWindowHandle()->weak_from_this();
    // Opening the other window takes key status away from w.
    Open(other, 400);
    ASSERT_TRUE(WaitFor([&] { return !w.IsKey(); }));
    EXPECT_FALSE(tip->isVisible()) << "hidden when its window stops being key";
    // The count at that moment is kept, so the test can show a further validation when w becomes
    // key again.
    const int validations = toolbar->validations;
    EXPECT_GT(validations, 0);
    // The tip is shown and tied to the control again so the change back to key has a tip to hide.
    tip->orderFront();
    w.GetBubbleTip().control = w.GetWindowHandle()->weak_from_this();
    LMacWindow::SetWindowTop(w.GetWindowHandle());
    ASSERT_TRUE(WaitFor([&] { return w.IsKey(); }));
    EXPECT_FALSE(tip->isVisible()) << "and when it becomes key";
    EXPECT_TRUE(w.GetBubbleTip().control.expired()) << "the control is forgotten";
    EXPECT_GT(toolbar->validations, validations);
    // The panel is dropped before the windows close.
    w.GetBubbleTip().panel.reset();
    other.Close();
    w.Close();
}

TEST_F(FacilitiesTest, TheMenuBarIsDisabledForTheWholeOfEveryModalRun) {
    // depth rises on DisableMenus and falls on EnableMenus, so it counts the modal runs in
    // progress.
    struct CountingMenu : LNativeMainMenu {
        bool performKeyEquivalent(const LNativeEvent&) override { return false; }
        void DisableMenus() override { ++depth; }
        void EnableMenus() override { --depth; }
        int depth = 0;
    } menu;
    LNativeApplication::Shared().setMainMenu(&menu);
    const int s = Scale();
    RecordingWindow outer, inner;
    ASSERT_TRUE(outer.CreateNonResizableModalWindow(200 * s, 100 * s, nullptr));
    ASSERT_TRUE(inner.CreateNonResizableModalWindow(150 * s, 80 * s, nullptr));
    // -1 marks a timer that never fired.
    int depthOuter = -1, depthInner = -1;
    zephon::runloop::Timer open, close;
    // 200 ms into the outer run this records one level, starts the inner run from inside it, and
    // closes the outer window only after the inner run returns.
    open.Start(200, [&] {
        depthOuter = menu.depth;
        // 200 ms into the nested run this records two levels, then closes the inner window so its
        // run returns.
        close.Start(200, [&] {
            depthInner = menu.depth;
            inner.CloseOk();
        });
        inner.RunModal(&outer, 0);
        outer.CloseOk();
    });
    // The outer run returns true once CloseOk ends it from inside the timer.
    EXPECT_TRUE(outer.RunModal(nullptr, 0));
    EXPECT_EQ(depthOuter, 1);
    EXPECT_EQ(depthInner, 2) << "nested runs count";
    EXPECT_EQ(menu.depth, 0) << "enabled again after the last run";
    LNativeApplication::Shared().setMainMenu(nullptr);
}

}  // namespace
