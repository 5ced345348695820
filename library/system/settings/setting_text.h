#pragma once
// The text forms of typed setting values: booleans "0" and "1", integers
// "%d", 64-bit integers and times "%lld", floats "%.8f" and doubles "%.16f".
// Floats and doubles are always written with "." as the decimal point, and
// read with either "." or ",", so that a change of the user's region between
// runs reads the stored values the same.
//
// Reading: empty text gives the default; any other text gives what its parse
// gives (0 for "abc"), never the default.

// A 260-character buffer receives the text.
void LToSettingString(char* text, bool value);
void LToSettingString(char* text, int value);
void LToSettingString(char* text, long value);
void LToSettingString(char* text, long long value);
void LToSettingString(char* text, float value);
void LToSettingString(char* text, double value);

// True unless the text begins with '0'.
bool LFromSettingString(const char* text, bool defaultValue);
int LFromSettingString(const char* text, int defaultValue);
long LFromSettingString(const char* text, long defaultValue);
long long LFromSettingString(const char* text, long long defaultValue);
float LFromSettingString(const char* text, float defaultValue);
double LFromSettingString(const char* text, double defaultValue);
