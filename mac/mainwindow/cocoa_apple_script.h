#pragma once
// LCocoaAppleScript: calls one handler of a script. A call is the event of
// class 'ascr' and id 'psbr' (subroutine call) with the handler's name,
// lower-cased, under 'snam' and its parameters as the direct object. This
// desktop has no script engine, so every run fails: run answers false and
// the runs that return a result give none.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/apple_event.h"

class LCocoaAppleScript {
public:
    // The script's text (UTF-8; null is an empty script).
    explicit LCocoaAppleScript(const char* source);
    // A script read from a file URL; null, with the reason in error, when it
    // cannot be read.
    static std::unique_ptr<LCocoaAppleScript> initWithContentsOfURL(const char* url, std::string* error);

    // The first argument is not used.
    bool run(void*, const char* function, const std::vector<std::string>& parameters);
    std::unique_ptr<zephon::ui::AppleEvent> runWithEventDescriptorReturn(void*, const char* function);
    std::unique_ptr<zephon::ui::AppleEvent> runWithEventDescriptorReturn(void*, const char* function,
                                                                         const std::vector<std::string>& parameters);

    // The subroutine-call event of a handler; the handler's name, lower-cased,
    // is its property data.
    static zephon::ui::AppleEvent SubroutineCall(const char* function, const std::vector<std::string>* parameters);

    const std::string& GetSource() const { return source_; }

private:
    // Runs the call; no engine, so no result.
    std::unique_ptr<zephon::ui::AppleEvent> Execute(const zephon::ui::AppleEvent& call);

    std::string source_;
};
