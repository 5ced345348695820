#pragma once
// The running operating-system version and the tests against named versions.
// The version is read once per process (see platform/sysinfo/platform_version.h
// for where it comes from) and never refreshed.

// The version parts, each narrowed to 8 bits.
void LGetOSVersion(unsigned char& major, unsigned char& minor, unsigned char& patch);
void LGetOSVersion(unsigned char& major, unsigned char& minor);
// "%u.%u.%u" into a 260-character buffer.
void LGetOSVersionShort(char* text);

// The running major version is greater than major, or equal with a minor
// version of at least minor.
bool IsOSMacVersionOrLater(unsigned char major, unsigned char minor);
bool IsOSMacVersion(unsigned char major, unsigned char minor);

// The newest version the program declares supported.
const char* LGetOSLatestSupported();
bool IsOSLaterThanSupported();

bool IsOSMacMavericksOrLater();
bool IsOSYosemiteOrLater();
bool IsOSElCapitanOrLater();
bool IsOSSierraOrLater();
bool IsOSHighSierraOrLater();
bool IsOSMojaveOrLater();
bool IsOSCatalinaOrLater();
bool IsOSBigSurOrLater();
bool IsOSMontereyOrLater();
bool IsOSVenturaOrLater();
bool IsOSSonomaOrLater();
bool IsOSSequoiaOrLater();

// Splits a version text at its dots: the major number before the first dot,
// then the minor and patch numbers, 0 where a part is missing. False when the
// text is empty or its first part is, leaving the numbers unchanged.
bool LParseOSVersionText(const char* text, int& major, int& minor, int& patch);
