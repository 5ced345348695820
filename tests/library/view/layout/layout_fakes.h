#pragma once
// A native-window host for layout tests: a fixed character cell, controls
// addressed by id whose rectangles and visibility it records, and the
// standard spacings a window derives from its character cell.

#include <map>
#include <ostream>

struct ControlRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ControlRect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ControlRect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

class FakeDialogWindow {
public:
    FakeDialogWindow(int charWidth, int charHeight) : charWidth(charWidth), charHeight(charHeight) {}

    void MoveControlPixels(int id, int x, int y, int width, int height) { rects[id] = {x, y, width, height}; }
    void ShowControl(int id, bool show) { shown[id] = show; }
    // An unknown control is not visible.
    bool IsControlVisible(int id) {
        auto it = shown.find(id);
        return it != shown.end() && it->second;
    }

    int MapCharacterUnitsToPixelsX(float units) const { return static_cast<int>(units * charWidth + 0.5f); }
    int MapCharacterUnitsToPixelsY(float units) const { return static_cast<int>(units * charHeight + 0.5f); }
    int GetPullDownListLayoutHeightPixels() const { return 22; }
    int GetSpacerWidthPixels() const { return MapCharacterUnitsToPixelsX(1.25f); }
    int GetSpacerHeightPixels() const { return MapCharacterUnitsToPixelsY(0.59f); }
    int GetMarginWidthPixels() const { return MapCharacterUnitsToPixelsX(2.0f); }
    int GetMarginHeightPixels() const { return MapCharacterUnitsToPixelsY(0.94f); }
    int GetButtonHeightPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }
    int GetHelpButtonWidthPixels() const { return MapCharacterUnitsToPixelsY(1.23f); }

    int charWidth;
    int charHeight;
    std::map<int, ControlRect> rects;
    std::map<int, bool> shown;
};
