#include "mac/dialogs/process_interface_modal.h"

#include <memory>

#include "library/foundation/vector.h"
#include "library/system/cf/associated_data.h"
#include "library/system/threads/tick_count.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "platform/runloop/descriptor_watch.h"
#include "platform/runloop/main_loop.h"
#include "platform/runloop/timer.h"
#include "platform/ui/thread_check.h"

namespace {

// The toplevel's content view carries the running session under this key.
const unsigned char kModalSessionKey = 0;

// The one place where a modal session turns the menu bar off and on again;
// nothing happens while no menu bar is installed.
void MainMenuDisableForModalSession() {
    if (LNativeMainMenu* menu = LNativeApplication::Shared().mainMenu()) menu->DisableMenus();
}

void MainMenuEnableAfterModalSession() {
    if (LNativeMainMenu* menu = LNativeApplication::Shared().mainMenu()) menu->EnableMenus();
}

}  // namespace

// The platform session of one toplevel, ended when the last interface that
// holds it lets it go.
class LMacProcessInterfaceModal::Session {
public:
    explicit Session(LNativeWindow* window) : native(LNativeApplication::Shared().beginModalSessionForWindow(window)) {}
    ~Session() { LNativeApplication::Shared().endModalSession(native); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    LNativeApplication::ModalSession* native;
};

namespace {

// What the toplevel's view keeps: the session while anyone holds it. Not an
// owner, so a session never outlives its interfaces.
class StoredSession : public LAssociatedObject {
public:
    explicit StoredSession(const std::shared_ptr<LMacProcessInterfaceModal::Session>& s) : session(s) {}
    std::weak_ptr<LMacProcessInterfaceModal::Session> session;
};

StoredSession* FindStored(LNativeView* view) {
    return dynamic_cast<StoredSession*>(LAssociatedData::GetDataDirect(view, &kModalSessionKey));
}

}  // namespace

LMacProcessInterfaceModal::LMacProcessInterfaceModal(LMacWindow* window) : pProcessWindow(window) {}

LMacProcessInterfaceModal::~LMacProcessInterfaceModal() {
    if (session || bMenusDisabled) ModalSessionStop();
}

void LMacProcessInterfaceModal::ModalSessionBegin() {
    zephon::ui::AssertMainThread();
    bStop = false;
    LNativeWindow* window = nullptr;
    if (pProcessWindow != nullptr && pProcessWindow->IsWindowValid())
        window = LMacWindow::GetCocoaWindow(pProcessWindow->GetWindowHandle());
    if (window == nullptr || window->contentView() == nullptr) {
        bStop = true;
        return;
    }
    if (!session) {
        LNativeView* top = window->contentView();
        if (StoredSession* stored = FindStored(top)) session = stored->session.lock();
        if (!session) {
            session = std::make_shared<Session>(window);
            LAssociatedData::SetDataDirect(std::make_shared<StoredSession>(session), top, &kModalSessionKey);
        }
    }
    if (!bMenusDisabled) {
        MainMenuDisableForModalSession();
        bMenusDisabled = true;
    }
    RunSessionOnce();
}

void LMacProcessInterfaceModal::ModalSessionStop() {
    zephon::ui::AssertMainThread();
    bStop = true;
    if (session) {
        session.reset();
        // The record goes once nobody holds the session any more.
        LNativeView* top = pProcessWindow != nullptr && pProcessWindow->IsWindowValid()
                               ? pProcessWindow->GetRealWindowHandle()
                               : nullptr;
        StoredSession* stored = top != nullptr ? FindStored(top) : nullptr;
        if (stored != nullptr && stored->session.expired())
            LAssociatedData::SetDataDirect(nullptr, top, &kModalSessionKey);
    }
    if (bMenusDisabled) {
        bMenusDisabled = false;
        MainMenuEnableAfterModalSession();
    }
}

void LMacProcessInterfaceModal::RunSessionOnce() {
    if (!session) return;
    if (pProcessWindow == nullptr || !pProcessWindow->IsWindowValid()) {
        bStop = true;
        return;
    }
    // Held through the step, which may stop the session (a Cancel that
    // closes the window).
    const std::shared_ptr<Session> held = session;
    // A session whose window has gone can never be cancelled: the operation
    // stops instead of running on unseen.
    if (LNativeApplication::Shared().runModalSession(held->native) != LNativeApplication::kModalResponseContinue)
        bStop = true;
}

bool LMacProcessInterfaceModal::IsToStop() {
    zephon::ui::AssertMainThread();
    if (!bStop) RunSessionOnce();
    return bStop;
}

bool LMacProcessInterfaceModal::SleepInLoop(unsigned int ms) {
    bool timedOut = false;
    zephon::runloop::Timer timer;
    if (ms != kLWaitForever) timer.Start(ms, [&timedOut] { timedOut = true; });
    zephon::runloop::MainLoop::Iterate(true);
    return timedOut;
}

LProcessResult LMacProcessInterfaceModal::ProcessWait(unsigned int ms) {
    zephon::ui::AssertMainThread();
    const uint32_t start = LGetTickCountMS();
    while (!bStop) {
        RunSessionOnce();
        // A Cancel handled in the session's step ends the wait now, not
        // after a sleep that nothing would cut short.
        if (bStop) break;
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (elapsed >= ms) return LProcessResult(0);
        if (SleepInLoop(ms == kLWaitForever ? kLWaitForever : ms - elapsed) && !bStop) return LProcessResult(0);
    }
    return LProcessResult(1);
}

template <class IsSet>
LProcessResult LMacProcessInterfaceModal::WaitDescriptors(const int* descriptors, unsigned long count, IsSet isSet,
                                                         unsigned int ms) {
    const uint32_t start = LGetTickCountMS();
    // A set signal wakes the loop through its descriptor.
    const std::unique_ptr<zephon::runloop::DescriptorWatch[]> watches(new zephon::runloop::DescriptorWatch[count]);
    for (;;) {
        if (bStop) return LProcessResult(1);
        RunSessionOnce();
        if (isSet()) return LProcessResult(0);
        if (bStop) return LProcessResult(1);
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (ms != kLWaitForever && elapsed >= ms) return LProcessResult(2);
        // A watch fires once; one whose signal was reset since watches again.
        for (unsigned long i = 0; i < count; ++i) {
            if (!watches[i].IsArmed()) watches[i].Start(descriptors[i]);
        }
        const bool timedOut = SleepInLoop(ms == kLWaitForever ? kLWaitForever : ms - elapsed);
        if (isSet()) return LProcessResult(0);
        if (timedOut && !bStop) return LProcessResult(2);
    }
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) {
    zephon::ui::AssertMainThread();
    const int descriptor = signal.GetPollFD();
    return WaitDescriptors(&descriptor, 1, [&signal] { return signal.IsSignaled(); }, ms);
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) {
    zephon::ui::AssertMainThread();
    LVector<int> descriptors;
    group.GetFileDescriptors(descriptors);
    const int* first = descriptors.IsEmpty() ? nullptr : &descriptors[0];
    return WaitDescriptors(first, descriptors.GetSize(), [&group] { return group.IsSignaled(); }, ms);
}
