#pragma once
// The group pop-up of the open and save panels: "Format:" (save) or
// "Enable:" (open) and the groups of the filter; choosing a group sets the
// file types the panel allows.

#include <memory>
#include <string>
#include <vector>

namespace zephon::ui {
class FileChooser;
}

class LSavePanelFileTypesControl {
public:
    // Null when any of the arrays is empty.
    static std::unique_ptr<LSavePanelFileTypesControl> initWithSavePanel(
        zephon::ui::FileChooser* panel, const std::vector<std::string>* groups, const std::vector<std::string>* types,
        const std::vector<int>* indices, int defaultGroup, float maxGroupNameWidth, bool isSavePanel);

    int getSelectedGroup() const { return iSelectedGroup; }
    // The pop-up's choice (0-based) became the selected group.
    void handleSelection(int index);

private:
    LSavePanelFileTypesControl() = default;

    zephon::ui::FileChooser* pPanel = nullptr;
    const std::vector<std::string>* pGroups = nullptr;
    const std::vector<std::string>* pTypes = nullptr;
    const std::vector<int>* pIndices = nullptr;
    int iSelectedGroup = 1;
    int iDefaultGroup = 0;
    float fWidestGroupName = 0;
    bool bSavePanel = false;
};
