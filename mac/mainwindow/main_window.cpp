// The main window as a whole and its start-up.
#include "mac/mainwindow/main_window.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "library/foundation/string_list.h"
#include "library/system/cf/associated_data.h"
#include "library/system/info/os_version.h"
#include "library/system/info/screen_geometry.h"
#include "library/system/process/command_line_arguments.h"
#include "library/system/settings/user_settings.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/mainwindow/main_window_services.h"
#include "mac/shell/application.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_window.h"
#include "mac/shell/user_notification_manager.h"
#include "platform/ui/event_monitor.h"

namespace {

constexpr const char* kSettings = "Settings";
// The window's collection behaviours: move to the active space, managed.
constexpr unsigned long kMoveToActiveSpace = 2;
constexpr unsigned long kManaged = 4;
// Titled, closable, miniaturisable, resizable.
constexpr unsigned long kMainWindowStyle = 15;

bool ArgumentIs(int index, const char* word) {
    // An index past the end counts as no match.
    if (index >= LGetCommandLineArgumentCount()) return false;
    const char* argument = LGetCommandLineArgument(index);
    return argument != nullptr && std::strcmp(argument, word) == 0;
}

}  // namespace

LMainWindow::LMainWindow() {
    imageFacebook.LoadFromResource(327);
    imageTwitter.LoadFromResource(328);
    pInstance = this;
    LSetMainWindowLink(this);
}

LMainWindow::~LMainWindow() {
    pInstance = nullptr;
    // Clears the link only if it still points here, so a newer window's link is kept.
    if (LGetMainWindowLink() == this) LSetMainWindowLink(nullptr);
    // Removed here so the monitor's callback, which captures this, cannot run after destruction.
    RemoveKeyMonitor();
}

bool LMainWindow::MainWindowInit() {
    // The common set-up runs only when the application may go on.
    if (!InitApplication()) return false;
    MainWindowInitCommon();
    return true;
}

bool LMainWindow::IsApplicationInstanceAlreadyRunning() { return ::IsApplicationInstanceAlreadyRunning(); }

bool LMainWindow::InitApplication() {
    // Fails for a second instance, an OS below 10.9 (10.8 fails at the minor check), a refused OS
    // check, or a survey that asks to quit. The pipe listener starts before the version check.
    if (IsApplicationInstanceAlreadyRunning()) return false;
    if (ArgumentIs(1, "-scheduled_launch")) LApplication::SetLaunchedFromScheduler();
    pipeListener.Start(kMainWindowPipeName, false);
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    if (major < 10 || (major == 10 && minor < 9)) {
        char text[260];
        std::snprintf(text, sizeof text, "%s requires OS X version %d.%d or later.", kDisplayName, 10, 9);
        LAlertWithButtonText::DisplayOkError(GetWindowHandle(), text, "Unsupported macOS version", "Quit");
        return false;
    }
    LMainWindowServices& services = LGetMainWindowServices();
    if (!services.aboutCheckOSVersion(LUserSettingGetBool(kSettings, "OSCheckRequired", false))) return false;
    // Deleted only after the check passes, so a failed check asks again at the next launch.
    LUserSettingDeleteItem(kSettings, "OSCheckRequired");
    LApplication::ShowApplication();
    return !services.runApplicationSurveyThenQuit();
}

void LMainWindow::MainWindowInitCommon() {
    LMainWindowServices& services = LGetMainWindowServices();
    bDarkTheme = true;
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(1, monitor);
    CreateCocoaWindow(monitor.GetWidth(), monitor.GetHeight(), kMainWindowStyle, false, nullptr);
    SetModeless();
    if (LNativeWindow* platform = GetPlatformWindow()) {
        platform->setCollectionBehavior(platform->collectionBehavior() | kMoveToActiveSpace);
        // Both behaviours are added to the ones the window already has.
        platform->setCollectionBehavior(platform->collectionBehavior() | kManaged);
    }
    SetThisProperty(this);
    SetCaptionDefault();
    AddApplicationMenuItems();
    infoBar.Init();
    services.pushNotificationClientInit(*this);
    services.hangDetectorInit(nullptr);
    PostCommand(kCmdMainWindowPostInit);
    if (GetWindowHandle() != nullptr) LAssociatedData::SetData(1, GetWindowHandle(), &kHandleMouseEventsDirectly);
    ResizableInitCharUnits(*this, "MainWindow", 134, 45, 115, 30);
    InitDialog();
    SetSuccessfulFirstRun();
    EnableControls();
    InitKeyHandler(*this);
    InstallKeyMonitor();
    EnableWindow();
    bReadyToCallLayoutControls = true;
    RelayoutControls();
    if (IsMainWindowShownAtStartup()) ShowWindow(true);
    userNotificationManager = std::make_unique<LUserNotificationManager>(this);

    // With Thanks set, the login-item clean-up is skipped.
    if (LUserSettingGetBool(kSettings, "Thanks", false)) return;
    if (LUserSettingGetBool(kSettings, "MacLaunchAtLogin", false)) {
        if (services.isLaunchAtLoginUser()) {
            FirstExitAfterInstallCheck();
            services.launchAtLoginUserRemove();
        }
        // Cleared whether or not the item was found, so the clean-up runs only once.
        LUserSettingSetBool(kSettings, "MacLaunchAtLogin", false);
    }
    // The later thanks page after a first run waits for a default browser of
    // the maker's platform, which this desktop never has.
}

