/*
 * Gives the view tests a view whose focus and key questions are answered from a plain Answers
 * record. The view writes each focus change, key, click and floating command it receives as
 * "name:what" into a log the test owns. AddAnswering creates such a child and sets its name, log
 * and answers in one step. DuringRun puts a step on the dialog's shared hook for the length of a
 * scope, and clears that hook and the refuse-open flag when the scope ends, so no step outlives
 * its test.
 */
#pragma once
// Views for the floating surfaces' and view dialogs' tests: one that answers
// the focus and key questions as told and logs what reaches it.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "library/view/view_control.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {

// By default the view refuses focus, wants none of the keys, can be reached by arrows, and neither
// captures nor releases the mouse.
struct Answers {
    bool takesFocus = false;
    bool wantsReturn = false;
    bool wantsTab = false;
    bool wantsArrows = false;
    bool arrowNavigable = true;
    bool captureOnPress = false;
    bool releaseOnUp = false;
};

class AnsweringView : public View {
public:
    AnsweringView(Container& parent, int id, const Box& rect) : View(parent, id, rect) {}

    void Paint(LPaintContext&) override {}
    // Each question is answered by setting the message's flag and returning 1. Anything else goes
    // to the base view.
    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgCanTakeFocus: return Answer(message, answers.takesFocus);
            case kViewMsgWantsReturn: return Answer(message, answers.wantsReturn);
            case kViewMsgWantsTab: return Answer(message, answers.wantsTab);
            case kViewMsgWantsArrows: return Answer(message, answers.wantsArrows);
            case kViewMsgArrowNavigable: return Answer(message, answers.arrowNavigable);
            case kViewMsgFocusLost:
                Note("lost");
                return 1;
            case kViewMsgFocusGained:
                Note("gained");
                return 1;
            default: return View::MessageHandler(message);
        }
    }
    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            // Keys are logged in lower-case hex without a prefix, so key 0x0D is logged as "down
            // d".
            case kViewEvKeyDown: Note("down " + Hex(event.KeyGet())); return 1;
            case kViewEvKeyUp: Note("up " + Hex(event.KeyGet())); return 1;
            case kViewEvChar: Note("char " + Hex(event.KeyGet())); return 1;
            case kViewEvLButtonDown:
                Note("press " + std::to_string(event.PosXGet()) + "," + std::to_string(event.PosYGet()));
                // The view captures with its own handle only when told to, so tests can check
                // routing both with and without capture.
                if (answers.captureOnPress) this->MouseCapture(this->GetViewHandle());
                return 1;
            case kViewEvLButtonUp:
                Note("release");
                if (answers.releaseOnUp) this->MouseRelease();
                return 1;
            case kViewEvCommandFromFloating: Note("choice"); return 1;
            // Returning 0 leaves unlogged events unhandled.
            default: return 0;
        }
    }

    static int Answer(LViewMessage& message, bool value) {
        message.BoolSet(value);
        return 1;
    }
    static std::string Hex(unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "%x", value);
        return text;
    }
    // A view with no log records nothing.
    void Note(const std::string& what) {
        if (log != nullptr) log->push_back(name + ":" + what);
    }

    Answers answers;
    std::string name = "view";
    // Not owned: the vector must outlive the view, or be cleared to null first.
    std::vector<std::string>* log = nullptr;
};

// A run of a modal or popup window does what the test says, then ends.
struct DuringRun {
    // The hook is static, so only one step is active at a time. A nested DuringRun replaces the
    // outer step, and its destructor clears the hook for both.
    explicit DuringRun(std::function<void(Dialog&)> step) { Dialog::duringRun = std::move(step); }
    ~DuringRun() {
        Dialog::duringRun = nullptr;
        Dialog::refuseOpen = false;
    }
};

// The answers are copied, so later changes to the caller's record do not reach the view.
inline AnsweringView& AddAnswering(Container& parent, int id, const Box& rect, const std::string& name,
                                   std::vector<std::string>* log, const Answers& answers = Answers()) {
    AnsweringView& view = parent.AddNewChildView<AnsweringView>(id, rect);
    view.name = name;
    view.log = log;
    view.answers = answers;
    return view;
}

}  // namespace view_test
