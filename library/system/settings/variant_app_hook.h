#pragma once
// The split-test variants of this installation, asked by their four-letter
// codes. The online services install the real draw; until then every variant
// answers off, so the looks that depend on one keep their usual form.

using LSVariantAppFunction = bool (*)(const char* code);

// Installs the function that answers; null restores the answer "off".
void LSVariantAppInstall(LSVariantAppFunction function);

// The installed answer for the variant with this code.
bool LSVariantAppAsk(const char* code);

// The library's own variants ("Uyza" of the tabbed toolbar): the same kind of
// answer, installed apart because the library draws them apart.
void LSVariantLLibInstall(LSVariantAppFunction function);
bool LSVariantLLibAsk(const char* code);
