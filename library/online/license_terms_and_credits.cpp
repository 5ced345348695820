/*
 * Keeps a process-wide list of component notices and joins them for the about box: each
 * component's static object registers its texts during start-up through
 * LInstallLicenseTermsAndCredits, and LGetLicenseTermsAndCredits walks the list once, appending
 * every item's licence terms to one string and its credits to the other.
 */
#include "library/online/license_terms_and_credits.h"

#include "library/foundation/debug.h"

namespace {

const char* const kNoticeSeparator = "\r\n\r\n===================\r\n\r\n";

// The separator goes only between texts, never before the first: appending "A" then "B" to an
// empty string gives "A", the separator, then "B"; a string that already holds text from the
// caller also gets one before the first notice.
void AppendNotice(LStringLongTemplate<char>& to, const char* text) {
    if (text == nullptr || text[0] == 0) return;
    if (!to.IsEmpty()) to.Append(kNoticeSeparator);
    to.Append(text);
}

const char* const kFFmpegNotice =
    "This application may use the FFmpeg component.\r\n"
    "FFmpeg is a project of the FFmpeg developers, licensed under the GNU Lesser General Public License "
    "version 2.1 or later.\r\n"
    "https://ffmpeg.org";

const char* const kFaad2Notice =
    "This application may use an AAC decoder component.\r\n"
    // FAAD2's licence asks for this exact copyright message.
    "FAAD2 AAC/HE-AAC/HE-AACv2/DRM decoder. Code from FAAD2 is copyright (c) Nero AG, www.nero.com\r\n"
    "FAAD2: Freeware Advanced Audio (AAC) Decoder including SBR decoding.";

const char* const kA52decNotice =
    "This application may use the a52dec component.\r\n"
    "Copyright (C) 2000-2003 Michel Lespinasse.\r\n"
    "Copyright (C) 1999-2000 Aaron Holtzman.\r\n"
    "The licence terms of the component (the GNU General Public License) are at "
    "https://liba52.sourceforge.io";

const char* const kFaacNotice =
    "FAAC: Freeware Advanced Audio Coder\r\n"
    "Copyright (C) 2001 M. Bakker\r\n"
    "\r\n"
    "This library is free software; you can redistribute it and/or modify it under the terms of the GNU "
    "Lesser General Public License as published by the Free Software Foundation; either version 2.1 of the "
    "License, or (at your option) any later version.\r\n"
    "\r\n"
    "This library is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; without even "
    "the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. See the GNU Lesser General "
    "Public License for more details.\r\n"
    "\r\n"
    "You should have received a copy of the GNU Lesser General Public License along with this library; if "
    "not, see https://www.gnu.org/licenses/.";

}  // namespace

LLicenseTermsAndCredits* LLicenseTermsAndCredits::GetInstance() {
    // A function-local static is built on its first call, so registrations from static
    // constructors work whatever the order of static initialisation between files.
    static LLicenseTermsAndCredits instance;
    return &instance;
}

void LLicenseTermsAndCredits::InstallLicenseTermsAndCredits(const char* licenseTerms, const char* credits) {
    // The item is never deleted; the registry holds it for the rest of the process.
    auto* item = new LLicenseTermsListItem(licenseTerms, credits);
    LDebugHeapIgnoreLeak(item, sizeof *item);
    items.Add(item);
}

void LLicenseTermsAndCredits::GetLicenseTermsAndCredits(LStringLongTemplate<char>& licenseTerms,
                                                        LStringLongTemplate<char>& credits) const {
    for (LListConstIterator<LLicenseTermsListItem> it(items); it.IsValid(); it.Next()) {
        // Licence terms and credits are appended in the same pass, so both strings list the items
        // in the same order.
        AppendNotice(licenseTerms, it->szLicenseTerms);
        AppendNotice(credits, it->szCredits);
    }
}

void LInstallLicenseTermsAndCredits(const char* licenseTerms, const char* credits) {
    LLicenseTermsAndCredits::GetInstance()->InstallLicenseTermsAndCredits(licenseTerms, credits);
}

void LGetLicenseTermsAndCredits(LStringLongTemplate<char>& licenseTerms, LStringLongTemplate<char>& credits) {
    LLicenseTermsAndCredits::GetInstance()->GetLicenseTermsAndCredits(licenseTerms, credits);
}

// Each of these components registers only licence terms; the null credits are skipped when the
// texts are joined.
LICENSETERMSANDCREDITS_FFmpeg::LICENSETERMSANDCREDITS_FFmpeg() { LInstallLicenseTermsAndCredits(kFFmpegNotice, nullptr); }
LICENSETERMSANDCREDITS_faad2::LICENSETERMSANDCREDITS_faad2() { LInstallLicenseTermsAndCredits(kFaad2Notice, nullptr); }
LICENSETERMSANDCREDITS_a52dec::LICENSETERMSANDCREDITS_a52dec() { LInstallLicenseTermsAndCredits(kA52decNotice, nullptr); }
LICENSETERMSANDCREDITS_faac::LICENSETERMSANDCREDITS_faac() { LInstallLicenseTermsAndCredits(kFaacNotice, nullptr); }

// Registered during start-up, in this order; they come out in the reverse.
LICENSETERMSANDCREDITS_FFmpeg gLICENSETERMSANDCREDITS_FFmpeg;
LICENSETERMSANDCREDITS_faad2 gLICENSETERMSANDCREDITS_faad2;
LICENSETERMSANDCREDITS_a52dec gLICENSETERMSANDCREDITS_a52dec;
LICENSETERMSANDCREDITS_faac gLICENSETERMSANDCREDITS_faac;
