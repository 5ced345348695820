#pragma once
// Where the standard button row puts its controls (pixels of the client
// area): OK at the right margin, Cancel left of it one spacer apart, Help
// at the left margin, the separator line above the row, and in the special
// form one more control left of Cancel. Pure arithmetic, so the places can
// be checked without a window.

// The id of the separator line above the standard row.
constexpr int kButtonRowSeparatorId = 9501;

// The standard metrics of a window, in pixels.
struct LControlMetricsPixels {
    int marginWidth = 0;     // 2 character units, horizontal
    int marginHeight = 0;    // 0.94, vertical
    int spacerWidth = 0;     // 1.25, horizontal
    int spacerHeight = 0;    // 0.59, vertical
    int buttonHeight = 0;    // 1.23, vertical
    int buttonWidth = 0;     // 12.5, horizontal
    int helpWidth = 0;       // 1.23, vertical (a square button)
    int helpHeight = 0;      // 1.23, vertical
    int checkBoxTextSpace = 0;  // 3, horizontal
    int characterHeight = 0;    // 1, vertical
};

// The metrics for a character cell of the given size in pixels.
LControlMetricsPixels LControlMetricsFor(float cellWidthPixels, float cellHeightPixels);

struct LButtonRowInput {
    int x = 0, y = 0, width = 0, height = 0;
    LControlMetricsPixels metrics;
    int separatorLineHeight = 0;  // 2 points in pixels
    bool hasSeparator = false, hasHelp = false, hasOk = false, hasCancel = false, hasSpecial = false;
    int okWidth = 0, cancelWidth = 0, specialWidth = 0;
};

struct LButtonRowPlace {
    bool placed = false;
    int x = 0, y = 0, width = 0, height = 0;
};

struct LButtonRowPlaces {
    LButtonRowPlace separator, help, ok, cancel, special;
};

LButtonRowPlaces LButtonRowLayout(const LButtonRowInput& in);
LButtonRowPlaces LButtonRowLayoutSpecial(const LButtonRowInput& in);
