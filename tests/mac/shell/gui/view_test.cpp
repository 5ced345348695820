// The view base and the content view: enabling, painting, receivers, drags
// and the keys of custom-drawn views.
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "gui_fixture.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/mouse_handler.h"
#include "test_window.h"

namespace {

// A control view that answers isEnabled.
class Control : public LNativeView {
public:
    explicit Control(const LNativeRect& r) : LNativeView(r) {}
    // Answering respondsToIsEnabled makes the content view treat this view as a control it
    // switches, unlike a plain LNativeView.
    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool e) override { enabled = e; }
    // Plain state with no drawing, so tests read and set it directly.
    bool enabled = true;
};

// Memory for one control at a time: a control made after the one before it
// has gone lies at the same address, as an allocator may well place it.
alignas(std::max_align_t) unsigned char gSlot[sizeof(Control)];

// Builds the control in gSlot by placement new, with a deleter that only runs the destructor, so
// the memory is never released and the next call builds at the same address; only one such control
// may be alive at a time.
std::shared_ptr<Control> ControlInSlot(const LNativeRect& frame) {
    return std::shared_ptr<Control>(new (gSlot) Control(frame), [](Control* c) { c->~Control(); });
}

class ViewTest : public GuiTest {
protected:
    // Creates the window, shows it, waits until it is mapped and key, then pumps 100 ms more.
    void Open(RecordingWindow& w) {
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * Scale(), 200 * Scale(), nullptr));
        w.ShowWindow(true);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
    }
    LCocoaWindowContentView& Content(RecordingWindow& w) {
        // Every window these tests make has an LCocoaWindowContentView as its handle, which this
        // cast takes for granted.
        return *dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle());
    }
};

TEST_F(ViewTest, DisablingAWindowKeepsItsAlreadyDisabledControlsDisabledAfterwards) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    auto a = std::make_shared<Control>(LMakeRect(0, 0, 10, 10));
    auto b = std::make_shared<Control>(LMakeRect(20, 0, 10, 10));
    auto group = std::make_shared<LNativeView>(LMakeRect(40, 0, 10, 10));  // answers no isEnabled
    auto inner = std::make_shared<Control>(LMakeRect(0, 0, 5, 5));
    for (const auto& v : {std::static_pointer_cast<LNativeView>(a), std::static_pointer_cast<LNativeView>(b), group}) {
        w.GetWindowHandle()->addSubview(v);
    }
    group->addSubview(inner);
    // b is disabled before the window is, so the content view has to remember it and leave it
    // disabled when the window is enabled again.
    b->enabled = false;
    LCocoaWindowContentView& content = Content(w);
    // Enabling an already enabled content view changes no control.
    content.setEnabled(true);  // unchanged: nothing
    EXPECT_FALSE(b->enabled);
    content.setEnabled(false);
    EXPECT_FALSE(content.isEnabled());
    EXPECT_FALSE(a->enabled);
    EXPECT_TRUE(inner->enabled) << "subviews of subviews are not visited";
    content.setEnabled(true);
    EXPECT_TRUE(a->enabled);
    EXPECT_FALSE(b->enabled) << "it was disabled by itself";
    w.Close();
}

TEST_F(ViewTest, AControlMadeWhereAGoneDisabledControlLayIsEnabledWithItsWindow) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    LCocoaWindowContentView& content = Content(w);
    // The first control comes from the slot so the next one is built at its very address.
    auto gone = ControlInSlot(LMakeRect(0, 0, 10, 10));
    gone->enabled = false;
    w.GetWindowHandle()->addSubview(gone);
    // Disabling the window while the control is already disabled puts it on the content view's
    // list of controls disabled by themselves.
    content.setEnabled(false);
    const void* address = gone.get();
    gone->removeFromSuperview();
    gone.reset();
    auto later = ControlInSlot(LMakeRect(0, 0, 10, 10));
    // Confirms the address really was reused; otherwise the test would prove nothing.
    ASSERT_EQ(static_cast<const void*>(later.get()), address);
    later->enabled = false;
    w.GetWindowHandle()->addSubview(later);
    // The new control shares the gone one's address, yet re-enabling the window enables it.
    content.setEnabled(true);
    EXPECT_TRUE(later->enabled) << "the list of disabled controls does not know it";
    later->removeFromSuperview();
    w.Close();
}

