#pragma once
// LCocoaHyperLinkImpl: a one-line link text, drawn by itself in the link
// colour and underlined, with the pointing hand over it while enabled. A
// click opens its address in the user's browser (only http and https
// addresses open: see LOpenWebPage), or, without one, sends its id as a
// command to its window. Main thread only.

#include <memory>
#include <string>

#include "mac/controls/text_field_additions.h"

class LCocoaHyperLinkImpl : public LTextFieldAdditions {
public:
    // initWithRect:llibWindow:
    LCocoaHyperLinkImpl(const LNativeRect& rect, LMacWindow* window);
    // hyperLinkWithStringAndRect:rect:llibWindow: (a null text is empty).
    static std::shared_ptr<LCocoaHyperLinkImpl> hyperLinkWithStringAndRect(const char* text, const LNativeRect& rect,
                                                                           LMacWindow* window);
    // The link colour of a state in a theme.
    static zephon::paint::Rgba linkColor(bool enabled, bool darkTheme);

    // The colour for the theme, the label font, underlined and enabled.
    void InitControlAttributes();
    void setText(const char* text) override;
    // An empty or null address clears it.
    void setURL(const char* url);
    const std::string& url() const { return url_; }
    void setColor(const zephon::paint::Rgba& color);
    const zephon::paint::Rgba& color() const { return urlColor; }
    // Takes effect at the next updateText.
    void setUnderLine(bool underline) { bUnderLine = underline; }
    // The text in the link colour, underlined when asked.
    void updateText();
    // The underline taken off (the colour stays).
    void updateTextNormal();

    LMacWindow* llibWindow() const { return pWindow; }
    void setLlibWindow(LMacWindow* window) { pWindow = window; }

    // Only the link's own state: the view stays sensitive.
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return bEnabled; }
    bool drawsOwnText() const override { return true; }
    bool respondsToIsEnabled() const override { return true; }
    bool acceptsFirstResponder() const override { return _acceptsFirstResponder; }
    bool mouseDown(const LNativeEvent& event) override;
    // The cursor is the view's own once it is on the screen.
    bool mouseEntered(const LNativeEvent* event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

private:
    // The pointing hand over the link while enabled, the arrow otherwise.
    void updateCursor();

    LMacWindow* pWindow = nullptr;
    std::string url_;
    zephon::paint::Rgba urlColor;
    bool bUnderLine = true;
    bool bEnabled = true;
    bool _acceptsFirstResponder = false;
};
