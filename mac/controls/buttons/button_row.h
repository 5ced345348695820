#pragma once
// Where the standard button row puts its controls (pixels of the client
// area): OK at the right margin, Cancel left of it one spacer apart, Help
// at the left margin, the separator line above the row, and in the special
// form one more control left of Cancel. Pure arithmetic over the window's
// metrics given as values, so the places can be checked without a window.

// The id of the separator line above the standard row.
constexpr int kButtonRowSeparatorId = 9501;

// The window's standard metrics the row uses, in pixels.
struct LButtonRowMetrics {
    int marginWidth = 0;
    int marginHeight = 0;
    int spacerWidth = 0;
    int buttonHeight = 0;
    int helpWidth = 0;
    int helpHeight = 0;
    int characterHeight = 0;  // one character unit, vertical
};

struct LButtonRowInput {
    int x = 0, y = 0, width = 0, height = 0;
    LButtonRowMetrics metrics;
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