bool LMainWindow::IsMainWindowShownAtStartup() {
    return LUserSettingGetBool(kSettings, "MainWindowShownAtStartup", true);
}

void LMainWindow::SetSuccessfulFirstRun() {
    LSettingSetBool(kSettings, "FirstRun", true);
    LUserSettingSetBool(kSettings, "FirstRun", true);
}

void LMainWindow::InstallKeyMonitor() {
    // Keeps at most one monitor installed.
    RemoveKeyMonitor();
    iKeyMonitor = zephon::ui::AddEventMonitor([this](const zephon::ui::Event& event) {
        if (event.type != zephon::ui::EventType::kKeyDown && event.type != zephon::ui::EventType::kKeyUp)
            return false;
        LNativeApplication& application = LNativeApplication::Shared();
        if (application.modalWindow() != nullptr) return false;
        // Typing goes to a text control unless Command, Option or Control is held.
        constexpr unsigned kCommandKeys = zephon::ui::kModControl | zephon::ui::kModAlt | zephon::ui::kModSuper;
        LNativeWindow* key = application.keyWindow();
        LNativeView* responder = key != nullptr ? key->firstResponder() : nullptr;
        const bool typing = responder != nullptr && (responder->isTextField() || responder->isTextControl() ||
                                                     responder->isTextInput() || responder->isEditView());
        // Command-A in a text field goes to the key handler, while a plain "a" stays in the field.
        // Returning false passes the event on.
        if (typing && (event.modifiers & kCommandKeys) == 0) return false;
        if (!IsWindowValid()) return false;
        return event.type == zephon::ui::EventType::kKeyDown ? LKeyHandler::EvKeyDown(event)
                                                              : LKeyHandler::EvKeyUp(event);
    });
}

void LMainWindow::RemoveKeyMonitor() {
    if (iKeyMonitor == 0) return;
    zephon::ui::RemoveEventMonitor(iKeyMonitor);
    iKeyMonitor = 0;
}

void LMainWindow::MainWindowPostInit() {
    // Documents that arrived before start-up finished are loaded first.
    if (bPendingOpenDocuments) CmFileLoadAEList();
    if (!bPendingRunArguments || strPendingRunArguments.empty()) {
        auto record = std::make_unique<CopyData>();
        // Zeroed so that any slot left unfilled stays empty.
        std::memset(record.get(), 0, sizeof(CopyData));
        const int count = LGetCommandLineArgumentCount();
        std::vector<char*> arguments;
        // At most kCopyDataMaxArguments arguments are taken.
        for (int i = 0; i < count && i < kCopyDataMaxArguments; ++i) arguments.push_back(LGetCommandLineArgument(i));
        CopyDataFill(*record, int(arguments.size()), arguments.data());
        MainWindowReceivedArguments(*record);
    } else {
        // The text is moved out and the member cleared, so the member is left empty.
        const std::string text = std::move(strPendingRunArguments);
        strPendingRunArguments.clear();
        EvRunArguments(text.c_str());
    }
    // Sent on every path, after the arguments are handled.
    SendCommand(kCmdReady);
}

void LMainWindow::CmFileLoadAEList() {
    // Moved out first, so documents queued while loading go to a fresh list and are not looped
    // over here.
    const std::vector<std::string> items = std::move(pendingDocuments);
    pendingDocuments.clear();
    bPendingOpenDocuments = false;
    for (const std::string& item : items) {
        char path[260];
        // Paths are cut at 259 characters.
        std::snprintf(path, sizeof path, "%s", zephon::ui::UrlPath(item).c_str());
        EvLoadFile(path);
    }
}

void LMainWindow::EvRunArguments(const char* text) {
    LStringListTemplate<char> list;
    LCommandLineArgumentsToList(text != nullptr ? text : "", list);
    std::vector<std::string> copies;
    // Empty arguments are dropped.
    for (size_t i = 0; i < list.GetItemCount(); ++i) {
        if (list.GetItem(i)[0] != 0) copies.emplace_back(list.GetItem(i));
    }
    // The flag is cleared even when no arguments are left.
    bPendingRunArguments = false;
    if (copies.empty()) return;
    std::vector<const char*> arguments;
    // The pointers stay valid while copies is alive.
    for (const std::string& copy : copies) arguments.push_back(copy.c_str());
    EvRunArguments(arguments.data(), int(arguments.size()));
}

void LMainWindow::MainWindowReceivedArguments(const CopyData& data) {
    // Read from a copy made safe: whatever the count, at most 128 slots, each
    // ended.
    auto record = std::make_unique<CopyData>(data);
    CopyDataMakeSafe(*record);
    const int count = record->count;
    // The program name alone also reaches EvRunArguments below.
    if (count == 1) CmOpen();
    if (count == 2 && std::strcmp(record->arguments[1], "-surveysched") == 0) {
        LMainWindowServices& services = LGetMainWindowServices();
        // Without a window that can show a modal, the survey is cancelled and scheduled again.
        if (GetWindowHandle() != nullptr && LApplication::IsModalWindowAvailable(GetWindowHandle())) {
            services.applicationLikeSurvey();
        } else {
            services.applicationLikeSurveyCancel();
            services.applicationLikeSurveyScheduleInternal(false, 120);
        }
        return;
    }
    std::vector<const char*> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(record->arguments[i]);
    EvRunArguments(arguments.data(), count);
}
