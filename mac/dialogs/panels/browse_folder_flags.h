#pragma once
// The options of the folder panel.

class LBrowseFolderFlags {
public:
    bool IsNewFolderButton() const { return bNewFolderButton; }
    void SetNewFolderButton(bool on) { bNewFolderButton = on; }

private:
    bool bNewFolderButton = true;
};
