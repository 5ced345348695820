#pragma once
// The distributor's texts the about box shows: each is a shared setting of
// the section "Distributor", with the maker's own text as the default. out
// holds 260 characters; longer texts are cut.

char* LCustomGetItem(const char* name, const char* defaultText, char* out);
char* LCustomGetName(char* out);
// Without a protocol, as the settings hold it.
char* LCustomGetURL(char* out);
// An address that names its scheme ("scheme://...") is kept as it is; any
// other gets "https://" in front. Whether it opens is the opener's decision
// (only web addresses do).
char* LCustomGetURLWithProtocol(char* out);
