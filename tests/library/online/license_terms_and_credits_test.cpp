// The registry of the optional components' notices: how notices are joined
// into the about box's texts, and the four registered at start-up.
#include "library/online/license_terms_and_credits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The exact text the tests expect between two joined terms texts: a blank line, a row of equals
// signs and another blank line, all with CRLF line ends.
const std::string kSeparator = "\r\n\r\n===================\r\n\r\n";

struct Notice {
    const char* terms;
    const char* credits;
};

// Each case installs its notices in order, starts the terms from termsBefore and checks both
// texts. In "into empty texts", A and then B are installed, giving "B" + separator + "A": the
// latest comes first. The credits are just "a", because B's null credit adds nothing and adds no
// separator. Null and empty entries are skipped, and a notice installed twice appears twice.
TEST(LicenseTermsAndCreditsTest, NoticesJoinLatestFirstWithSeparatorsOnlyBetweenTexts) {
    struct Case {
        const char* name;
        std::vector<Notice> installed;  // in the order of registration
        const char* termsBefore;
        std::string terms;
        std::string credits;
    } cases[] = {
        {"nothing registered", {}, "Ours", "Ours", ""},
        {"into empty texts", {{"A", "a"}, {"B", nullptr}}, "", "B" + kSeparator + "A", "a"},
        {"after the caller's text", {{"A", "a"}}, "Ours", "Ours" + kSeparator + "A", "a"},
        {"null and empty skipped", {{nullptr, ""}, {"", nullptr}, {"C", nullptr}}, "", "C", ""},
        {"one notice twice", {{"D", nullptr}, {"D", nullptr}}, "", "D" + kSeparator + "D", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh registry for each case, so that notices installed in one case cannot show up in
        // the next.
        LLicenseTermsAndCredits registry;
        for (const Notice& n : c.installed) registry.InstallLicenseTermsAndCredits(n.terms, n.credits);
        LStringLongTemplate<char> terms, credits;
        terms.Append(c.termsBefore);
        registry.GetLicenseTermsAndCredits(terms, credits);
        EXPECT_EQ(terms.c_str(), c.terms);
        EXPECT_EQ(credits.c_str(), c.credits);
    }
}

// Reads the process-wide registry. All four openings must be present, in the listed order, with
// the first at offset 0.
TEST(LicenseTermsAndCreditsTest, TheComponentsRegisteredAtStartUpComeOutLatestFirst) {
    LStringLongTemplate<char> terms, credits;
    LGetLicenseTermsAndCredits(terms, credits);
    const std::string text = terms.c_str();
    std::vector<size_t> starts;
    for (const char* opening : {"FAAC", "This application may use the a52dec component.",
                                "This application may use an AAC decoder component.",
                                "This application may use the FFmpeg component."}) {
        starts.push_back(text.find(opening));
        EXPECT_NE(starts.back(), std::string::npos) << opening;
    }
    EXPECT_EQ(starts[0], 0u) << "the first notice has no separator before it";
    for (size_t i = 1; i < starts.size(); ++i) {
        EXPECT_GT(starts[i], starts[i - 1]);
        // The text just before each later notice must be exactly the separator, so nothing can sit
        // between two notices.
        EXPECT_EQ(text.compare(starts[i] - kSeparator.size(), kSeparator.size(), kSeparator), 0);
    }
    // Empty credits show that none of the four start-up notices gives a credits text.
    EXPECT_TRUE(credits.IsEmpty()) << "the components give licence terms only";
    // The wording FAAD2's licence prescribes.
    EXPECT_NE(text.find("\r\nFAAD2 AAC/HE-AAC/HE-AACv2/DRM decoder. Code from FAAD2 is copyright (c) Nero AG, "
                        "www.nero.com\r\n"),
              std::string::npos);
}

}  // namespace
