#pragma once
// The item records of a combo box's list: LCocoaComboBoxItemModel (a text
// and a value the window attaches), and LCocoaComboBoxExtendedItemModel,
// which adds an image and an image for the selected item. A separator is a
// row of its own, flagged, with the separator text.

#include <cstdint>
#include <string>

class LGuiImage;

class LCocoaComboBoxItemModel {
public:
    static constexpr const char* kSeparatorText = "------------------------------";

    LCocoaComboBoxItemModel() = default;
    explicit LCocoaComboBoxItemModel(std::string text, uint64_t data = 0) : _text(std::move(text)), _data(data) {}
    virtual ~LCocoaComboBoxItemModel() = default;
    static LCocoaComboBoxItemModel Separator();

    const std::string& text() const { return _text; }
    void setText(const std::string& text) { _text = text; }
    uint64_t data() const { return _data; }
    void setData(uint64_t data) { _data = data; }
    bool isSeparator() const { return _separator; }

private:
    std::string _text;
    uint64_t _data = 0;
    bool _separator = false;
};

class LCocoaComboBoxExtendedItemModel : public LCocoaComboBoxItemModel {
public:
    using LCocoaComboBoxItemModel::LCocoaComboBoxItemModel;

    // Images of the manager's image list; not owned.
    const LGuiImage* image() const { return _image; }
    void setImage(const LGuiImage* image) { _image = image; }
    const LGuiImage* imageSelected() const { return _imageSelected; }
    void setImageSelected(const LGuiImage* image) { _imageSelected = image; }

private:
    const LGuiImage* _image = nullptr;
    const LGuiImage* _imageSelected = nullptr;
};
