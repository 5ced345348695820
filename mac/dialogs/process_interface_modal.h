#pragma once
// LMacProcessInterfaceModal: the progress interface of an operation that runs
// on the main thread while a window stays usable. Its stop checks and waits
// run a modal session of the window: the window keeps the input (drawing,
// clicks on Cancel) and the rest of the application waits. The waits sleep
// in the main loop, woken by events, by the watched signals' descriptors or
// by the time-out, never by polling. Main thread only.

#include <memory>

#include "library/system/threads/process_interface.h"

class LMacWindow;

class LMacProcessInterfaceModal : public LProcessInterface {
public:
    explicit LMacProcessInterfaceModal(LMacWindow* window);
    // Stops a running session.
    virtual ~LMacProcessInterfaceModal();
    LMacProcessInterfaceModal(const LMacProcessInterfaceModal&) = delete;
    LMacProcessInterfaceModal& operator=(const LMacProcessInterfaceModal&) = delete;

    // Clears the stop flag and begins the session on the window's toplevel,
    // or joins the session another interface runs there; without a window
    // in a toplevel it sets the stop flag instead. Runs the session once.
    void ModalSessionBegin();
    // Sets the stop flag and leaves the session; the session ends with the
    // last interface that holds it.
    void ModalSessionStop();

    // Unless stopped, runs the session once; answers the stop flag.
    bool IsToStop() override;
    // 0 when the time has passed, 1 when stopped.
    LProcessResult ProcessWait(unsigned int ms) override;
    // 0 when the signal (or a member of the group) is set, 1 when stopped,
    // 2 when the time ran out.
    LProcessResult ProcessWaitSignal(LSignalObjectRef signal, unsigned int ms) override;
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group, unsigned int ms) override;

    bool IsModalSessionRunning() const { return session != nullptr; }

    // The session shared by the interfaces of one toplevel.
    class Session;

protected:
    LMacWindow* pProcessWindow;
    bool bStop = false;

private:
    void RunSessionOnce();
    // Sleeps in the main loop until one source has been handled or ms have
    // passed (never, for kLWaitForever); true when the time ran out.
    static bool SleepInLoop(unsigned int ms);
    // Shared by the signal waits: the descriptors to watch and the test.
    template <class IsSet>
    LProcessResult WaitDescriptors(const int* descriptors, unsigned long count, IsSet isSet, unsigned int ms);

    std::shared_ptr<Session> session;
    // Whether this interface has the menu bar disabled, so that each
    // disabling is undone exactly once.
    bool bMenusDisabled = false;
};
