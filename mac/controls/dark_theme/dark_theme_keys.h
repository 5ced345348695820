#pragma once
// The painter keys of the dark theme and the store of painters on their
// views. A painter is a plain object made for one view when the view enters
// the theme; the view owns it under its kind's key until it leaves the
// theme or goes. Only the keys' addresses count.

#include <memory>

#include "library/system/cf/associated_data.h"

extern const unsigned char kControlDarkThemePushButtonKey;
extern const unsigned char kControlDarkThemeCheckBoxKey;
extern const unsigned char kControlDarkThemeRadioButtonKey;
extern const unsigned char kControlDarkThemeDisclosureButtonKey;
extern const unsigned char kControlDarkThemeComboBoxKey;
extern const unsigned char kControlDarkThemePullDownListKey;
extern const unsigned char kControlDarkThemeUpDownKey;

namespace dark_theme_detail {

template <class Painter>
class PainterHolder : public LAssociatedObject {
public:
    explicit PainterHolder(std::unique_ptr<Painter> held) : painter(std::move(held)) {}
    std::unique_ptr<Painter> painter;
};

}  // namespace dark_theme_detail

// The painter kept under the key, null when none (or one of another kind).
template <class Painter>
Painter* LDarkThemeGetPainter(LAssociatedObject& view, const void* key) {
    auto* holder = dynamic_cast<dark_theme_detail::PainterHolder<Painter>*>(LAssociatedData::GetDataDirect(&view, key));
    return holder != nullptr ? holder->painter.get() : nullptr;
}

// Keeps the painter under the key, deleting one kept there before.
template <class Painter>
Painter* LDarkThemeSetPainter(LAssociatedObject& view, const void* key, std::unique_ptr<Painter> painter) {
    Painter* raw = painter.get();
    LAssociatedData::SetDataDirect(std::make_shared<dark_theme_detail::PainterHolder<Painter>>(std::move(painter)),
                                   &view, key);
    return raw;
}

// Deletes the painter under the key and clears the key; nothing when none.
void LDarkThemeDeletePainter(LAssociatedObject& view, const void* key);
