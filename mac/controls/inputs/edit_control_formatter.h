#pragma once
// LEditControlFormatter: a formatter that asks a filter of the window
// whether the text an input would hold is allowed; without a filter no
// edit is allowed. Object values are the strings themselves.

#include <string>

#include "mac/controls/inputs/text_formatter.h"

class LWindow;

using LEditControlFilter = bool (*)(LWindow&, const char*);

class LEditControlFormatter : public LTextFormatter {
public:
    void setFilterFunction(LEditControlFilter filter) { filter_ = filter; }
    void setLlibWindow(LWindow* window) { window_ = window; }
    LEditControlFilter filterFunction() const { return filter_; }
    bool isPartialStringValid(const std::string& text) const override;
    // The object value of a string, and the string of an object value.
    static std::string stringForObjectValue(const std::string& value) { return value; }

private:
    LEditControlFilter filter_ = nullptr;
    LWindow* window_ = nullptr;
};
