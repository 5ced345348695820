/*
 * Wraps a script's text and turns each run request into a subroutine-call event that Execute
 * consumes. The text comes either straight from the caller or from a file read whole through
 * initWithContentsOfURL. Every run path builds its event with SubroutineCall and hands it to
 * Execute, whose null result becomes run's false or the null returned by
 * runWithEventDescriptorReturn.
 */
#include "mac/mainwindow/cocoa_apple_script.h"

#include <cctype>
#include <fstream>
#include <sstream>

LCocoaAppleScript::LCocoaAppleScript(const char* source) : source_(source != nullptr ? source : "") {}

std::unique_ptr<LCocoaAppleScript> LCocoaAppleScript::initWithContentsOfURL(const char* url, std::string* error) {
    // A null URL and a URL with no path both end in an empty path, which fails here before any
    // open is tried.
    const std::string path = zephon::ui::UrlPath(url != nullptr ? url : "");
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || !file) {
        if (error != nullptr) *error = "The script could not be read.";
        return nullptr;
    }
    std::ostringstream text;
    // Copies the whole stream, so the script's text is read in one go.
    text << file.rdbuf();
    return std::make_unique<LCocoaAppleScript>(text.str().c_str());
}

zephon::ui::AppleEvent LCocoaAppleScript::SubroutineCall(const char* function,
                                                         const std::vector<std::string>* parameters) {
    zephon::ui::AppleEvent call;
    call.eventClass = zephon::ui::FourCharCode("ascr");
    call.eventId = zephon::ui::FourCharCode("psbr");
    call.hasPropertyData = true;
    for (const char* c = function != nullptr ? function : ""; *c != 0; ++c)
        call.propertyData += char(std::tolower(static_cast<unsigned char>(*c)));
    // A null list gives an event with no direct object, which is what the parameterless
    // runWithEventDescriptorReturn sends.
    if (parameters != nullptr) {
        call.hasDirectObject = true;
        call.directObject = *parameters;
    }
    return call;
}

std::unique_ptr<zephon::ui::AppleEvent> LCocoaAppleScript::Execute(const zephon::ui::AppleEvent&) { return nullptr; }

bool LCocoaAppleScript::run(void*, const char* function, const std::vector<std::string>& parameters) {
    return Execute(SubroutineCall(function, &parameters)) != nullptr;
}

std::unique_ptr<zephon::ui::AppleEvent> LCocoaAppleScript::runWithEventDescriptorReturn(void*, const char* function) {
    return Execute(SubroutineCall(function, nullptr));
}

std::unique_ptr<zephon::ui::AppleEvent> LCocoaAppleScript::runWithEventDescriptorReturn(
    void*, const char* function, const std::vector<std::string>& parameters) {
    return Execute(SubroutineCall(function, &parameters));
}
