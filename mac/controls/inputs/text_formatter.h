#pragma once
// LTextFormatter: what a text field's formatter decides: whether the text
// the field would hold after an edit of the user's is allowed, and the
// error text to show when it is not (empty: refused silently). The field
// keeps its text as it was when an edit is refused. Platform-free.

#include <string>

class LTextFormatter {
public:
    virtual ~LTextFormatter() = default;
    // isPartialStringValid:newEditingString:errorDescription:
    virtual bool isPartialStringValid(const std::string& text, std::string* errorDescription) = 0;
    bool isPartialStringValid(const std::string& text) { return isPartialStringValid(text, nullptr); }
    // Number formatters keep their place when a filter is asked for.
    virtual bool isNumberFormatter() const { return false; }

    // The length and filter formatters: object values are the strings
    // themselves.
    static std::string stringForObjectValue(const std::string& value) { return value; }
    static bool getObjectValue(std::string& value, const std::string& text) {
        value = text;
        return true;
    }
};

// The number of characters (code points) of a UTF-8 text.
size_t LTextCharacterCount(const std::string& text);
