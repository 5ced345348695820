#pragma once
// LCocoaComboBoxManager: the items of one combo box, in the order its list
// shows them, and the combo box's data source and delegate. Two numberings:
// a row counts every item, separators included (the list's own index); an
// item index counts only the items that are not separators. Every
// conversion between them goes through rowOfItemIndex and itemIndexOfRow.
// Texts are compared exactly; equal texts are kept once (separators are
// rows of their own, never merged). What the user confirms by ending an
// edit joins the list.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mac/controls/lists/cocoa_combo_box_item_model.h"

class LCocoaComboBoxImpl;
class LGuiImageList;
class LMacWindow;

class LCocoaComboBoxManager {
public:
    // What the manager needs of its combo box.
    class Host {
    public:
        virtual ~Host() = default;
        // The list shows these rows (text, separator), its chosen row kept.
        virtual void setListRows(const std::vector<std::pair<std::string, bool>>& rows) = 0;
        // The list's chosen row, -1 for none; choosing tells nobody.
        virtual int listSelectedRow() const = 0;
        virtual void selectListRow(int row) = 0;
        virtual std::string fieldText() const = 0;
        virtual void setFieldText(const std::string& text) = 0;
        virtual bool showsImages() const = 0;
        virtual int controlId() const = 0;
        virtual void sendToWindow(int command, LMacWindow* window) = 0;
    };

    // initWithComboBox:llibWindow: (the combo box's list is filled from
    // here; its end of editing comes to handleEndEditing).
    LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window);
    LCocoaComboBoxManager(Host* host, LMacWindow* window);

    // Rows. An equal text already there answers its row and adds nothing.
    int addItem(const char* text);
    int addItemWithData(const char* text, uint64_t data);
    // -1 when the combo box shows no images and an image is asked for.
    int addItemWithDataImage(const char* text, uint64_t data, int image, int selectedImage);
    // -1 for a negative row; at or past the end it appends.
    int insertItem(const char* text, int row);
    int insertItemWithDataImage(const char* text, int row, uint64_t data, int image, int selectedImage);
    void setImageForItem(LCocoaComboBoxExtendedItemModel& item, int image, int selectedImage);
    // Reloads; when the list has no selection then, selects the row.
    void reloadAndSelectItem(int row);
    void addSeparator();
    int getItemWithText(const char* text) const;
    void selectItemWithText(const char* text);

    // Item indices.
    void deleteItemAtIndex(int index);
    void deleteAllItems();
    void selectItemAtIndex(int index);
    int getSelecteditem() const;
    void setItemData(uint64_t data, int index);
    uint64_t getItemDataAtIndex(int index) const;
    int getItemCount() const;
    // The item index of the first item with the text, -1 for none.
    int findItem(const char* text) const;
    // An item index when skipping separators, a row otherwise; "" for none.
    // Copies at most 259 bytes, whole characters, into a 260-byte buffer.
    void getItemText(char* text, int index, bool skipSeparators) const;
    std::string itemText(int index, bool skipSeparators) const;

    void getCurrentText(char* text) const;
    std::string currentText() const;
    void setCurrentText(const char* text);

    // The one conversion between the two numberings; -1 for none.
    int rowOfItemIndex(int index) const;
    int itemIndexOfRow(int row) const;

    // Data source.
    int numberOfItemsInComboBox() const { return int(rows_.size()); }
    std::string objectValueForItemAtIndex(int row) const;
    // Delegate.
    void comboBoxWillPopUp();
    void comboBoxWillDismiss();
    void comboBoxSelectionDidChange();
    void controlDidFailToValidatePartialString(const std::string& error);
    void handleEndEditing();

    int dropdownCommand() const { return _dropdownCommand; }
    void setDropdownCommand(int command) { _dropdownCommand = command; }
    int selectionChangeCommand() const { return _selectionChangeCommand; }
    void setSelectionChangeCommand(int command) { _selectionChangeCommand = command; }
    bool isPopupMenuOpen() const { return bPopupMenuOpen; }
    void setImageList(LGuiImageList* images) { pImageList = images; }
    const std::vector<std::shared_ptr<LCocoaComboBoxItemModel>>& items() const { return rows_; }

private:
    int appendItem(std::shared_ptr<LCocoaComboBoxItemModel> item);
    std::shared_ptr<LCocoaComboBoxItemModel> makeItem(const char* text, uint64_t data, int image, int selectedImage);
    bool refusesImages(int image) const;
    LCocoaComboBoxItemModel* itemAtIndex(int index) const;
    void reload();

    Host* cmbBox;
    LMacWindow* pWindow;
    std::vector<std::shared_ptr<LCocoaComboBoxItemModel>> rows_;
    LGuiImageList* pImageList = nullptr;
    bool bPopupMenuOpen = false;
    int _dropdownCommand = -1;
    int _selectionChangeCommand = -1;
};
