#pragma once
// Split-test variants: each named test is drawn on or off once, from random
// bits, and remembered in the user settings ("Software"/"SVar") as tokens
// run together. A four-letter test is stored as its name when on and with
// its fourth letter raised by 12 when off; a longer one as its name and
// "on" or "off". Clearing the store (at every install) lets each test draw
// again.

#include "library/foundation/string_long.h"

// The variant of a test, drawn and stored when it has none yet.
bool LSVariant(const char* name);
// The two-name form: on when the store holds onName, off when it holds
// offName, else drawn, storing the name drawn.
bool LSVariant(const char* onName, const char* offName);
// The application's and the library's tests.
bool LSVariantApp(const char* name);
bool LSVariantApp(const char* onName, const char* offName);
bool LSVariantLLib(const char* name);
bool LSVariantLLib(const char* onName, const char* offName);
// Makes the settings' variant answers (the looks that ask by code) come
// from these draws.
void LSVariantInstallHooks();

// Finds a test in the store; true with on set when a token answers for it.
bool LSVariantTestExists(const char* name, const LStringLongTemplate<char>& store, bool& on);
// Draws a bit, appends the test's token to store and stores it; the bit.
bool LSVariantCreateNew(const char* name, LStringLongTemplate<char>& store);

// The process's random bits: a fresh value when there is none or more than
// 30 bits of it were used.
void LSVariantRandomBitsInit();
int LSVariantRandomBitsGenerate();
// The next bit (1 on).
int LSVariantRandomBitsDraw();
unsigned LSVariantComputerNameHash();
unsigned LSVariantComputerNameHash(const char* hostName);

// The raw store; and deleting it.
void LSVariantGetReport(LStringLongTemplate<char>& out);
void LSVariantClear();
