#pragma once
// How the shell's services reach the main window without knowing its class:
// the main window registers itself here while it exists, and the
// single-instance pipe and the user notifications call it on the main
// thread only while its platform window is valid.

struct CopyData;

class LMainWindowLink {
public:
    virtual bool IsMainWindowValid() const = 0;
    // A record of a second instance's command line, safe to read.
    virtual void MainWindowReceivedArguments(const CopyData& record) = 0;
    virtual void EvNotifyBubbleLeftClicked() = 0;
    virtual void EvNotifyBubbleClosed() = 0;

protected:
    ~LMainWindowLink() = default;
};

// The registered main window; null while there is none. Main thread.
LMainWindowLink* LGetMainWindowLink();
void LSetMainWindowLink(LMainWindowLink* window);