TEST_F(ViewTest, AnEmbeddedWindowsContentIsEnabledOnlyWithTheViewAroundIt) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    auto holder = std::make_shared<Control>(LMakeRect(0, 0, 100, 100));
    w.GetWindowHandle()->addSubview(holder);
    // A bare LWindow whose handle is the holder view, giving CreateEmbeddedWindow a parent; it
    // clears hWindow again on destruction.
    struct Holder : LWindow {
        explicit Holder(LNativeView* v) { hWindow = v; }
        ~Holder() { hWindow = nullptr; }
    } holderWindow(holder.get());
    RecordingWindow embedded;
    auto* content = dynamic_cast<LCocoaWindowContentView*>(embedded.CreateEmbeddedWindow(holderWindow, false, false));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isParentEmbeddedWindow());
    EXPECT_TRUE(content->isEnabled());
    EXPECT_TRUE(embedded.IsWindowEnabled());
    // Disabling only the holder is enough: the embedded content view and its window both report
    // disabled with no call on the embedded window.
    holder->enabled = false;
    EXPECT_FALSE(content->isEnabled());
    EXPECT_FALSE(embedded.IsWindowEnabled());
    embedded.Close();
    w.Close();
}

TEST_F(ViewTest, TheContentViewPaintsItsBackground) {
    struct Red : LPaintBackgroundHook {
        void EvPaint(zephon::ui::DrawContext& context, const LNativeRect& b) override {
            context.FillRect(zephon::ui::Rect{0, 0, b.size.width, b.size.height}, 1, 0, 0, 1);
        }
        void EvFrameChange() override { ++frames; }
        int frames = 0;
    };
    RecordingWindow w;
    Open(w);
    // A new content view has the dark background by default, gray 75 in each channel.
    const Rgb dark = ViewPixel(*w.GetWindowHandle(), 150, 100);
    EXPECT_EQ(dark.r, 75);
    EXPECT_EQ(dark.g, 75);
    EXPECT_EQ(dark.b, 75);
    Content(w).setHasDarkBackground(false);
    Pump(150);
    const Rgb theme = ViewPixel(*w.GetWindowHandle(), 150, 100);
    EXPECT_FALSE(theme.r == 75 && theme.g == 75 && theme.b == 75) << "the theme's background";
    auto red = std::make_shared<Red>();
    // Attaching a paint hook under kPaintBackgroundKey takes over the fill; after the redraw its
    // EvPaint has filled the view red.
    LAssociatedData::SetDataDirect(red, w.GetWindowHandle(), &kPaintBackgroundKey);
    w.RedrawWindow();
    Pump(150);
    const Rgb painted = ViewPixel(*w.GetWindowHandle(), 150, 100);
    EXPECT_EQ(painted.r, 255);
    EXPECT_EQ(painted.g, 0);
    // Resizing the frame calls the attached hook's EvFrameChange exactly once.
    w.GetWindowHandle()->setFrameSize(LNativeSize{310, 200});
    EXPECT_EQ(red->frames, 1) << "a painter follows the frame";
    // The hook is detached before the window closes.
    LAssociatedData::SetDataDirect(nullptr, w.GetWindowHandle(), &kPaintBackgroundKey);
    w.Close();
}

