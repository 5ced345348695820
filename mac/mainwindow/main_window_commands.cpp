// The main window after start-up: its commands, caption, layout, the
// application events and the close.
#include <cstdio>
#include <cstring>

#include "library/system/files/file.h"
#include "library/system/settings/user_settings.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "mac/dialogs/menus/main_menu.h"
#include "mac/mainwindow/disk_space_warning.h"
#include "mac/mainwindow/main_window.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/shell/application.h"
#include "mac/shell/event_queue.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/user_notification_manager.h"
#include "mac/toolbars/share/share_command_window.h"
#include "platform/runloop/main_queue.h"

namespace {

using zephon::ui::FourCharCode;

using CommandAction = void (*)(LMainWindow&);
// One dispatch entry: Command compares id for exact equality, and action receives the main window,
// so an entry can call its members or ignore it.
struct CommandRow {
    int id;
    CommandAction action;
};

// The application-level commands. Any other goes on to the share links,
// the notification client and the window layer, in that order.
const CommandRow kCommands[] = {
    {98, [](LMainWindow&) { LGetMainWindowServices().suiteLaunch("Audio"); }},
    {kCmdMainWindowPostInit, [](LMainWindow& w) { w.MainWindowPostInit(); }},
    {9002, [](LMainWindow&) { LGetMainWindowServices().relatedOpenInstallRelatedProgramsDialog(); }},
    {9005, [](LMainWindow& w) { w.CmHelpHomePage(); }},
    {9006, [](LMainWindow& w) { w.CmHelpOnlineSupport(); }},
    {9007, [](LMainWindow& w) { w.CmHelpSendFeedback(""); }},
    {9008, [](LMainWindow& w) { w.CmHelpSendBugReport(); }},
    {9009, [](LMainWindow& w) { w.CmHelpCompanyHomePage(); }},
    {9010, [](LMainWindow& w) { w.CmHelpNewsletterSignup(); }},
    {9012, [](LMainWindow& w) { w.CmSoftwareCatalog(); }},
    {9014, [](LMainWindow&) { LGetMainWindowServices().helpForum(); }},
    {9016, [](LMainWindow& w) { w.CmHelpFaq(); }},
    {9020, [](LMainWindow& w) { w.CmHelp(); }},
    {kCmdHelp, [](LMainWindow& w) { w.CmHelp(); }},
    {9030, [](LMainWindow& w) { w.CmLikeFacebook(); }},
    {9031, [](LMainWindow& w) { w.CmFollowTwitter(); }},
    {9405, [](LMainWindow& w) { w.CmCheckForVersionUpdates(); }},
    {kCmdQuitAfterModal, [](LMainWindow& w) { w.Close(); }},
    {kCmdAbout, [](LMainWindow& w) { w.OpenAboutBox(); }},
    {FourCharCode("clos"), [](LMainWindow& w) { w.HideWindow(); }},
    {FourCharCode("hide"), [](LMainWindow&) { LNativeApplication::Shared().hide(); }},
    // Other applications are the desktop's to hide.
    {FourCharCode("hido"), [](LMainWindow&) {}},
    {FourCharCode("shal"), [](LMainWindow&) { LNativeApplication::Shared().unhide(); }},
    {FourCharCode("mina"),
     [](LMainWindow&) {
         // Each platform window of the application is checked, and only the visible ones not yet
         // minimized are minimized, so hidden panels stay hidden and no window is asked twice.
         for (LNativeWindow* window : LNativeApplication::Shared().windows()) {
             if (window->isVisible() && !window->isMiniaturized()) window->miniaturize();
         }
     }},
    {FourCharCode("maxi"), [](LMainWindow& w) { w.CmMaximize(); }},
    {FourCharCode("mini"), [](LMainWindow& w) { w.CmMinimize(); }},
    {kCmdCancel,
     [](LMainWindow& w) {
         // The quit is only attempted when CmCancel agrees, and CmExit can still refuse, for
         // example while another modal window is open.
         if (w.CmCancel()) w.CmExit();
     }},
    {kCmdQuit, [](LMainWindow& w) { w.CmExit(); }},
    {kCmdPreferences, [](LMainWindow& w) { w.CmSettings(); }},
};

// True only for the four reasons listed; any other reason, such as a plain user quit, gives false.
// The result becomes bSystemQuit, which MainWindowDestroy reads.
bool IsSystemQuitReason(uint32_t reason) {
    return reason == zephon::ui::kQuitAll || reason == zephon::ui::kRestart || reason == zephon::ui::kReallyLogOut ||
           reason == zephon::ui::kShutDown;
}

}  // namespace

