#pragma once
// The tests' main window: it writes down what the base hands it (command
// lines, files, readiness, settings, help) in the order it came, and answers
// CmCancel as told. A recording desktop launcher keeps the addresses the
// window would have opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mac/mainwindow/main_window.h"
#include "platform/shell/desktop.h"

namespace mainwindow_test {

class TestMainWindow : public LMainWindow {
public:
    void InitDialog() override { SetMenu(nullptr, 0, nullptr, 0); }
    void CmSettings() override { log.push_back("settings"); }
    void EvRunArguments(const char* const* arguments, int count) override {
        std::string line = "args";
        for (int i = 0; i < count; ++i) line += std::string(" ") + arguments[i];
        log.push_back(line);
        if (onArguments) onArguments(arguments, count);
    }
    void EvLoadFile(const char* path) override { log.push_back(std::string("load ") + path); }
    void EvNotifyIconContextMenu() override {}
    void EvWindowReady() override { log.push_back("ready"); }
    void CmHelp() override { log.push_back("help"); }
    bool CmCancel() override {
        ++cancels;
        return cancelAnswer;
    }
    // Without a window the close is only written down.
    void Close() override {
        log.push_back("close");
        if (IsWindowValid()) LMainWindow::Close();
    }

    std::vector<std::string> log;
    int cancels = 0;
    bool cancelAnswer = true;
    std::function<void(const char* const*, int)> onArguments;
};

// An open-documents event of one file URL.
inline zephon::ui::AppleEvent OpenDocuments(const char* url) {
    zephon::ui::AppleEvent open;
    open.eventId = zephon::ui::kOpenDocuments;
    open.hasDirectObject = true;
    open.directObject = {url};
    return open;
}

class RecordingLauncher : public platform::shell::DesktopLauncher {
public:
    RecordingLauncher() { previous_ = platform::shell::SetDesktopLauncher(this); }
    ~RecordingLauncher() override { platform::shell::SetDesktopLauncher(previous_); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    bool LaunchDefaultForUri(const std::string& uri) override {
        uris.push_back(uri);
        return true;
    }
    void ShowItems(const std::vector<std::string>&, std::function<void(bool)> done) override {
        if (done) done(false);
    }

    std::vector<std::string> uris;

private:
    platform::shell::DesktopLauncher* previous_ = nullptr;
};

}  // namespace mainwindow_test
