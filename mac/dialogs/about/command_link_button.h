#pragma once
// LCommandLinkButton: a large custom-drawn button, a bulleted title in a
// bigger font over a wrapped note in a smaller one. A click (the left button
// going down and coming up on it) posts its id as a command to its window;
// leaving it while pressed cancels the click. It lives in an
// LCocoaCommandLinkButton view, which deletes it.

#include "mac/gui/paint_control.h"

class LCommandLinkButton : public LPaintControl {
public:
    LCommandLinkButton() = default;
    ~LCommandLinkButton() override;

    // A view of 500 x 30 pixels at (0, 0) holding a new button, added to the
    // window's content view.
    static void AddCommandLink(LWindow& window, int id, const char* title, const char* note);
    // Keeps the texts without their '&' markers and binds to the window's
    // control id; without such a control the button stays unbound and empty.
    void Init(LWindow& window, int id, const char* title, const char* note);

    // The size the texts need, in pixels of the window; 0 x 0 when unbound.
    void MeasureCommandLinkButtonSizePixels(int& width, int& height) const;
    // 0 x 0 when the window's control with the id is no command link.
    static void MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width, int& height);

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Paint(LPaintContext& context) override;

    const char* GetTitle() const { return title; }
    const char* GetNote() const { return note; }
    bool IsHovered() const { return hover; }
    bool IsPressed() const { return pressed; }

private:
    struct Metrics {
        int titleWidth = 0, titleHeight = 0;
        int noteWidth = 0, noteHeight = 0;
    };
    // The texts' sizes in the title and note fonts of the context's view.
    Metrics Measure(LPaintContext& context) const;

    bool hover = false;
    bool pressed = false;
    char title[260] = {};
    char note[260] = {};
};