// A linear scan of kCommands in which the first row with an equal id runs and ends the dispatch,
// so a table id never reaches the share links, the notification client or the base dialog. Ids
// that are not in the table try those three in turn and stop at the first that takes them. notify
// matters only to the last two.
void LMainWindow::Command(int id, int notify) {
    for (const CommandRow& row : kCommands) {
        if (row.id != id) continue;
        row.action(*this);
        return;
    }
    // True means a share link or button consumed the id.
    if (LToolBarShareLinkBarOrButton::HandleCommand(*this, id)) return;
    if (LGetMainWindowServices().pushNotificationClientCommand(id, notify)) return;
    LMacKeyDialog<LDialog>::Command(id, notify);
}

// The box is parented to this window's handle.
void LMainWindow::OpenAboutBox() { aboutBox.Open(GetWindowHandle()); }

// The check is entirely the service hook's; the default hook does nothing.
void LMainWindow::CmCheckForVersionUpdates() { LGetMainWindowServices().aboutCheckForVersionUpdate(*this); }

// Takes one action per state: a minimized window is restored, a hidden one is brought to the
// front, and a shown one is zoomed. Without a platform window nothing happens.
void LMainWindow::CmMaximize() {
    LNativeWindow* platform = GetPlatformWindow();
    if (platform == nullptr) return;
    if (platform->isMiniaturized()) {
        platform->deminiaturize();
    } else if (!platform->isVisible()) {
        platform->orderFront();
    } else {
        platform->zoom();
    }
}

// A window that is already minimized is left alone.
void LMainWindow::CmMinimize() {
    LNativeWindow* platform = GetPlatformWindow();
    if (platform != nullptr && !platform->isMiniaturized()) platform->miniaturize();
}

// Restores every minimized window of the application, not only this one, then brings the main
// window forward and activates the application. Reopen and quit events call this before they act.
void LMainWindow::CmOpen() {
    LNativeApplication& application = LNativeApplication::Shared();
    for (LNativeWindow* window : application.windows()) {
        if (window->isMiniaturized()) window->deminiaturize();
    }
    if (LNativeWindow* platform = GetPlatformWindow()) platform->orderFront();
    LApplication::ShowApplication();
}

// The front-most modal window, or null when there is none or when the front-most modal is this
// main window itself.
LNativeView* LMainWindow::AreOtherModalsOpen() const {
    LNativeView* modal = LApplication::GetFrontMostModalWindow();
    return modal != nullptr && modal != GetWindowHandle() ? modal : nullptr;
}

// Closes only the top modal window, and lets it close later through CloseSoon. Returns false when
// no other modal is open or when its view has no owning LWindow.
bool LMainWindow::CloseTopModalWindow() {
    LNativeView* modal = AreOtherModalsOpen();
    LWindow* owner = modal != nullptr ? GetThisProperty(modal) : nullptr;
    if (owner == nullptr) return false;
    owner->CloseSoon();
    return true;
}

// Refuses and returns false when the application may not quit, when another modal is open, or when
// CmCancel declines. Otherwise a minimized or hidden window is shown again before Close runs.
// EvAppleEvent turns a false result into -128.
bool LMainWindow::CmExit() {
    if (!LApplication::IsOkToQuit() || AreOtherModalsOpen() != nullptr || !CmCancel()) return false;
    if (LNativeWindow* platform = GetPlatformWindow()) {
        if (platform->isMiniaturized() || !platform->isVisible()) ShowWindow(true);
    }
    Close();
    return true;
}

