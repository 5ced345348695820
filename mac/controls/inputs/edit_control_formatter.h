#pragma once
// LEditControlFormatter: a formatter that asks a filter of the window
// whether the text a field would hold is allowed; without a filter no edit
// is allowed. It gives no error text. Object values are the strings
// themselves.

#include <string>

#include "mac/controls/inputs/text_formatter.h"

class LWindow;

using LEditControlFilter = bool (*)(LWindow&, const char*);

class LEditControlFormatter : public LTextFormatter {
public:
    void setFilterFunction(LEditControlFilter filter) { pFunc = filter; }
    LEditControlFilter filterFunction() const { return pFunc; }
    void setLlibWindow(LWindow* window) { pWindow = window; }
    LWindow* llibWindow() const { return pWindow; }
    bool isPartialStringValid(const std::string& text, std::string* errorDescription) override;
    using LTextFormatter::isPartialStringValid;
    static std::string stringForObjectValue(const std::string& value) { return value; }
    static bool getObjectValue(std::string& value, const std::string& text) {
        value = text;
        return true;
    }

private:
    LEditControlFilter pFunc = nullptr;
    LWindow* pWindow = nullptr;
};
