#pragma once
// The save panel's delegate: every chosen path is accepted. The chooser's run
// ends on the confirmation itself, so nothing has to end it early.

class LSavePanelDelegate {
public:
    bool panelValidateURL(const char* path) const { return path != nullptr; }
};