void LMainWindow::Close() {
    if (!LApplication::IsOkToQuit()) return;
    // Each pass closes one modal window and posts kCmdQuitAfterModal, whose table row calls Close
    // again. Nested modals therefore close one per round until none is left and the teardown below
    // runs.
    if (CloseTopModalWindow()) {
        // Once the modal window has gone, the close comes back.
        PostCommand(kCmdQuitAfterModal);
        return;
    }
    // Teardown order: queued events are handled while the window still exists, then the XPC
    // clients and the window go, then the event loop is marked finished, and only then is
    // termination posted.
    LEventQueueProcessEvents();
    LXPCClientManager::DestroyAll();
    MainWindowDestroy();
    LApplication::SetApplicationEventLoopFinished();
    // The run ends with the main window, also while panels or tips of the
    // application still exist (hidden); after the work already posted, which
    // lets the platform window go.
    if (pAppDelegate != nullptr) zephon::runloop::PostToMainThread([] { LNativeApplication::Shared().terminate(); });
}

// Releases the window's parts roughly in reverse of start-up: dialogs and the info bar, then the
// size settings, the key handling and the menu bar, then the shared window state, the pipe
// listener, the notification manager and, last, the hang detector.
void LMainWindow::MainWindowDestroy() {
    LMainWindowServices& services = LGetMainWindowServices();
    if (aboutBox.IsWindowValid()) aboutBox.CloseOk();
    services.pushNotificationClientDestroy();
    infoBar.Destroy();
    HideWindow();
    ResizableDestroy(*this, "MainWindow");
    DestroyKeyHandler();
    RemoveKeyMonitor();
    // The menu bar lives in this window: it goes first.
    if (LMainMenu::GetLMainMenu().GetParentWindow() == this) LMainMenu::Reset();
    DestroyCommon();
    // On a system quit both session-ending flags are set first, so the EvMainWindowUtilBaseDestroy
    // call below skips the close-program sequence.
    if (bSystemQuit) EvMainWindowUtilBaseSessionEnding();
    EvMainWindowUtilBaseDestroy(nullptr);
    // On a system quit before the first exit has been recorded, launch at login is registered when
    // it is not registered yet. The setting is stored only if the hook reports success, and the
    // default hook returns false.
    if (bSystemQuit && !LUserSettingGetBool("Settings", "Thanks", false) && !services.isLaunchAtLoginUser() &&
        services.launchAtLoginUser()) {
        LUserSettingSetBool("Settings", "MacLaunchAtLogin", true);
    }
    // The pipe stops before the notification manager is released; the hang detector goes last.
    pipeListener.Stop();
    userNotificationManager.reset();
    services.hangDetectorDestroy();
}

// Every event returns 0 except a quit that the user or a modal window refuses.
int LMainWindow::EvAppleEvent(const zephon::ui::AppleEvent& event) {
    switch (event.eventId) {
        case zephon::ui::kOpenApplication:
        case zephon::ui::kReopenApplication:
            // A reopen shows the window only when it is meant to be shown at start-up or is
            // minimized.
            if (IsMainWindowShownAtStartup() || IsWindowMinimized()) CmOpen();
            if (!event.hasPropertyData) return 0;
            // Property data is kept as pending run arguments only when it is non-empty. Empty data
            // leaves any earlier pending arguments in place.
            if (!event.propertyData.empty()) {
                strPendingRunArguments = event.propertyData;
                bPendingRunArguments = true;
            }
            return 0;
        case zephon::ui::kOpenDocuments:
            // Only one batch of documents is held at a time: a second event that arrives while one
            // is pending is dropped and still answered 0.
            if (bPendingOpenDocuments) return 0;
            if (!event.hasDirectObject) return 0;
            pendingDocuments = event.directObject;
            bPendingOpenDocuments = true;
            // Once layout is possible the list loads at once; before that it stays pending.
            if (IsReadyToCallLayoutControls()) CmFileLoadAEList();
            return 0;
        case zephon::ui::kQuitApplication:
            // bSystemQuit must be set before CmExit, because Close and MainWindowDestroy read it
            // during the exit. A refused exit clears the flag again and reports the cancel as
            // -128.
            bSystemQuit = IsSystemQuitReason(event.quitReason);
            CmOpen();
            if (!CmExit()) {
                bSystemQuit = false;
                return -128;
            }
            return 0;
        default:
            return 0;
    }
}

