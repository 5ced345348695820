#pragma once
// LCocoaTextStaticImpl: a static text of a window: a text field that is
// neither editable nor selectable and reports nothing, whose text it draws
// itself (drawStatic), so that colours, alignment and vertical placement
// are the same in both themes. Main thread only.

#include <memory>

#include "mac/controls/text_field_additions.h"

class LCocoaTextStaticImpl : public LTextFieldAdditions {
public:
    // initStaticWithRect:llibWindow: (frame in points): the label font at
    // the system size, the standard text colour, the static setup.
    LCocoaTextStaticImpl(const LNativeRect& rect, LMacWindow* window);
    // staticWithStringandRect:rect:llibWindow: (a null text is empty).
    static std::shared_ptr<LCocoaTextStaticImpl> staticWithStringandRect(const char* text, const LNativeRect& rect,
                                                                         LMacWindow* window);

    LMacWindow* llibWindow() const { return pWindow; }
    void setLlibWindow(LMacWindow* window) { pWindow = window; }
    // 0 leaves the line-break mode, 1 shortens in the middle, 2 at the end.
    void setEllipsis(int ellipsis);

    bool drawsOwnText() const override { return true; }
    bool respondsToIsEnabled() const override { return true; }
    void setEnabled(bool enabled) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

    // LCocoaTextStaticImpl(LDarkTheme): a text in the standard colour of
    // its theme (white in the dark one, the system's out of it) turns grey
    // 160 while disabled and back; a colour the window chose stays.
    void setEnabledDarkTheme(bool enabled);

protected:
    // White on 75, 75, 75 in the theme; the system's colours out of it.
    void enableDarkThemeForView(bool on) override;

private:
    LMacWindow* pWindow = nullptr;
};
