/*
 * A test window that is its own LKeyHandler and logs each callback it receives into public
 * counters and vectors, so tests can check what reached it and in what order. Key downs are
 * recorded and then mapped through the table and tableSize a test assigns, which default to no
 * table and size zero. Commands are recorded before LWindow::Command handles them. Tests may set
 * onInit, initCommand, okAnswer and cancelAnswer before creating the window to steer InitDialog,
 * CmOk and CmCancel.
 */
#pragma once
// A window for the window tests that records what reaches it.

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "mac/shell/key_handler.h"
#include "mac/shell/native_window.h"
#include "mac/shell/window.h"

class RecordingWindow : public LWindow, public LKeyHandler {
public:
    void InitDialog() override {
        ++inits;
        if (onInit) onInit(*this);
        // A nonzero initCommand is posted rather than run here; zero means none.
        if (initCommand != 0) PostCommand(initCommand);
    }
    void EvWindowReady() override { ++ready; }
    void DestroyDialog() override { ++destroys; }
    bool CmOk() override { return okAnswer; }
    bool CmCancel() override {
        ++cancels;
        return cancelAnswer;
    }
    void Command(int id, int notify) override {
        commands.push_back(id);
        LWindow::Command(id, notify);
    }
    void CmHelp() override { ++helps; }
    void EnableControls() override { ++enables; }
    void EvShow() override { events.push_back("show"); }
    void EvHide() override { events.push_back("hide"); }
    void EvActivate() override { events.push_back("activate"); }
    void EvDeactivate() override { events.push_back("deactivate"); }
    bool EvKeyDown(LKey key) override {
        keys.push_back(unsigned(key));
        // Returns whether MapKeyToCommand took the key, so an unmapped key is left for the rest of
        // the key route.
        return LKeyHandler::MapKeyToCommand(*this, key, table, tableSize);
    }
    bool EvKeyUp(LKey key) override {
        keysUp.push_back(unsigned(key));
        // Key-ups and characters are only recorded and never claimed.
        return false;
    }
    bool EvChar(char c) override {
        chars.push_back(c);
        return false;
    }

    // Mapped on the display (the platform window shown).
    bool IsShown() const {
        // False while there is no platform window, so it can be polled before or around the
        // window's creation.
        return GetPlatformWindow() != nullptr &&
               gtk_widget_get_mapped(GTK_WIDGET(GetPlatformWindow()->platform().native()));
    }
    bool IsKey() const { return GetPlatformWindow() != nullptr && GetPlatformWindow()->isKeyWindow(); }

    std::function<void(RecordingWindow&)> onInit;
    int initCommand = 0;
    bool okAnswer = true;
    bool cancelAnswer = true;
    int inits = 0, ready = 0, destroys = 0, cancels = 0, helps = 0, enables = 0;
    std::vector<int> commands;
    std::vector<std::string> events;
    std::vector<unsigned> keys, keysUp;
    std::vector<char> chars;
    const LKeyToCommandMap* table = nullptr;
    unsigned long tableSize = 0;
};