void LMainWindow::SetCaptionDefault() { SetCaptionDefaultDocument("", false); }

// Null or empty gives only the program name with its fixed suffix. For "/Users/a/song.wav" the
// text after the last '/' is added, giving that caption followed by " - song.wav". A path without
// '/' is used whole.
std::string LMainWindow::DefaultCaption(const char* document) {
    std::string caption = std::string(kDisplayName) + " by Trelm Software";
    if (document != nullptr && document[0] != 0) {
        const char* slash = std::strrchr(document, '/');
        caption += " - ";
        caption += slash != nullptr ? slash + 1 : document;
    }
    return caption;
}

// The bool argument is ignored.
void LMainWindow::SetCaptionDefaultDocument(const char* document, bool) { SetCaption(DefaultCaption(document).c_str()); }

// The info bar takes its strip first and shrinks x, y, width and height through the references;
// the four-argument overload, which derived windows can override, lays out what remains.
void LMainWindow::LayoutControls(int width, int height) {
    int x = 0, y = 0;
    LayoutBase(x, y, width, height);
    LayoutControls(x, y, width, height);
}

void LMainWindow::LayoutBase(int& x, int& y, int& width, int& height) { infoBar.Layout(x, y, width, height); }

void LMainWindow::LayoutControls(int x, int y, int width, int height) { LDialog::LayoutControls(x, y, width, height); }

// Without a window handle nothing is stored. After the base class writes Height, the info bar's
// adjustment is subtracted again, so a stored 600 with a 40 adjustment becomes 560 and the
// restored window excludes the bar.
void LMainWindow::WindowSizeSettingsStore(const char* section) {
    if (hWindow == nullptr) return;
    LMacKeyDialog<LDialog>::WindowSizeSettingsStore(section);
    const int adjustment = infoBar.GetWindowHeightAjustment();
    if (adjustment != 0)
        LUserSettingSetInt(section, "Height", LUserSettingGetInt(section, "Height", 0) - adjustment);
}

// nullptr texts with -1 commands mark absent buttons; these overloads never fill the third button
// slot.
void LMainWindow::InfoBarShow(const char* text, int closeCommand, int kind) {
    infoBar.Show(text, nullptr, -1, nullptr, -1, nullptr, -1, closeCommand, kind);
}

void LMainWindow::InfoBarShow(const char* text, const char* buttonText, int buttonCommand, int closeCommand,
                              int kind) {
    infoBar.Show(text, buttonText, buttonCommand, nullptr, -1, nullptr, -1, closeCommand, kind);
}

void LMainWindow::InfoBarShow(const char* text, const char* button1Text, int button1Command,
                              const char* button2Text, int button2Command, int closeCommand, int kind) {
    infoBar.Show(text, button1Text, button1Command, button2Text, button2Command, nullptr, -1, closeCommand, kind);
}

bool LMainWindow::DiskSpaceCheckFree(const char* path) {
    return DiskSpaceCheckFreeMB(path, LFile::GetDriveFreeSpaceMB64(path));
}

// When space is short, shows the check's text in the info bar with kind 0 and close command -1,
// and returns false.
bool LMainWindow::DiskSpaceCheckFreeMB(const char* path, uint64_t freeMB) {
    const LDiskSpaceCheck check = LDiskSpaceCheckFreeMB(path, freeMB);
    if (check.enough) return true;
    // A note with no button: the user frees the space in the file manager.
    InfoBarShow(check.text.c_str(), -1, 0);
    return false;
}
