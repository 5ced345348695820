/*
 * Routes commands and inter-window messages to windows and runs them on the main thread. Windows
 * that take messages get a record in gIOSEventHandlerList through Install, and Remove drops it;
 * Send and ProcessEvent find the record and call its handler's EvInterWinMessage. From another
 * thread the call is posted through RunOnMainThread, carrying a record's generation or a view's
 * Ref instead of a pointer. With waiting, the caller blocks at most kInterWinSendWaitMs. The list
 * and the generation counter are touched only on the main thread.
 */
#include "mac/shell/event_handler.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "library/foundation/list_iterators.h"
#include "mac/shell/window.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/thread_check.h"

LIOSEventHandlerList gIOSEventHandlerList;

namespace {

// Starts at 0 and is pre-incremented, so the first record gets 1 and each later record a new
// value.
uint64_t gLastRecordGeneration = 0;  // main thread

}  // namespace

LIOSEventHandlerRecord::LIOSEventHandlerRecord(LWindow* window) : pWindow(window), generation(++gLastRecordGeneration) {
    zephon::ui::AssertMainThread();
}

LNativeView* LIOSEventHandlerRecord::GetWindowHandle() const {
    zephon::ui::AssertMainThread();
    return pWindow != nullptr ? pWindow->GetWindowHandle() : nullptr;
}

namespace {

struct SendState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool delivered = false;
};

// Runs work on the main thread and, from a worker, waits for it a bounded
// time, so a main thread that joins the worker meanwhile never deadlocks
// with it. True when the work ran in time and answered true.
bool RunOnMainThread(std::function<bool()> work, bool wait) {
    // Without waiting the answer is only whether the post succeeded; the work's own result is
    // dropped.
    if (!wait) return zephon::runloop::PostToMainThread([work = std::move(work)] { work(); });
    // The state is shared so it outlives a waiter that gave up: work that finishes after the
    // timeout still writes to live memory.
    auto state = std::make_shared<SendState>();
    const bool posted = zephon::runloop::PostToMainThread([state, work = std::move(work)] {
        const bool delivered = work();
        std::lock_guard<std::mutex> lock(state->mutex);
        state->finished = true;
        state->delivered = delivered;
        state->done.notify_all();
    });
    if (!posted) return false;
    std::unique_lock<std::mutex> lock(state->mutex);
    // The predicate guards against spurious wakeups; after kInterWinSendWaitMs the worker returns
    // false even if the work runs later.
    state->done.wait_for(lock, std::chrono::milliseconds(kInterWinSendWaitMs), [&] { return state->finished; });
    return state->finished && state->delivered;
}

}  // namespace

void LIOSEventHandlerRecord::ProcessEvent(int id, long data1, long data2, bool wait, bool defer) {
    const bool onMain = zephon::runloop::IsMainThread();
    // On the main thread without defer the handler runs at once and wait plays no part.
    if (onMain && !defer) {
        ProcessEventInt(id, data1, data2);
        return;
    }
    // Later on the main thread, and only while the record is still listed.
    const uint64_t record = generation;
    // The generation is captured instead of this, so a record deleted before the work runs is
    // simply not found; the main thread never waits, since its own posted work could not run until
    // the wait ended and it would only time out.
    RunOnMainThread(
        [record, id, data1, data2] {
            LIOSEventHandlerRecord* listed = gIOSEventHandlerList.FindByGeneration(record);
            if (listed == nullptr) return false;
            listed->ProcessEventInt(id, data1, data2);
            return true;
        },
        wait && !onMain);
}

void LIOSEventHandlerRecord::ProcessEventInt(int id, long data1, long data2) {
    zephon::ui::AssertMainThread();
    // A message is dropped for id -1, for a record without a window or handler, and for a window
    // whose handle has no Cocoa window.
    if (pWindow == nullptr || id == -1 || pHandler == nullptr) return;
    if (LMacWindow::GetCocoaWindow(pWindow->GetWindowHandle()) == nullptr) return;
    pHandler->EvInterWinMessage(id, data1, data2);
}

LIOSEventHandlerRecord* LIOSEventHandlerList::FindEventHandlerRecord(LWindow* window) const {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return nullptr;
    for (LListConstIterator<LIOSEventHandlerRecord> it(records); it.IsValid(); it.Next()) {
        if (it.Get() == window) return const_cast<LIOSEventHandlerRecord*>(it.GetPtr());
    }
    return nullptr;
}

LIOSEventHandlerRecord* LIOSEventHandlerList::FindEventHandlerRecord(LNativeView* view) const {
    zephon::ui::AssertMainThread();
    if (view == nullptr) return nullptr;
    for (LListConstIterator<LIOSEventHandlerRecord> it(records); it.IsValid(); it.Next()) {
        // Matches a record whose window's handle is the view, through operator==.
        if (it.Get() == view) return const_cast<LIOSEventHandlerRecord*>(it.GetPtr());
    }
    return nullptr;
}

LIOSEventHandlerRecord* LIOSEventHandlerList::Add(LWindow* window) {
    zephon::ui::AssertMainThread();
    auto* record = new LIOSEventHandlerRecord(window);
    // No check for an existing record is made here; FindOrInstallEventHandlerRecord is the path
    // that avoids a second record for a window.
    records.Add(record);
    return record;
}

LIOSEventHandlerRecord* LIOSEventHandlerList::FindOrInstallEventHandlerRecord(LWindow* window) {
    zephon::ui::AssertMainThread();
    if (window == nullptr) return nullptr;
    LIOSEventHandlerRecord* record = FindEventHandlerRecord(window);
    return record != nullptr ? record : Add(window);
}