TEST_F(ViewTest, AViewKeepsItsFirstKeyHandlerAndTakesTheFocusWithOne) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    LCocoaWindowContentView& content = Content(w);
    // With no key handler the content view refuses first responder.
    EXPECT_FALSE(content.acceptsFirstResponder());
    LKeyHandler first, second;
    first.InitKeyHandler(w);
    second.InitKeyHandler(w);
    EXPECT_EQ(content.keyHandler(), &first) << "a second handler is refused";
    // Having a key handler is what makes the view accept first responder.
    EXPECT_TRUE(content.acceptsFirstResponder());
    first.DestroyKeyHandler();
    first.DestroyKeyHandler();  // twice is safe
    EXPECT_EQ(content.keyHandler(), nullptr);
    // Once the first handler is destroyed the place is free, so the handler refused earlier is now
    // taken.
    second.InitKeyHandler(w);
    EXPECT_EQ(content.keyHandler(), &second);
    second.DestroyKeyHandler();
    w.Close();
}

TEST_F(ViewTest, TheKeysOfACustomDrawnViewGoToItsControl) {
    struct PaintView : LCocoaViewBase {
        using LCocoaViewBase::LCocoaViewBase;
        bool acceptsFirstResponder() const override { return true; }
        bool isPaintControlView() const override { return true; }
        bool hasPaintControl() const override { return hasControl; }
        // Each key callback is logged and returns false, leaving the key unclaimed, while
        // paintControlEvChar claims every character.
        bool paintControlEvKeyDown(LKey key) override { return Note("down", unsigned(key)); }
        bool paintControlEvKeyRepeat(LKey key) override { return Note("repeat", unsigned(key)); }
        bool paintControlEvKeyUp(LKey key) override { return Note("up", unsigned(key)); }
        bool paintControlEvChar(unsigned short unit) override {
            calls.push_back("char " + std::string(1, char(unit)));
            return true;
        }
        bool Note(const char* what, unsigned key) {
            char text[32];
            // Logs the key value in hex so the expected list compares plain strings.
            std::snprintf(text, sizeof text, "%s %x", what, key);
            calls.push_back(text);
            return false;
        }
        bool hasControl = true;
        std::vector<std::string> calls;
    };
    RecordingWindow w;
    Open(w);
    auto view = std::make_shared<PaintView>(LMakeRect(10, 10, 100, 50), &w);
    w.GetWindowHandle()->addSubview(view);
    Pump(50);
    // The view must hold the focus so typed keys go to it rather than to the content view.
    ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(view.get()));
    ASSERT_TRUE(WaitFor([&] { return w.GetPlatformWindow()->firstResponder() == view.get(); }));
    Type(GDK_KEY_a);
    Type(GDK_KEY_g, {GDK_KEY_Control_L});
    // Waits for five calls: three for the plain key and two for the Control chord.
    ASSERT_TRUE(WaitFor([&] { return view->calls.size() >= 5; }));
    Pump(50);
    // A Command key is not offered as a character; the control's key-up
    // keeps the modifiers held.
    const std::vector<std::string> expected = {"down 41", "char a", "up 41", "down 10047", "up 10047"};
    EXPECT_EQ(view->calls, expected);
    // Without its paint control the view drops keys although it stays first responder.
    view->hasControl = false;
    view->calls.clear();
    Type(GDK_KEY_b);
    Pump(150);
    EXPECT_TRUE(view->calls.empty()) << "a view without its control takes no keys";
    w.Close();
}

// Receivers of drags that record what reaches them.
struct Target : LDropTargetBase {
    // dropFormat decides which drags this target applies to.
    explicit Target(unsigned format) { dropFormat = format; }
    int EvDraggingEntered(const LDraggingInfo&, LNativeView*) override {
        calls.push_back("entered");
        // The value returned is the offered answer, which draggingEntered passes on as 1 when the
        // target applies.
        return 1;
    }
    void EvDraggingUpdated(const LDraggingInfo&, LNativeView*) override { calls.push_back("updated"); }
    void EvDraggingExited(const LDraggingInfo&, LNativeView*) override { calls.push_back("exited"); }
    void EvDraggingEnded() override { calls.push_back("ended"); }
    bool EvPerformDragOperation(const LDraggingInfo&, LNativeView*) override {
        calls.push_back("perform");
        return true;
    }
    std::vector<std::string> calls;
};

