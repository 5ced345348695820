#pragma once
// What the online services show the user: progress dialogs, alerts, a menu
// of choices and the main window's commands for the maker's pages. The
// window layer installs its own implementation; until it does, nothing is
// shown: work runs without a dialog, alerts pass, each question gets its
// second, cautious answer and no command runs.

#include <functional>

#include "library/system/threads/process_interface.h"

class LWindow;

// The main window's commands that the online services start.
enum class LOnlineCommand {
    NewsletterSignup,
    LikeFacebook,
    FollowTwitter,
    HomePage,
};

// One choice of a menu dialog; a list of them ends with id 0.
struct LOnlineMenuChoice {
    int id;
    const char* text;
    const char* note;
};

class LOnlineUserInterface {
public:
    virtual ~LOnlineUserInterface() = default;

    // Runs work in a modal progress dialog titled title over parent (over the
    // front-most modal window when there is none) and returns its result.
    virtual LProcessResult RunProgressDialog(LWindow* parent, const char* title,
                                             const std::function<LProcessResult(LProcessInterface&)>& work);
    // An information alert with one OK button.
    virtual void DisplayOkInfo(LWindow* parent, const char* text, const char* title);
    // Two buttons; true when the first was pressed.
    virtual bool DisplayOkCancel(LWindow* parent, const char* text, const char* title, const char* okText,
                                 const char* cancelText);
    // The id of the chosen item, 0 for none.
    virtual int DialogMenu(LWindow* parent, const char* title, const char* text, const LOnlineMenuChoice* choices);
    virtual void RunCommand(LOnlineCommand command);
};

// The one in use.
LOnlineUserInterface& LOnlineGetUserInterface();
// Installs one (not owned; it must outlive its use) and returns the one
// before; null puts back the one that shows nothing.
LOnlineUserInterface* LOnlineSetUserInterface(LOnlineUserInterface* ui);
