#pragma once
// MainDialog: the application's main window. This stand-in has an empty menu
// table and no content: the main window base's own menus, caption, info bar
// and closing work around it.

#include <memory>

#include "mac/mainwindow/main_window.h"

class MainDialog : public LMainWindow {
public:
    MainDialog() = default;
    ~MainDialog() override = default;

    static std::unique_ptr<LMainWindow> Create() { return std::make_unique<MainDialog>(); }

    void InitDialog() override;
    void CmSettings() override {}
    void EvRunArguments(const char* const*, int) override {}
    void EvLoadFile(const char*) override {}
    void EvNotifyIconContextMenu() override {}
};
