#pragma once
// What the diagnostics tests share: a private home (settings, caches, data)
// and an interface that answers the questions from a script and records
// them, and the pages opened.

#include <cstdlib>
#include <string>
#include <vector>

#include "library/online/web/web_pages.h"
#include "library/online/online_user_interface.h"
#include "tests/library/system/settings_home.h"

namespace diagnostics_test {

class ScriptedInterface : public LOnlineUserInterface {
public:
    explicit ScriptedInterface(std::vector<bool> answers) : answers(std::move(answers)) {
        previous = LOnlineSetUserInterface(this);
    }
    ~ScriptedInterface() override { LOnlineSetUserInterface(previous); }

    bool DisplayOkCancel(LWindow*, const char* text, const char* title, const char* okText,
                         const char* cancelText) override {
        asked.push_back(std::string(title) + "|" + okText + "|" + cancelText + "|" + text);
        const size_t index = asked.size() - 1;
        return index < answers.size() && answers[index];
    }
    LProcessResult RunProgressDialog(LWindow*, const char* title,
                                     const std::function<LProcessResult(LProcessInterface&)>& work) override {
        progressTitles.push_back(title);
        LProcessInterfaceVoid iface;
        return work(iface);
    }

    std::vector<bool> answers;
    std::vector<std::string> asked;
    std::vector<std::string> progressTitles;

private:
    LOnlineUserInterface* previous = nullptr;
};

// Records the pages opened instead of starting a browser.
class PageRecorder {
public:
    PageRecorder() {
        Pages().clear();
        LWebPageSetOpener([](const char* url) { Pages().push_back(url); });
    }
    ~PageRecorder() { LWebPageSetOpener(nullptr); }
    static std::vector<std::string>& Pages() {
        static std::vector<std::string> pages;
        return pages;
    }
};

// Settings, caches and data under one temporary folder.
class DiagnosticsHome {
public:
    DiagnosticsHome() {
        const char* old = getenv("XDG_CACHE_HOME");
        hadCache = old != nullptr;
        if (hadCache) oldCache = old;
        setenv("XDG_CACHE_HOME", (home.Folder() + "/cache").c_str(), 1);
    }
    ~DiagnosticsHome() {
        if (hadCache) {
            setenv("XDG_CACHE_HOME", oldCache.c_str(), 1);
        } else {
            unsetenv("XDG_CACHE_HOME");
        }
    }
    const std::string& Folder() const { return home.Folder(); }

private:
    TemporarySettingsHome home;
    bool hadCache = false;
    std::string oldCache;
};

}  // namespace diagnostics_test