// Counts drops; it receives a drop only when the target does not apply.
struct Files : LDragDropHandler {
    void EvDragDrop(const LDraggingInfo&, LNativeView*) override { ++drops; }
    int drops = 0;
};

TEST_F(ViewTest, DragsReachTheTargetWhenItAppliesAndElseTheFileHandler) {
    const struct {
        unsigned format;
        bool fromApplication;
        bool withHandler;
        int offered;                       // the answer on entering
        std::vector<std::string> calls;    // of the target over a whole drop
        int handlerDrops;
    } cases[] = {
        {0x1234, true, false, 1, {"entered", "updated", "perform", "ended"}, 0},
        {0x1234, false, false, 0, {}, 0},                      // from another application: only file lists
        {kDragFormatFilePaths, false, false, 1, {"entered", "updated", "perform", "ended"}, 0},
        {0x1234, false, true, 1, {}, 1},                       // the plain handler takes it
    };
    // A target of an application format sees a drag from inside the application fully, and a drag
    // from elsewhere only when its format is file paths; otherwise a handler, when set, takes the
    // drop and the target sees nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.fromApplication));
        RecordingWindow w;
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
        auto& view = Content(w);
        Target target(c.format);
        Files files;
        view.setDropTarget(&target);
        if (c.withHandler) view.setDragDropHandler(&files);
        const LDraggingInfo info{c.fromApplication, zephon::ui::Point{10, 10}, nullptr};
        EXPECT_EQ(view.draggingEntered(info), c.offered);
        view.draggingUpdated(info);
        // performDragOperation runs only after prepareForDragOperation agrees, as in a real drop.
        const bool taken = view.prepareForDragOperation(info) && view.performDragOperation(info);
        view.draggingEnded(info);
        // A drop counts as taken exactly when the target performed it or the handler dropped it.
        EXPECT_EQ(taken, !c.calls.empty() || c.handlerDrops > 0);
        EXPECT_EQ(target.calls, c.calls);
        EXPECT_EQ(files.drops, c.handlerDrops);
        // Both receivers live on the stack of this loop turn, so they are detached from the view
        // before they go out of scope.
        view.setDropTarget(nullptr);
        view.setDragDropHandler(nullptr);
        w.Close();
    }
}

TEST_F(ViewTest, TheEndOfADragFromTheViewTellsTheSourceAndEndsThePress) {
    struct Source : LDragSource {
        void EvDraggingEnded(const LDraggingInfo&) override { ++ends; }
        int ends = 0;
    } source;
    RecordingWindow w;
    Open(w);
    auto& view = Content(w);
    // With no source set the view offers no operations.
    EXPECT_EQ(view.draggingSourceOperationMask(), 0);
    view.setDragSource(&source);
    EXPECT_EQ(view.draggingSourceOperationMask(), 17) << "copy and move";
    struct Presses : LMouseHandler {
        int downs = 0, moves = 0;
        void EvLButtonDown(int, int) override { ++downs; }
        void EvMouseMove(int, int) override { ++moves; }
    } presses;
    // The press handler is registered so the button-down is seen before the pointer moves.
    presses.MouseHandlerInit(w);
    MovePointerTo(view, 20, 20);
    Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return presses.downs == 1; }));
    // Moving from 20,20 to 40,40 with the button held starts a drag of the content view itself.
    MovePointerTo(view, 40, 40);
    ASSERT_TRUE(WaitFor([&] { return LCocoaViewBase::draggedView() == &view; })) << "a drag of the view";
    // Ending the session tells the source once and clears the dragged view.
    view.draggingSessionEnded(LDraggingInfo{});
    EXPECT_EQ(source.ends, 1);
    EXPECT_EQ(LCocoaViewBase::draggedView(), nullptr);
    Button(1, false);
    Pump(50);
    presses.MouseHandlerDestroy();
    view.setDragSource(nullptr);
    w.Close();
}

}  // namespace
