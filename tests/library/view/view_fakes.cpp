/*
 * Implements the logging views, the helpers that attach them to a container, and the shared
 * fixture tree. TestView and TestPanel turn the events and messages they receive into "name:what"
 * entries in one EventLog, so a test can check order across views. TestView answers focus and
 * tooltip queries from its ViewBehaviour and may capture the mouse or delete itself or a sibling.
 * FixtureTree builds a fixed tree on a TestSurface, hides one panel, then empties the log and the
 * repaint record so each test starts from nothing.
 */
#include "tests/library/view/view_fakes.h"

#include <cstdlib>

// Any id not listed logs as "event", so unlisted events still appear in the log but cannot be told
// apart.
std::string EventName(int id) {
    switch (id) {
        case kViewEvLButtonDown: return "down";
        case kViewEvLButtonUp: return "up";
        case kViewEvDoubleClick: return "double";
        case kViewEvRButtonDown: return "rdown";
        case kViewEvRButtonUp: return "rup";
        case kViewEvMouseMove: return "move";
        case kViewEvMouseIn: return "in";
        case kViewEvMouseOut: return "out";
        case kViewEvKeyDown: return "key";
        case kViewEvChar: return "char";
        default: return "event";
    }
}

// Gives "x,y", e.g. a press at (10,20) gives "10,20". The event is taken by non-const reference
// because the position getters can mark the event's result record, as the message tests show for
// wrong kinds.
std::string PositionText(LViewEvent& event) {
    return std::to_string(event.PosXGet()) + "," + std::to_string(event.PosYGet());
}

// Focus notifications are only logged, while capability queries are answered from behaviour.
// Everything unhandled, and the arrow-cursor notice after it is logged, still reaches the base
// handler.
int TestView::MessageHandler(LViewMessage message) {
    switch (message.IdGet()) {
        case kViewMsgSetCursorArrow:
            Log("arrow");
            return LViewTemplate::MessageHandler(message);
        case kViewMsgFocusLost:
            Log("focus-lost");
            return 1;
        case kViewMsgFocusGained:
            Log("focus-gained");
            return 1;
        case kViewMsgFocusByKeyboard:
            Log("focus-by-key");
            return 1;
        case kViewMsgCanTakeFocus:
            // A view that is not visible answers false even when behaviour.canFocus is set.
            message.BoolSet(behaviour.canFocus && IsVisible());
            return 1;
        case kViewMsgArrowNavigable:
            message.BoolSet(behaviour.arrowNavigable);
            return 1;
        case kViewMsgDrawsFocusRect:
            message.BoolSet(behaviour.drawsFocusRect);
            return 1;
        case kViewMsgHasTooltip:
            message.BoolSet(behaviour.hasTooltip);
            return 1;
        case kViewMsgGetTooltip:
            // The answer goes through StringSet, so a tooltip longer than 259 bytes arrives cut on
            // a character boundary.
            message.StringSet(behaviour.tooltip.c_str());
            return 1;
        case kViewMsgSetEnabled:
            Log(message.BoolGet() ? "enabled" : "disabled");
            return 1;
        default:
            return LViewTemplate::MessageHandler(message);
    }
}

// Positional events log as "down@10,20", keyboard events as "key#<code>" and the rest bare, e.g. a
// press on "first" at (10,20) gives "first:down@10,20". The side effects follow the log entry, so
// the entry is written before any deletion it triggers.
int TestView::EventHandler(LViewEvent event) {
    const int id = event.IdGet();
    if (event.PropagationModeGet() == LViewEvent::kPropagationPosition) {
        Log(EventName(id) + "@" + PositionText(event));
    } else if (event.PropagationModeGet() == LViewEvent::kPropagationKeyboard) {
        Log(EventName(id) + "#" + std::to_string(static_cast<unsigned>(event.KeyGet())));
    } else {
        Log(EventName(id));
    }
    // The surface accepts only one capture at a time, so a second capturing view gets no capture
    // while the first holds it.
    if (id == kViewEvLButtonDown && behaviour.captureOnPress) MouseCapture(GetViewHandle());
    if (id == kViewEvLButtonDown && behaviour.deleteSelfOnClick) GetParent().DeleteChildView(GetId());
    if (id == kViewEvKeyDown && behaviour.deleteSelfOnKey) GetParent().DeleteChildView(GetId());
    // Zero means no sibling, so an id of 0 is never passed to DeleteChildView.
    if (id == kViewEvMouseOut && behaviour.deleteSiblingOnMouseOut != 0)
        GetParent().DeleteChildView(behaviour.deleteSiblingOnMouseOut);
    return 1;
}

