#pragma once
// Measuring text as the native controls show it, in a given font: widths
// on one line, heights of text wrapped at a width with a third of the font's
// size between lines. Results are whole pixels (ceiling) at a backing scale.

#include "platform/paint/font.h"

// n lines of a font of p points: n x p + (n + 1) x floor(p / 3) points,
// times the scale, ceiling; 0 for no line.
int LWrappedTextHeightPixels(int lines, double pointSize, double scale);
// The lines the text takes wrapped at words at the width (points); 0 for an
// empty text.
int LCountWrappedLines(const zephon::paint::Font& font, const char* text, double widthPoints);
int LMeasureTextHeightPixels(const zephon::paint::Font& font, const char* text, double widthPoints, double scale);
int LMeasureTextWidthPixels(const zephon::paint::Font& font, const char* text, double scale);
