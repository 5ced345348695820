#pragma once
// LCocoaOutlineViewItemModel: the content of one cell of an outline row:
// its text (absent shows as empty), the image shown while the row is not
// selected (and while selected when there is no selected image), the image
// of the selected row, and a value of the caller's. Plain stores: the view
// shows a change when the row is reloaded.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mac/paint/gui_image.h"

class LCocoaOutlineViewItemModel {
public:
    bool canShowImage() const { return _canShowImage; }
    void setCanShowImage(bool show) { _canShowImage = show; }
    const std::optional<std::string>& text() const { return _text; }
    void setText(std::optional<std::string> text) { _text = std::move(text); }
    const std::shared_ptr<NSImage>& image() const { return _image; }
    void setImage(std::shared_ptr<NSImage> image) { _image = std::move(image); }
    const std::shared_ptr<NSImage>& selectedImage() const { return _selectedImage; }
    void setSelectedImage(std::shared_ptr<NSImage> image) { _selectedImage = std::move(image); }
    uint64_t data() const { return _data; }
    void setData(uint64_t data) { _data = data; }

private:
    std::optional<std::string> _text;
    std::shared_ptr<NSImage> _image;
    std::shared_ptr<NSImage> _selectedImage;
    uint64_t _data = 0;
    bool _canShowImage = false;
};
