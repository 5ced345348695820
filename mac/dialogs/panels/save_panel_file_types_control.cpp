/*
 * Puts a pop-up of the filter's groups on a file chooser, and on each choice sets the chooser's
 * allowed extensions to that group's. The control keeps the arrays by pointer, so they must
 * outlive it.
 */
#include "mac/dialogs/panels/save_panel_file_types_control.h"

#include <algorithm>

#include "mac/dialogs/panels/parse_file_types.h"
#include "platform/ui/dialogs/file_chooser.h"

std::unique_ptr<LSavePanelFileTypesControl> LSavePanelFileTypesControl::initWithSavePanel(
    zephon::ui::FileChooser* panel, const std::vector<std::string>* groups, const std::vector<std::string>* types,
    const std::vector<int>* indices, int defaultGroup, float maxGroupNameWidth, bool isSavePanel) {
    if (panel == nullptr || groups == nullptr || types == nullptr || indices == nullptr || groups->empty() ||
        types->empty() || indices->empty())
        return nullptr;
    std::unique_ptr<LSavePanelFileTypesControl> control(new LSavePanelFileTypesControl());
    control->pPanel = panel;
    control->pGroups = groups;
    control->pTypes = types;
    control->pIndices = indices;
    control->iDefaultGroup = defaultGroup;
    control->fWidestGroupName = maxGroupNameWidth;
    control->bSavePanel = isSavePanel;
    // Every extension is allowed first; handleSelection below narrows this to the starting group.
    panel->SetAllowedExtensions(*types);
    // A default below 1 or past the last group starts on group 1: default 0 gives 1, and so does
    // default 5 with 3 groups.
    control->iSelectedGroup = std::max(defaultGroup, 1);
    if (size_t(control->iSelectedGroup) > groups->size()) control->iSelectedGroup = 1;
    LSavePanelFileTypesControl* self = control.get();
    panel->SetGroupPopUp(isSavePanel ? "Format:" : "Enable:", *groups, control->iSelectedGroup - 1,
                         [self](int index) { self->handleSelection(index); });
    // The starting group's extensions are applied at once, as a choice in the pop-up would apply
    // them.
    control->handleSelection(control->iSelectedGroup - 1);
    return control;
}

void LSavePanelFileTypesControl::handleSelection(int index) {
    // The pop-up counts from 0, groups from 1.
    iSelectedGroup = index + 1;
    // A group of every file allows every file: an empty list.
    pPanel->SetAllowedExtensions(LFileTypesOfGroup(*pTypes, *pIndices, iSelectedGroup));
}
