#pragma once
// A tabbed toolbar without a display: a window that records what the
// toolbar asks of it, labels 7 pixels a character, and a mouse the test
// holds itself.

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mac/toolbars/tabbed/tabbed_tool_bar_private.h"

namespace toolbar_test {

// A cell of 8 by 17 pixels at scale 1.
inline const LToolBarUnits kUnits{8, 17, 1.0};

class RecordingWindow : public LTabbedToolBarWindow {
public:
    void SendCommand(int command) override { sent.push_back(command); }
    void PostCommand(int command) override { posted.push_back(command); }
    void CmHelp() override { ++helps; }
    void ShowTip(const char* text, const LKeyToCommandMap*, unsigned long keyCount) override {
        tips.push_back(text != nullptr ? text : "");
        tipKeys.push_back(int(keyCount));
    }
    void RemoveTip() override { ++tipsRemoved; }
    void ShowChevronMenu(const std::vector<LTabbedToolBarMenuEntry>& entries, LPoint at) override {
        menus.push_back(entries);
        menuAt = at;
    }
    void ShowShareBarMenu(LToolBarShareLinkBar&) override { ++shareMenus; }
    LToolBarUnits GetUnits() const override { return units; }

    LToolBarUnits units = kUnits;
    std::vector<int> sent, posted;
    int helps = 0, tipsRemoved = 0, shareMenus = 0;
    std::vector<std::string> tips;
    std::vector<int> tipKeys;
    std::vector<std::vector<LTabbedToolBarMenuEntry>> menus;
    LPoint menuAt;
};

class TestToolBar : public LTabbedToolBarPrivate {
public:
    explicit TestToolBar(int width, bool attach = true) {
        SetSizePixels(width, 90);
        SetTextMeasure([](const char* text, bool) { return 7 * int(strlen(text)); });
        if (attach) AttachWindow(&window);
    }
    bool buttonDown = false;
    bool holdsMouse = false;
    RecordingWindow window;

protected:
    bool IsLBtnDown() const override { return buttonDown; }
    void CaptureMouse() override { holdsMouse = true; }
    void ReleaseMouse() override { holdsMouse = false; }
    bool HoldsMouse() const override { return holdsMouse; }
};

// Presses closer than 2 ms to a press of tab 0 are ignored by design.
inline void LetTheRepeatGuardPass() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

}  // namespace toolbar_test
