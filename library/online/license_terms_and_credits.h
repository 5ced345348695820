#pragma once
// The notices of the optional components that others wrote: each registers
// its licence terms and credits once, at start-up, in one process-wide
// registry; the about box asks for all of them joined into its two texts.

#include "library/foundation/list.h"
#include "library/foundation/string_long.h"

// One registered notice. The texts are not copied: they live for the run.
class LLicenseTermsListItem : public LListable {
public:
    LLicenseTermsListItem(const char* licenseTerms, const char* credits)
        : szLicenseTerms(licenseTerms), szCredits(credits) {}
    const char* szLicenseTerms;  // may be null
    const char* szCredits;       // may be null
};

class LLicenseTermsAndCredits {
public:
    // Made on first use, kept until the process ends.
    static LLicenseTermsAndCredits* GetInstance();
    // The latest notice comes first when they are joined.
    void InstallLicenseTermsAndCredits(const char* licenseTerms, const char* credits);
    // Appends every notice's texts to the two strings, each after a
    // separator when the string already holds text; null and empty texts
    // are skipped.
    void GetLicenseTermsAndCredits(LStringLongTemplate<char>& licenseTerms, LStringLongTemplate<char>& credits) const;

private:
    LList<LLicenseTermsListItem> items;
};

void LInstallLicenseTermsAndCredits(const char* licenseTerms, const char* credits);
void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& licenseTerms, LStringLongTemplate<char>& credits);

// The notices of the components the program may use, registered by their
// static instances during start-up, in this order.
class LICENSETERMSANDCREDITS_FFmpeg {
public:
    LICENSETERMSANDCREDITS_FFmpeg();
};
class LICENSETERMSANDCREDITS_faad2 {
public:
    LICENSETERMSANDCREDITS_faad2();
};
class LICENSETERMSANDCREDITS_a52dec {
public:
    LICENSETERMSANDCREDITS_a52dec();
};
class LICENSETERMSANDCREDITS_faac {
public:
    LICENSETERMSANDCREDITS_faac();
};
