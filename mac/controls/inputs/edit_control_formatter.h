#pragma once
// LEditControlFormatter: a formatter that asks a filter of the window
// whether the text a field would hold is allowed; without a filter no edit
// is allowed. It gives no error text.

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

private:
    LEditControlFilter pFunc = nullptr;
    LWindow* pWindow = nullptr;
};
