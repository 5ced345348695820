#pragma once
// Routing of commands and inter-window messages to windows: the entry points
// LIOSEventHandler, the process-wide list of windows that receive
// inter-window messages, and their receivers.
//
// The list belongs to the main thread. A Send or a post from another thread
// does not read it there: the view (by its generation, LNativeView::Ref) and
// the message cross to the main thread, which looks the record up, and the
// sender waits only a bounded time, so a main thread that is joining the
// sender never deadlocks with it.

#include "library/foundation/list.h"
#include "mac/shell/native_view.h"

class LWindow;
class LInterWinMessageHandler;

class LIOSEventHandlerRecord : public LListable {
public:
    explicit LIOSEventHandlerRecord(LWindow* window);
    // Unique for the process: a message queued for a record finds it (or
    // not) by this, never by its address.
    uint64_t GetGeneration() const { return generation; }

    void SetInterWinMsgHandler(LInterWinMessageHandler* handler) { pHandler = handler; }
    LNativeView* GetWindowHandle() const;
    LWindow* GetWindow() const { return pWindow; }
    void Send(int id, long data1, long data2) { ProcessEvent(id, data1, data2, true, false); }
    void ProcessEvent(int id, long data1, long data2, bool wait, bool defer);
    void ProcessEventInt(int id, long data1, long data2);
    bool operator==(LWindow* window) const { return pWindow == window; }
    bool operator==(LNativeView* view) const { return view != nullptr && GetWindowHandle() == view; }

private:
    LWindow* pWindow;
    LInterWinMessageHandler* pHandler = nullptr;
    uint64_t generation;
};

class LIOSEventHandlerList {
public:
    LIOSEventHandlerRecord* FindEventHandlerRecord(LWindow* window) const;
    LIOSEventHandlerRecord* FindEventHandlerRecord(LNativeView* view) const;
    LIOSEventHandlerRecord* Add(LWindow* window);
    LIOSEventHandlerRecord* FindOrInstallEventHandlerRecord(LWindow* window);
    void RemoveEventHandlerRecord(LWindow* window);
    bool Contains(const LIOSEventHandlerRecord* record) const;
    LIOSEventHandlerRecord* FindByGeneration(uint64_t generation) const;

private:
    LList<LIOSEventHandlerRecord> records;
};

extern LIOSEventHandlerList gIOSEventHandlerList;

class LInterWinMessageHandler {
public:
    LInterWinMessageHandler() = default;
    virtual ~LInterWinMessageHandler() { InterWinMessageHandlerDestroy(); }
    LInterWinMessageHandler(const LInterWinMessageHandler&) = delete;
    LInterWinMessageHandler& operator=(const LInterWinMessageHandler&) = delete;

    virtual void EvInterWinMessage(int id, long data1, long data2) = 0;
    void HandleInterWinMessage(LWindow& window, int id);
    void InterWinMessageHandlerDestroy();

private:
    LWindow* pRegisteredWindow = nullptr;
};

// The time a worker's Send waits for the main thread before it gives up.
constexpr unsigned kInterWinSendWaitMs = 5000;

class LIOSEventHandler {
public:
    static bool SendCommand(LNativeView* view, int id, long detail, LNativeView* sender);
    // Any thread. Off the main thread the answer is whether the view lives;
    // whether it belongs to a window is learnt on the main thread, where a
    // post to a view without one is dropped.
    static bool PostCommand(LNativeView* view, int id, long detail, LNativeView* sender);
    // Off the main thread: true when the message was delivered in time.
    static bool Send(LNativeView* view, int id, long data1, long data2);
    static bool Install(LWindow* window, LInterWinMessageHandler* handler);
    static bool Remove(LWindow* window);
};

// Trace hooks of the routing; they do nothing.
#define LIOSEHTRACE(...) ((void)0)
#define LIOSEHTRACEF(...) ((void)0)
