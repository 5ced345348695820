#pragma once
// LCocoaLabelView: the text field that shows a text and takes no typing, the
// common part of static texts and hyperlinks (setText:, getText:, alignment,
// colours, the background). Its text lies in the toolkit's label; a
// background is drawn under it while one is asked for.

#include <string>

#include "library/foundation/string_long.h"
#include "mac/shell/native_view.h"

class LMacWindow;

class LCocoaLabelView : public LNativeView {
public:
    void setID(int id) { setTag(id); }
    // A null text is empty. The text keeps its attributes (font, colour,
    // line spacing).
    void setText(const char* text);
    std::string text() const;
    // At most 259 characters; getText(out, length) at most length - 1.
    void getText(char* out) const { getText(out, 260); }
    void getText(char* out, unsigned long length) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    void setTextAlignmentLeft();
    void setTextAlignmentRight();
    void setTextAlignmentCenter();
    // 0 leaves the mode, 1 shortens in the middle, 2 at the end.
    void setEllipsis(int ellipsis);
    // Channels 0..255.
    void setTextColor(int red, int green, int blue);
    void setDrawsBackground(bool draws);
    bool drawsBackground() const { return drawsBackground_; }
    void setBackgroundColor(int red, int green, int blue);
    void backgroundColor(int& red, int& green, int& blue) const;

    LMacWindow* llibWindow() const { return window_; }
    bool isTextField() const override { return true; }
    void getLWindowText(char* buffer, unsigned long bufferSize) const override { getText(buffer, bufferSize); }
    std::string getLWindowText() const override { return text(); }
    void setLWindowText(const char* text) override { setText(text); }
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

protected:
    LCocoaLabelView(const LNativeRect& rect, LMacWindow* window, bool clickable);

private:
    LMacWindow* window_;
    bool drawsBackground_ = false;
    int background_[3] = {255, 255, 255};
};
