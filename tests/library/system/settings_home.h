#pragma once
// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at a fresh temporary folder
// for one test, so that the settings written never touch the real user's, and
// removes the folder afterwards.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/cf/cf_array.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/preferences.h"

class TemporarySettingsHome {
public:
    TemporarySettingsHome() {
        char pattern[] = "/tmp/zephon-settings-XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made != nullptr ? made : "";
        Keep("HOME", folder);
        Keep("XDG_CONFIG_HOME", folder + "/config");
        Keep("XDG_DATA_HOME", folder + "/data");
    }

    ~TemporarySettingsHome() {
        for (const auto& [name, value] : saved) {
            if (value.first) {
                setenv(name.c_str(), value.second.c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }

    TemporarySettingsHome(const TemporarySettingsHome&) = delete;
    TemporarySettingsHome& operator=(const TemporarySettingsHome&) = delete;

    const std::string& Folder() const { return folder; }

    // A session bus address where nothing listens: no desktop keyring.
    void WithoutKeyring() { Keep("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder + "/no-bus"); }

    // Every key of the domain with its text value ("<not text>" for others).
    static std::map<std::string, std::string> Keys(const char* domain) {
        std::map<std::string, std::string> keys;
        const platform::cf::Array* list = platform::cf::CopyPreferenceKeyList(domain);
        if (list == nullptr) return keys;
        for (size_t i = 0; i < list->Count(); ++i) {
            const auto* key = platform::cf::As<platform::cf::String>(list->Get(i));
            if (key == nullptr) continue;
            platform::cf::ObjectRef value = platform::cf::CopyPreferenceValue(key->UTF8(), domain);
            const auto* text = platform::cf::As<platform::cf::String>(value);
            keys[key->UTF8()] = text != nullptr ? text->UTF8() : "<not text>";
            platform::cf::Release(value);
        }
        platform::cf::Release(list);
        return keys;
    }

private:
    void Keep(const char* name, const std::string& value) {
        const char* old = getenv(name);
        saved[name] = {old != nullptr, old != nullptr ? old : ""};
        setenv(name, value.c_str(), 1);
    }

    std::string folder;
    std::map<std::string, std::pair<bool, std::string>> saved;
};