// Only the can-take-focus query is answered here, from canFocus and with no visibility check. All
// other messages go to the container base.
int TestPanel::MessageHandler(LViewMessage message) {
    if (message.IdGet() == kViewMsgCanTakeFocus) {
        message.BoolSet(canFocus);
        return 1;
    }
    return LViewContainerTemplate::MessageHandler(message);
}

int TestPanel::EventHandler(LViewEvent event) {
    // Mouse moves are left out so hover passes do not flood the log. The position is the one the
    // event carries when it reaches the panel, before the base handler passes it on.
    if (log != nullptr && event.PropagationModeGet() == LViewEvent::kPropagationPosition &&
        event.IdGet() != kViewEvMouseMove)
        log->push_back(name + ":" + EventName(event.IdGet()) + "@" + PositionText(event));
    // Mouse-out does not propagate by position, so the check above misses it and it is logged here
    // without coordinates.
    if (log != nullptr && event.IdGet() == kViewEvMouseOut) log->push_back(name + ":out");
    return LViewContainerTemplate::EventHandler(event);
}

// The container creates and owns the view. Name, log and behaviour are assigned only after
// construction, so anything run by the constructor sees the defaults "view" and a null log.
TestView& AddTestView(FakeContainer& parent, int id, const Box& rect, const std::string& name, EventLog* log,
                      const ViewBehaviour& behaviour) {
    TestView& view = parent.AddNewChildView<TestView>(id, rect);
    view.name = name;
    view.log = log;
    view.behaviour = behaviour;
    return view;
}

TestPanel& AddTestPanel(FakeContainer& parent, int id, const Box& rect, const std::string& name, EventLog* log) {
    TestPanel& panel = parent.AddNewChildView<TestPanel>(id, rect);
    panel.name = name;
    panel.log = log;
    return panel;
}

namespace {

// Builds a behaviour that can take the focus. arrows decides whether the view is on the arrow
// walk.
ViewBehaviour Focusable(bool arrows, bool focusRect = false) {
    ViewBehaviour b;
    b.canFocus = true;
    b.arrowNavigable = arrows;
    b.drawsFocusRect = focusRect;
    return b;
}

}  // namespace

// The panel's children get ids 21 to 23 and the hidden panel's child gets 61. Because log is
// declared before surface, it is built first and destroyed last, so the "destroy" entries written
// while the surface tears down go into a live log.
FixtureTree::FixtureTree() {
    first = &AddTestView(surface, 1, Box(10, 10, 60, 40), "first", &log, Focusable(true, true));
    panel = &AddTestPanel(surface, 2, Box(100, 10, 300, 110), "panel", &log);
    disabled = &AddTestView(*panel, 21, Box(10, 10, 60, 30), "disabled", &log);
    button = &AddTestView(*panel, 22, Box(70, 10, 130, 30), "button", &log, Focusable(true));
    noarrow = &AddTestView(*panel, 23, Box(140, 10, 190, 30), "noarrow", &log, Focusable(false));
    under = &AddTestView(surface, 3, Box(10, 100, 90, 180), "under", &log, Focusable(true));
    over = &AddTestView(surface, 4, Box(50, 140, 130, 220), "over", &log, Focusable(true));
    ViewBehaviour deleting;
    deleting.deleteSelfOnClick = true;
    selfdel = &AddTestView(surface, 5, Box(200, 150, 260, 190), "selfdel", &log, deleting);
    hidden = &AddTestPanel(surface, 6, Box(300, 150, 380, 190), "hidden", &log);
    hiddenChild = &AddTestView(*hidden, 61, Box(0, 0, 20, 20), "hiddenchild", &log, Focusable(true));
    // The panel is hidden after its child is added, so the child exists but sits under an
    // invisible container.
    hidden->MessageSendSetBool(kViewMsgSetVisible, false);
    last = &AddTestView(surface, 7, Box(300, 250, 380, 290), "last", &log, Focusable(true));
    // Construction has already written log entries and repaints, and both are dropped here so
    // tests see only what they cause.
    log.clear();
    surface.repaints.clear();
}

// Only TestView pointers are searched, so asking for a panel id such as 2 or 6 aborts the test
// process, as does any unknown id.
TestView& FixtureTree::View(int id) {
    for (TestView* v : {first, disabled, button, noarrow, under, over, selfdel, hiddenChild, last}) {
        if (v->GetId() == id) return *v;
    }
    std::abort();
}

std::string FixtureTree::FocusedName() {
    // When the focused handle resolves to the error view, the answer is "none". A focused view
    // that is not a TestView, such as a panel, answers "?".
    FakeView* focused = FakeTable::GetInstance().GetItemFromHandle(surface.FocusedHandle());
    if (FakeErrorView::IsViewError(focused)) return "none";
    auto* view = dynamic_cast<TestView*>(focused);
    return view != nullptr ? view->name : "?";
}
