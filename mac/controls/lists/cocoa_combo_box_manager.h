#pragma once
// LCocoaComboBoxManager: the items of one combo box (its data source and
// delegate). Indexes count the items the user sees: separators take none.

#include <string>
#include <vector>

class LCocoaComboBoxImpl;
class LMacWindow;

class LCocoaComboBoxManager {
public:
    // initWithComboBox:llibWindow:
    LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window);

    // Appends the text, or finds an equal one (byte by byte) already there;
    // answers its index.
    int addItem(const char* text);
    // A separator line after the items so far.
    void addSeparator();
    int getItemCount() const;
    // The text of the item at the index, separators skipped or counted as
    // asked; empty out of range. Copies at most 259 bytes into text.
    void getItemText(char* text, int index, bool skipSeparators) const;
    std::string itemText(int index, bool skipSeparators) const;
    // The index of the first item whose text equals text exactly, -1 for none.
    int findItem(const char* text) const;
    // The field's text: at most 259 bytes copied.
    void getCurrentText(char* text) const;
    std::string currentText() const;
    void setCurrentText(const char* text);
    // Chooses the item at the index (separators skipped) and puts its text
    // into the field; an index out of range changes nothing.
    void selectItemAtIndex(int index);
    // The index of the chosen item, -1 when the text was not chosen from the list.
    int getSelecteditem() const;

private:
    struct Item {
        std::string text;
        bool separator = false;
    };
    int rowOfIndex(int index, bool skipSeparators) const;

    LCocoaComboBoxImpl* box_;
    LMacWindow* window_;
    std::vector<Item> items_;
};
