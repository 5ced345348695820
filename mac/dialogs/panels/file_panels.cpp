/*
 * Opens the platform file chooser to pick a folder, a file to open, or a save path. Each run is
 * modal with the main menu disabled, and the chosen path is copied into a caller buffer of
 * kLPathSize. The filter string is parsed by LParseFileTypes, and a type popup is added only when
 * both groups and types come out non-empty. The save path loops: after the panel, the delegate
 * validates the path, then LSavePanelExtensionQuestion decides whether to warn of a missing or
 * different extension, and repeating builds a fresh panel. LSavePanelProposedName and
 * LBrowseFolderStart give the first name and folder.
 */
#include "mac/dialogs/panels/file_panels.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "mac/dialogs/alert_with_button_text.h"
#include "mac/dialogs/panels/browse_folder_flags.h"
#include "mac/dialogs/panels/parse_file_types.h"
#include "mac/dialogs/panels/save_panel_delegate.h"
#include "mac/dialogs/panels/save_panel_file_types_control.h"
#include "mac/shell/native_application.h"
#include "mac/shell/native_view.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"
#include "platform/ui/dialogs/file_chooser.h"
#include "platform/ui/window.h"

namespace {

// A null, empty or nonexistent path all count as absent.
bool FolderExists(const char* path) { return path != nullptr && *path != 0 && LFile::TestFolderExists(path); }

// The parent's toplevel, shown first when it is disabled or hidden.
void* ParentToplevel(LNativeView* parent) {
    LNativeWindow* window = parent != nullptr ? parent->window() : nullptr;
    if (window == nullptr) return nullptr;
    // A window that is not real is replaced by its real parent before being reshown.
    LWindow* owner = LCocoaWindow::GetThisProperty(parent);
    if (owner != nullptr && !owner->IsRealWindow() && owner->GetRealParent() != nullptr)
        owner = static_cast<LWindow*>(owner->GetRealParent());
    if (owner != nullptr && (!owner->IsWindowEnabled() || !owner->IsWindowVisible())) owner->ShowWindow(true);
    return window->platform().native();
}

// The menu bar is off for the whole modal run. The panel runs as the
// parent's child, in front with the focus; the folder panel also asks for
// the application to be activated.
bool RunModal(zephon::ui::FileChooser& panel, bool activate) {
    LNativeMainMenu* menu = LNativeApplication::Shared().mainMenu();
    if (menu != nullptr) menu->DisableMenus();
    // The menus are enabled again whatever the panel's result.
    const bool chosen = panel.Run(activate);
    if (menu != nullptr) menu->EnableMenus();
    return chosen;
}

// The out buffer must hold kLPathSize characters.
void CopyPath(char* out, const std::string& path) { tstrlcpy(out, path.c_str(), kLPathSize); }

}  // namespace

// Example: a null path with extension "txt" or ".txt" gives "Untitled.txt"; an empty extension
// leaves the bare name.
std::string LSavePanelProposedName(const char* path, const char* defaultExtension) {
    char name[kLPathSize] = {};
    if (path != nullptr && *path != 0) LFile::GetFileNameFromPath(name, path);
    std::string proposed = *name != 0 ? name : "Untitled";
    if (defaultExtension != nullptr && *defaultExtension != 0) {
        if (*defaultExtension != '.') proposed += '.';
        proposed += defaultExtension;
    }
    return proposed;
}

// The extension read from the path carries its dot, so the dot is skipped when the default has
// none. Example: default "txt" with "a.TXT" compares "TXT" case-blind and gives kNone. "a.md" with
// at most one filter extension gives kDifferent, with ".md" stored in chosenExtension. With
// several filter extensions a differing one passes. A missing extension always gives kMissing.
LSaveExtensionQuestion LSavePanelExtensionQuestion(const char* chosenPath, const char* defaultExtension,
                                                   size_t filterExtensionCount, std::string& chosenExtension) {
    chosenExtension.clear();
    if (defaultExtension == nullptr || *defaultExtension == 0) return LSaveExtensionQuestion::kNone;
    char extension[kLPathSize] = {};
    LFile::GetFileExtensionFromPath(extension, chosenPath != nullptr ? chosenPath : "");
    chosenExtension = extension;
    if (*extension == 0) return LSaveExtensionQuestion::kMissing;
    const char* chosen = *defaultExtension == '.' ? extension : extension + 1;
    if (filterExtensionCount <= 1 && strcasecmp(chosen, defaultExtension) != 0) return LSaveExtensionQuestion::kDifferent;
    return LSaveExtensionQuestion::kNone;
}

// Precedence: the start folder, then the path, then the user's Documents folder.
std::string LBrowseFolderStart(const char* startFolder, const char* path) {
    if (FolderExists(startFolder)) return startFolder;
    if (FolderExists(path)) return path;
    char documents[kLPathSize] = {};
    LFile::GetUserDocumentsFolder(documents);
    return documents;
}

bool LFile::BrowseFolder(LNativeView* parent, char* path, const char* title, const LBrowseFolderFlags& flags,
                         const char* prompt, const char* startFolder) {
    zephon::ui::FileChooser panel(zephon::ui::FileChooserMode::kFolder, title != nullptr ? title : "",
                                  ParentToplevel(parent));
    panel.SetCreateFolders(flags.IsNewFolderButton());
    panel.SetAcceptLabel(prompt != nullptr ? prompt : "Choose");
    panel.SetCurrentFolder(LBrowseFolderStart(startFolder, path));
    // Only the folder panel asks for the application to be activated.
    if (!RunModal(panel, true)) return false;
    CopyPath(path, panel.Path());
    return true;
}

