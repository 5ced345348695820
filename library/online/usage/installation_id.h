#pragma once
// The installation id ("Software"/"IID"): 64 random bits from the system's
// random source, Base64 without padding (11 characters), each '+' and '/'
// written as '0'. It names this installation to the maker's pages and holds
// nothing about the machine.

// The id into out (260 bytes), made first when there is none.
void LInstallIIDGet(char* out);
// Makes and stores a new id.
void LInstallIIDSet();
// The id's text for eight bytes (little-endian order of a 64-bit value).
void LInstallIIDFormat(const unsigned char bytes[8], char* out);
