#pragma once
// The user's locale: setting the process's C locale from it once, its decimal
// symbol and its country.

// On the first call sets the process's whole C locale from the user's locale
// and keeps the name the C library then reports for the category; every call
// returns that first name, whatever the category.
const char* LGetLocale(int category);

// The current locale's decimal separator (at most 5 bytes) into a 6-byte
// buffer; "." when the locale has none.
void LGetLocaleDecimalSymbol(char* symbol);

// The country code of the user's locale into a 260-byte buffer; "US" when
// the locale names no country.
void LGetLocaleCountryISO3166(char* code);

// A text of digits with at most one decimal symbol of the current locale and
// an optional leading '-': "-", ".", "1." and ".5" are numbers, "", "1.2.3",
// "1-2", "+1" and "1e3" are not. Only the symbol's first byte is compared.
template <class C>
bool LParseIsDecimalNumber(const C* text) {
    char symbol[6];
    LGetLocaleDecimalSymbol(symbol);
    const C point = static_cast<C>(static_cast<unsigned char>(symbol[0]));
    if (*text == 0) return false;
    if (*text == '-') ++text;
    bool seenPoint = false;
    for (; *text != 0; ++text) {
        if (*text >= '0' && *text <= '9') continue;
        if (*text == point && !seenPoint) {
            seenPoint = true;
            continue;
        }
        return false;
    }
    return true;
}
