/*
 * FakeWindow answers the dialog's window calls in memory. RunModal records the title and size,
 * calls dialog.InitDialog so the dialog fills its controls through these overrides, then hands
 * control to the user callback. The callback's result becomes the modal result. Every control call
 * is stored in maps keyed by control id, which tests read back afterwards. For the rate combo,
 * selecting copies the item's text, and typing clears the selection to -1.
 */
#pragma once
// A settings dialog window for tests: it records what the dialog shows and
// answers as the user would.

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/soundfile/raw/raw_settings_dialog.h"

namespace raw_settings_test {

class FakeWindow : public LRawSettingsDialogWindow {
public:
    // Without a user callback the run ends with false straight after InitDialog.
    bool RunModal(LRawSettingsDialog& dialog, const char* runTitle, int width, int height) override {
        title = runTitle;
        size = {width, height};
        dialog.InitDialog();
        if (user) return user(dialog, *this);
        return false;
    }
    void SetCaption(const char* text) override { caption = text; }
    void SetOkButtonText(const char* text) override { okText = text; }
    void FillList(int id, const char* const* items) override {
        lists[id].clear();
        for (; *items != nullptr; ++items) lists[id].push_back(*items);
    }
    void SelectItem(int id, int index) override {
        selection[id] = index;
        // Only the rate combo copies the chosen item into its text. This needs FillList for that
        // id first and an index inside the list, since vector operator[] does no range check.
        if (id == kLRawSampleRateCombo) texts[id] = lists[id][size_t(index)];
    }
    int GetSelection(int id) override { return selection[id]; }
    void SetText(int id, const char* text) override {
        texts[id] = text;
        // A typed text never matches a list item, so the selection drops to -1, as GetSelection
        // then reports.
        selection[id] = -1;
    }
    // snprintf copies at most n - 1 characters and always ends the buffer with a terminator when n
    // is above zero.
    void GetText(int id, char* text, size_t n) override { snprintf(text, n, "%s", texts[id].c_str()); }
    void FocusOkButton() override { okFocused = true; }
    void PopupControlDataInvalid(int id, const char* message) override { invalid[id] = message; }
    void OpenHelpTopic(int topic) override { helpTopic = topic; }

    // Types the text into the rate box and presses OK; true when it closed.
    bool TypeRateAndOk(LRawSettingsDialog& dialog, const char* text) {
        SetText(kLRawSampleRateCombo, text);
        return dialog.CmOk();
    }

    // Plays the user while the dialog is modal; it may call the dialog and the fake, and its
    // return is RunModal's result.
    std::function<bool(LRawSettingsDialog&, FakeWindow&)> user;
    std::string title, caption, okText;
    std::pair<int, int> size;
    std::map<int, std::vector<std::string>> lists;
    std::map<int, int> selection;
    std::map<int, std::string> texts;
    std::map<int, std::string> invalid;
    bool okFocused = false;
    int helpTopic = 0;
};

}  // namespace raw_settings_test