void LIOSEventHandlerList::RemoveEventHandlerRecord(LWindow* window) {
    zephon::ui::AssertMainThread();
    for (LListDeleteIterator<LIOSEventHandlerRecord> it(records); it.IsValid(); it.Next()) {
        if (*it.GetPtr() == window) {
            // Only the first matching record is removed.
            it.Delete();
            return;
        }
    }
}

bool LIOSEventHandlerList::Contains(const LIOSEventHandlerRecord* record) const {
    zephon::ui::AssertMainThread();
    for (LListConstIterator<LIOSEventHandlerRecord> it(records); it.IsValid(); it.Next()) {
        if (it.GetPtr() == record) return true;
    }
    return false;
}

LIOSEventHandlerRecord* LIOSEventHandlerList::FindByGeneration(uint64_t generation) const {
    zephon::ui::AssertMainThread();
    for (LListConstIterator<LIOSEventHandlerRecord> it(records); it.IsValid(); it.Next()) {
        // A removed generation finds nothing, which is how queued messages skip records that are
        // gone.
        if (it.GetPtr()->GetGeneration() == generation) return const_cast<LIOSEventHandlerRecord*>(it.GetPtr());
    }
    return nullptr;
}

void LInterWinMessageHandler::HandleInterWinMessage(LWindow& window, int id) {
    zephon::ui::AssertMainThread();
    // Negative ids are ignored and a handler registers with one window only; pRegisteredWindow is
    // set only when Install succeeded.
    if (id < 0 || pRegisteredWindow != nullptr) return;
    if (LIOSEventHandler::Install(&window, this)) pRegisteredWindow = &window;
}

void LInterWinMessageHandler::InterWinMessageHandlerDestroy() {
    zephon::ui::AssertMainThread();
    if (pRegisteredWindow == nullptr) return;
    LIOSEventHandler::Remove(pRegisteredWindow);
    pRegisteredWindow = nullptr;
}

bool LIOSEventHandler::SendCommand(LNativeView* view, int id, long detail, LNativeView*) {
    zephon::ui::AssertMainThread();
    // The sender argument is unused; a view with no window gives false, and detail is narrowed to
    // int.
    LWindow* window = LCocoaWindow::GetThisProperty(view);
    if (window == nullptr) return false;
    view->sendCommandExtraDetail(id, int(detail), window);
    return true;
}

bool LIOSEventHandler::PostCommand(LNativeView* view, int id, long detail, LNativeView* sender) {
    // Off the main thread the view travels as a Ref and the posted work calls PostCommand again on
    // the main thread; the answer is only whether the post succeeded.
    if (!zephon::runloop::IsMainThread()) {
        const LNativeView::Ref ref = LNativeView::RefOf(view);
        if (ref.view == nullptr) return false;
        return zephon::runloop::PostToMainThread([ref, id, detail, sender] {
            if (LNativeView* live = LNativeView::Resolve(ref)) PostCommand(live, id, detail, sender);
        });
    }
    LWindow* window = LCocoaWindow::GetThisProperty(view);
    if (window == nullptr) return false;
    view->postCommandExtraDetail(id, int(detail), window);
    return true;
}

namespace {

// On the main thread: the record of the view, and the message delivered.
bool DeliverOnMain(LNativeView* view, int id, long data1, long data2) {
    LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindEventHandlerRecord(view);
    if (record == nullptr) return false;
    record->ProcessEventInt(id, data1, data2);
    return true;
}

}  // namespace

bool LIOSEventHandler::Send(LNativeView* view, int id, long data1, long data2) {
    if (zephon::runloop::IsMainThread()) {
        // Id -1 marks a command: data1 is the command id and data2 its detail.
        if (id == -1) return SendCommand(view, int(data1), data2, nullptr);
        LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindEventHandlerRecord(view);
        if (record == nullptr) return false;
        // On the main thread the record's Send runs the handler at once, since ProcessEvent defers
        // and waits only off it.
        record->Send(id, data1, data2);
        return true;
    }
    // A worker names the view only; the main thread resolves and delivers,
    // when the view the worker named still lives.
    const LNativeView::Ref ref = LNativeView::RefOf(view);
    if (ref.view == nullptr) return false;
    return RunOnMainThread(
        [ref, id, data1, data2] {
            LNativeView* live = LNativeView::Resolve(ref);
            if (live == nullptr) return false;
            if (id == -1) return SendCommand(live, int(data1), data2, nullptr);
            return DeliverOnMain(live, id, data1, data2);
        },
        true);
}

bool LIOSEventHandler::Install(LWindow* window, LInterWinMessageHandler* handler) {
    zephon::ui::AssertMainThread();
    LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindOrInstallEventHandlerRecord(window);
    // Fails only for a null window; an existing record has its handler replaced.
    if (record == nullptr) return false;
    record->SetInterWinMsgHandler(handler);
    return true;
}

bool LIOSEventHandler::Remove(LWindow* window) {
    zephon::ui::AssertMainThread();
    LIOSEventHandlerRecord* record = gIOSEventHandlerList.FindEventHandlerRecord(window);
    // The handler is cleared before removal; the answer is true whether or not a record existed.
    if (record != nullptr) record->SetInterWinMsgHandler(nullptr);
    gIOSEventHandlerList.RemoveEventHandlerRecord(window);
    return true;
}