bool LFile::BrowseFolder(LNativeView* parent, char* path, const char* title, const char* prompt,
                         const char* startFolder) {
    return BrowseFolder(parent, path, title, LBrowseFolderFlags(), prompt, startFolder);
}

bool LFile::BrowseReadFilePath(LNativeView* parent, char* path, const char* title, char* folder, const char* filter,
                               const char* defaultExtension, const char* prompt, int* group, const char*) {
    zephon::ui::FileChooser panel(zephon::ui::FileChooserMode::kOpen, title != nullptr ? title : "",
                                  ParentToplevel(parent));
    if (prompt != nullptr) panel.SetAcceptLabel(prompt);
    if (FolderExists(folder)) panel.SetCurrentFolder(folder);
    std::vector<std::string> types, groups;
    std::vector<int> indices;
    // group is read as the starting type group and written back with the one selected.
    int defaultGroup = group != nullptr ? *group : 0;
    float widest = 0;
    LParseFileTypes(&types, &indices, &groups, defaultExtension, defaultGroup, widest, filter);
    std::unique_ptr<LSavePanelFileTypesControl> popUp;
    if (!groups.empty() && !types.empty())
        popUp = LSavePanelFileTypesControl::initWithSavePanel(&panel, &groups, &types, &indices, defaultGroup, widest,
                                                              false);
    if (!RunModal(panel, false)) return false;
    CopyPath(path, panel.Path());
    // The folder is taken from the chosen path unless both arguments are the same buffer.
    if (folder != path) GetFolderFromPath(folder, path);
    if (popUp != nullptr && group != nullptr) *group = popUp->getSelectedGroup();
    return true;
}

bool LFile::BrowseSaveFilePathOverwrite(LNativeView* parent, char* path, const char* title, char* folder,
                                        const char* filter, const char* defaultExtension, int& group) {
    // Each pass builds a fresh panel; path is untouched until success, so a repeat proposes the
    // same name and folder again.
    for (;;) {
        zephon::ui::FileChooser panel(zephon::ui::FileChooserMode::kSave, title != nullptr ? title : "",
                                      ParentToplevel(parent));
        // A proposed path's folder overwrites the caller's folder when it yields one.
        if (path != nullptr && *path != 0) {
            char proposedFolder[kLPathSize] = {};
            GetFolderFromPath(proposedFolder, path);
            if (*proposedFolder != 0) tstrlcpy(folder, proposedFolder, kLPathSize);
        }
        if (FolderExists(folder)) panel.SetCurrentFolder(folder);
        std::vector<std::string> types, groups;
        std::vector<int> indices;
        int defaultGroup = 0;
        float widest = 0;
        LParseFileTypes(&types, &indices, &groups, defaultExtension, defaultGroup, widest, filter);
        std::unique_ptr<LSavePanelFileTypesControl> popUp;
        if (!groups.empty() && !types.empty())
            popUp = LSavePanelFileTypesControl::initWithSavePanel(&panel, &groups, &types, &indices, defaultGroup,
                                                                  widest, true);
        panel.SetCurrentName(LSavePanelProposedName(path, defaultExtension));
        const LSavePanelDelegate delegate;
        // The delegate's check runs only when the panel returned a choice.
        const bool chosen = RunModal(panel, false) && delegate.panelValidateURL(panel.Path().c_str());
        // group is written even when the user cancelled, and is 0 without a type popup.
        group = popUp != nullptr ? popUp->getSelectedGroup() : 0;
        if (!chosen) return false;
        char chosenPath[kLPathSize] = {};
        CopyPath(chosenPath, panel.Path());

        std::string extension;
        // 3 lets the save go ahead, and kNone keeps it; an answer of 1 repeats the panel, and any
        // other value cancels.
        int answer = 3;
        switch (LSavePanelExtensionQuestion(chosenPath, defaultExtension, types.size(), extension)) {
            case LSaveExtensionQuestion::kNone: break;
            case LSaveExtensionQuestion::kMissing:
                answer = LAlertWithButtonText::DisplayYesNoCancel(
                    parent,
                    "You provided a file without an extension. Would you like to repeat the selection so you could "
                    "add one?",
                    "Selection Has No File Extension", "Repeat Selection", "Proceed Without An Extension", "Cancel");
                break;
            case LSaveExtensionQuestion::kDifferent: {
                // snprintf cuts the message to kLPathSize characters when the extensions are long.
                char text[kLPathSize];
                snprintf(text, sizeof(text),
                         "You provided a file with \"%s\" extension while the default is \"%s\". Would you like to "
                         "repeat the selection?",
                         extension.c_str(), defaultExtension);
                char use[kLPathSize];
                snprintf(use, sizeof(use), "Use %s", extension.c_str());
                answer = LAlertWithButtonText::DisplayYesNoCancel(parent, text, "Selection Has Different File Extension",
                                                                  "Repeat Selection", use, "Cancel");
                break;
            }
        }
        if (answer == 1) continue;  // the whole panel again, with the first proposal
        if (answer != 3) return false;
        // Path and folder are overwritten only when the save goes ahead.
        tstrlcpy(path, chosenPath, kLPathSize);
        GetFolderFromPath(folder, path);
        return true;
    }
}

bool LFile::BrowseSaveFilePath(LNativeView* parent, char* path, const char* title, char* folder, const char* filter,
                               const char* defaultExtension) {
    // The selected group is written here and then discarded.
    int group = -1;
    return BrowseSaveFilePathOverwrite(parent, path, title, folder, filter, defaultExtension, group);
}

bool LFile::BrowseSaveFilePathOverwrite(LNativeView* parent, char* path, const char* title, char* folder,
                                        const char* filter, const char* defaultExtension) {
    int group = -1;
    return BrowseSaveFilePathOverwrite(parent, path, title, folder, filter, defaultExtension, group);
}
