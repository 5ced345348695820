#pragma once
// LMainWindow: the abstract base of the application's one main window. Its
// start-up decides whether this process runs at all (another instance, the
// operating-system checks, the survey), creates the platform window at the
// size of the first monitor, builds the application menu, the info bar and
// the key monitor, restores the stored size, and hands the command line or
// the documents of an open-documents event to the derived window once
// everything is ready. After start-up it answers the application commands,
// keeps the caption and layout, receives the application events and closes
// the program in order. The derived window supplies the pure operations.
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "library/system/threads/copy_data.h"
#include "mac/dialogs/about/about_box.h"
#include "mac/dialogs/mac_key_dialog.h"
#include "mac/dialogs/resizable.h"
#include "mac/mainwindow/info_bar.h"
#include "mac/mainwindow/main_window_util_base.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/main_window_link.h"
#include "mac/shell/main_window_pipe.h"
#include "mac/toolbars/tabbed/tabbed_tool_bar.h"
#include "platform/ui/apple_event.h"

class LUserNotificationManager;
struct LMenuItem;

// The main window's own commands.
constexpr int kCmdMainWindowPostInit = 3332;
constexpr int kCmdQuitAfterModal = 0x51744E63;  // 'QtNc'
constexpr int kCmdQuit = 0x71756974;            // 'quit'
constexpr int kCmdAbout = 0x61626F75;           // 'abou'
constexpr int kCmdPreferences = 0x70726566;     // 'pref'

class LMainWindow : public LMacKeyDialog<LDialog>,
                    public LTabbedToolBar,
                    public LResizable,
                    public LMainWindowUtilBase,
                    public LMainWindowLink {
public:
    LMainWindow();
    ~LMainWindow() override;

    static LMainWindow* GetInstance() { return pInstance; }

    // --- Overrides of the window classes ---------------------------------
    void EvWindowReady() override {}
    void Close() override;
    using LDialog::Close;
    void Command(int id, int notify) override;
    void CmHelp() override { DisplayHelpContents(); }
    void WindowSizeSettingsStore(const char* section) override;
    void EnableMenuItem(int id, bool enable) override;
    void EnableMenuItemList(const int* ids, bool enable) override;
    void EnableMenuItemRange(int first, int last, bool enable) override;
    void CheckMenuItem(int id, bool check) override;
    void CheckMenuRadioItem(int first, int last, int id) override;
    void SetMenuItemText(int id, const char* text) override;
    void SetMenuItemText(int id, const char* text, unsigned flags) override;
    void SetMenuItemText(int id, const char* text, const LKeyToCommandMap* keys, unsigned long keyCount) override;
    void RemoveMenuItem(int id) override;
    void InsertMenuItem(int beforeId, int id, const char* text, unsigned flags) override;
    void InsertMenuItemSeparator(int beforeId) override;
    void InsertMenuItemSeparator(int beforeId, int) override;
    void LayoutControls(int x, int y, int width, int height) override;

    // --- New operations of the main window --------------------------------
    virtual void CmSettings() = 0;
    // A command line, the program's path first.
    virtual void EvRunArguments(const char* const* arguments, int count) = 0;
    virtual void EvLoadFile(const char* path) = 0;
    virtual void EvClipboardChanged() {}
    virtual void EvNotifyIconContextMenu() = 0;
    void EvNotifyBubbleLeftClicked() override {}
    void EvNotifyBubbleClosed() override {}
    virtual bool IsMenuItemEnabled(int id);
    virtual void CheckMenuItem(int first, int last, int check);
    virtual void SetMenuItemToolTipText(int id, const char* text);
    virtual void InsertMenuItemAfter(int afterId, int id, const char* text, unsigned flags);
    void LayoutControls(int width, int height) override;
    virtual void EnableMainMenu() {}

    // --- Start-up ----------------------------------------------------------
    // False ends the application.
    bool MainWindowInit();
    bool InitApplication();
    bool IsApplicationInstanceAlreadyRunning();
    void MainWindowInitCommon();
    void MainWindowPostInit();
    void CmFileLoadAEList();
    // A command line as one text, split into its arguments.
    void EvRunArguments(const char* text);
    void MainWindowReceivedArguments(const CopyData& data) override;
    bool IsMainWindowValid() const override { return IsWindowValid(); }
    static bool IsMainWindowShownAtStartup();
    void SetSuccessfulFirstRun();
    using LResizable::RelayoutControls;

    // --- Commands, caption, layout and closing ------------------------------
    void CmOpen();
    bool CmExit();
    bool CloseTopModalWindow();
    LNativeView* AreOtherModalsOpen() const;
    void MainWindowDestroy();
    void CmMaximize();
    void CmMinimize();
    void CmCheckForVersionUpdates();
    // The about box over this window.
    void OpenAboutBox();
    LTabbedToolBar& GetTabbedToolBar() override { return *this; }
    // An event of another program; its error code (0 when fine, -128 when
    // the user cancelled a quit).
    int EvAppleEvent(const zephon::ui::AppleEvent& event);
    void SetCaptionDefault();
    void SetCaptionDefaultDocument(const char* document, bool);
    // The program's name, and the document's file name when there is one.
    static std::string DefaultCaption(const char* document);
    void LayoutBase(int& x, int& y, int& width, int& height);
    void SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys, size_t keyCount);
    void MenuDeleteItems();
    void RemoveWindowMenu();
    void RemoveHelpMenu();
    void AddApplicationMenuItems();
    void AddStandardMenuItems();

    void InfoBarShow(const char* text, int closeCommand, int kind);
    void InfoBarShow(const char* text, const char* buttonText, int buttonCommand, int closeCommand, int kind);
    void InfoBarShow(const char* text, const char* button1Text, int button1Command, const char* button2Text,
                     int button2Command, int closeCommand, int kind);
    void InfoBarHide() { infoBar.Hide(); }
    LInfoBar<LMainWindow>& GetInfoBar() { return infoBar; }
    // True when the drive of path has room enough; else warns in the info bar.
    bool DiskSpaceCheckFree(const char* path);
    // The same for a known amount of free space.
    bool DiskSpaceCheckFreeMB(const char* path, uint64_t freeMB);

    bool IsSystemQuit() const { return bSystemQuit; }
    bool IsPendingOpenDocuments() const { return bPendingOpenDocuments; }

    // The caption's program name.
    static constexpr const char* kDisplayName = "Zephon";

private:
    static inline LMainWindow* pInstance = nullptr;

    void InstallKeyMonitor();
    void RemoveKeyMonitor();

    LInfoBar<LMainWindow> infoBar{*this};
    bool bPendingOpenDocuments = false;
    std::vector<std::string> pendingDocuments;
    bool bPendingRunArguments = false;
    std::string strPendingRunArguments;
    LMainWindowPipeListener pipeListener;
    LAboutBox aboutBox;
    LGuiJPG imageFacebook;
    LGuiJPG imageTwitter;
    int iKeyMonitor = 0;
    std::unique_ptr<LUserNotificationManager> userNotificationManager;
    bool bSystemQuit = false;
};
