#pragma once
// The record of an application event from outside the program (the Apple
// events of the Parts): its class and id, the property-data text, the
// direct object's items (file URLs of documents) and the reason of a quit.
// Four-character codes are the big-endian values of their characters.

#include <cstdint>
#include <string>
#include <vector>

namespace zephon::ui {

constexpr uint32_t FourCharCode(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

inline constexpr uint32_t kCoreEventClass = FourCharCode("aevt");
inline constexpr uint32_t kOpenApplication = FourCharCode("oapp");
inline constexpr uint32_t kReopenApplication = FourCharCode("rapp");
inline constexpr uint32_t kOpenDocuments = FourCharCode("odoc");
inline constexpr uint32_t kQuitApplication = FourCharCode("quit");
inline constexpr uint32_t kGetURL = FourCharCode("GURL");
// Quit reasons: the system ends the login.
inline constexpr uint32_t kQuitAll = FourCharCode("quia");
inline constexpr uint32_t kRestart = FourCharCode("rest");
inline constexpr uint32_t kReallyLogOut = FourCharCode("rlgo");
inline constexpr uint32_t kShutDown = FourCharCode("shut");

struct AppleEvent {
    uint32_t eventClass = kCoreEventClass;
    uint32_t eventId = 0;
    // 'prdt': UTF-8 text, when the event has one.
    bool hasPropertyData = false;
    std::string propertyData;
    // '----': the items (URLs), when the event has a direct object.
    bool hasDirectObject = false;
    std::vector<std::string> directObject;
    // 'why?': 0 when the event gives no reason.
    uint32_t quitReason = 0;
};

}  // namespace zephon::ui

namespace zephon::ui {

// The path of a URL as UTF-8: a file URL's local path, unescaped; for any
// other URL its path part, unescaped; empty when it has none.
std::string UrlPath(const std::string& url);

}  // namespace zephon::ui
