#include "tests/library/view/view_fakes.h"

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

std::string PositionText(LViewEvent& event) {
    return std::to_string(event.PosXGet()) + "," + std::to_string(event.PosYGet());
}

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
            message.StringSet(behaviour.tooltip.c_str());
            return 1;
        case kViewMsgSetEnabled:
            Log(message.BoolGet() ? "enabled" : "disabled");
            return 1;
        default:
            return LViewTemplate::MessageHandler(message);
    }
}

int TestView::EventHandler(LViewEvent event) {
    const int id = event.IdGet();
    if (event.PropagationModeGet() == LViewEvent::kPropagationPosition) {
        Log(EventName(id) + "@" + PositionText(event));
    } else if (event.PropagationModeGet() == LViewEvent::kPropagationKeyboard) {
        Log(EventName(id) + "#" + std::to_string(static_cast<unsigned>(event.KeyGet())));
    } else {
        Log(EventName(id));
    }
    if (id == kViewEvLButtonDown && behaviour.captureOnPress) MouseCapture(GetViewHandle());
    if (id == kViewEvLButtonDown && behaviour.deleteSelfOnClick) GetParent().DeleteChildView(GetId());
    if (id == kViewEvMouseOut && behaviour.deleteSiblingOnMouseOut != 0)
        GetParent().DeleteChildView(behaviour.deleteSiblingOnMouseOut);
    return 1;
}

int TestPanel::MessageHandler(LViewMessage message) {
    if (message.IdGet() == kViewMsgCanTakeFocus) {
        message.BoolSet(canFocus);
        return 1;
    }
    return LViewContainerTemplate::MessageHandler(message);
}

int TestPanel::EventHandler(LViewEvent event) {
    if (log != nullptr && event.PropagationModeGet() == LViewEvent::kPropagationPosition &&
        event.IdGet() != kViewEvMouseMove)
        log->push_back(name + ":" + EventName(event.IdGet()) + "@" + PositionText(event));
    if (log != nullptr && event.IdGet() == kViewEvMouseOut) log->push_back(name + ":out");
    return LViewContainerTemplate::EventHandler(event);
}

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
