/*
 * Tests the argument-text helpers: walking a text word by word with
 * LCommandLineArgumentStringExpander, counting arguments, filling a string list, and splitting a
 * program from its arguments. Words end at blanks only; double quotes and backslash-blank keep
 * blanks inside a word, an empty quoted argument ends the walk, and shell characters stay plain
 * text. The last tests cover the process-wide kept command line set by
 * LUnixAppCopyCommandLineArguments, with lookup, removal and named values. Each of those tests
 * loads it again first, because it is shared by all tests.
 */
#include "library/system/process/command_line_arguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// --- Walking an argument text -------------------------------------------------

struct ExpanderCase {
    // The name is also used as the test's name suffix.
    std::string name;
    std::string text;
    // The current argument after construction, then after each NextArgument
    // that answered true.
    std::vector<std::string> arguments;
};

// Prints only the name, so failure messages stay short.
std::ostream& operator<<(std::ostream& out, const ExpanderCase& c) { return out << c.name; }

class ExpanderWalk : public testing::TestWithParam<ExpanderCase> {};

TEST_P(ExpanderWalk, ReadsTheArgumentsInOrder) {
    const ExpanderCase& c = GetParam();
    LCommandLineArgumentStringExpander expander(c.text.c_str());
    // The first argument is read before any NextArgument call, so an empty or blank text still
    // gives one empty string.
    std::vector<std::string> seen{expander.GetCurrentArgument()};
    while (expander.NextArgument()) seen.emplace_back(expander.GetCurrentArgument());
    EXPECT_EQ(seen, c.arguments);
}

// For example ab"cd ef"gh gives abcd ef then gh, because a quote inside a word opens a run that
// may hold blanks; a backslash not followed by a blank is kept, as in a\b.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExpanderWalk,
    testing::Values(ExpanderCase{"empty", "", {""}}, ExpanderCase{"blank_only", "   ", {""}},
                    ExpanderCase{"three_words", "one two three", {"one", "two", "three"}},
                    ExpanderCase{"leading_white_space", " \t lead", {"lead"}},
                    ExpanderCase{"two_blanks_between", "a  b", {"a", "b"}},
                    ExpanderCase{"backslash_blank_inside_word", "a\\ b c", {"a b", "c"}},
                    ExpanderCase{"quoted_run_with_blanks", "\"x y\" z", {"x y", "z"}},
                    ExpanderCase{"quote_inside_word_ends_it", "ab\"cd ef\"gh", {"abcd ef", "gh"}},
                    ExpanderCase{"empty_quotes_end_the_walk", "a \"\" b", {"a"}},
                    ExpanderCase{"lone_backslash_kept", "a\\b c\\", {"a\\b", "c\\"}},
                    ExpanderCase{"tab_does_not_end_a_word", "a\tb", {"a\tb"}},
                    ExpanderCase{"unterminated_quote", "\"open text", {"open text"}},
                    ExpanderCase{"shell_characters_are_plain", "$(id) ; | `x` 'q'",
                                 {"$(id)", ";", "|", "`x`", "'q'"}}),
    [](const testing::TestParamInfo<ExpanderCase>& info) { return info.param.name; });

struct CountCase {
    const char* text;
    long count;
};

TEST(ExpanderCount, CountsTheArgumentsAfterTheFirst) {
    // The count leaves out the first argument and stops at an empty quoted one, so one "" three
    // counts 0.
    const CountCase cases[] = {
        {"", 0}, {"one", 0}, {"one two three", 2}, {"one \"two three\"", 1}, {"one \"\" three", 0}, {"  ", 0},
    };
    // The expander's own text does not change the result, since GetArgumentCount is given the text
    // to count.
    const LCommandLineArgumentStringExpander expander("unrelated text of five words");
    for (const CountCase& c : cases) {
        EXPECT_EQ(expander.GetArgumentCount(c.text), c.count) << c.text;
    }
}

TEST(ArgumentsToList, TakesTheNonEmptyArgumentsUpToTheFirstEmptyOne) {
    const struct {
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {"prog -a \"b c\"", {"prog", "-a", "b c"}},
        {"\"\" a b", {"a", "b"}},  // an empty first argument is skipped
        {"cmd \"\" x", {"cmd"}},
        {"", {}},
    };
    LStringListTemplate<char> list;
    // The list starts with a leftover item, so each call must replace what the list holds rather
    // than append to it.
    list.Add("left over");
    for (const auto& c : cases) {
        LCommandLineArgumentsToList(c.text, list);
        std::vector<std::string> got;
        for (size_t i = 0; i < list.GetItemCount(); ++i) got.emplace_back(list.GetItem(i));
        EXPECT_EQ(got, c.expected) << c.text;
        // The item array must stay null-terminated after every fill, including an empty one.
        EXPECT_EQ(list.GetItems()[list.GetItemCount()], nullptr);
    }
}

// --- Splitting a program from its arguments ------------------------------------

struct SplitCase {
    std::string name;
    std::string line;
    bool ok;
    std::string exe;
    std::string args;
};

std::ostream& operator<<(std::ostream& out, const SplitCase& c) { return out << c.name; }

std::string Quoted(std::string text) {
    text.insert(text.begin(), '"');
    text.push_back('"');
    return text;
}

class SplitExecutable : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitExecutable, SplitsTheLine) {
    const SplitCase& c = GetParam();
    // Both outputs start as stale, so the expected values also show that a failing call clears
    // them.
    char exe[260] = "stale";
    LStringLongTemplate<char> args("stale");
    EXPECT_EQ(LSplitExecutableAndArguments(exe, args, c.line.c_str()), c.ok);
    EXPECT_STREQ(exe, c.exe.c_str());
    EXPECT_STREQ(args.c_str(), c.args.c_str());
}

// After a closing quote the arguments keep their leading blank (" -x"); after an unquoted program
// they do not. A program name of 260 characters or more does not fit the 260-byte buffer and
// fails.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitExecutable,
    testing::Values(
        SplitCase{"quoted_path_with_blank_and_option", "\"/Applications/My App.app\" -x", true,
                  "/Applications/My App.app", " -x"},
        SplitCase{"three_words", "one two three", true, "one", "two three"}, SplitCase{"empty", "", false, "", ""},
        SplitCase{"lone_quote", "\"", false, "", ""}, SplitCase{"program_only", "prog", true, "prog", ""},
        SplitCase{"quoted_program_only", "\"/a b/c\"", true, "/a b/c", ""},
        SplitCase{"no_closing_quote", "\"/no/closing quote", true, "/no/closing quote", ""},
        SplitCase{"program_too_long", std::string(300, 'p') + " x", false, "", ""},
        SplitCase{"quoted_program_too_long", Quoted(std::string(260, 'p')), false, "", ""}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// --- The kept command line -----------------------------------------------------

TEST(CommandLine, KeepsTheArgumentsAndLeavesOutAProcessSerialNumber) {
    char program[] = "/opt/prog";
    char psn[] = "-psn_0_1234";
    char file[] = "preset.zpn";
    char* argv[] = {program, psn, file, nullptr};
    // A -psn_ entry right after the program is dropped, so two entries remain and the later ones
    // move down.
    LUnixAppCopyCommandLineArguments(3, argv);
    ASSERT_EQ(LGetCommandLineArgumentCount(), 2);
    // EXPECT_EQ compares char pointers here, so the kept entries must be the very pointers from
    // argv.
    EXPECT_EQ(LGetCommandLineArgument(0), program);
    EXPECT_EQ(LGetCommandLineArgument(1), file);
    // An index past the last entry gives null.
    EXPECT_EQ(LGetCommandLineArgument(2), nullptr);
}

TEST(CommandLine, KeepsAProcessSerialNumberAnywhereButFirst) {
    char program[] = "/opt/prog";
    char first[] = "-logon";
    char psn[] = "-psn_0_1";
    char* argv[] = {program, first, psn, nullptr};
    // A -psn_ entry that is not the first argument is kept.
    LUnixAppCopyCommandLineArguments(3, argv);
    ASSERT_EQ(LGetCommandLineArgumentCount(), 3);
    EXPECT_STREQ(LGetCommandLineArgument(1), "-logon");
    EXPECT_STREQ(LGetCommandLineArgument(2), "-psn_0_1");
}

TEST(CommandLine, KeepsAProgramAlone) {
    char program[] = "/opt/prog";
    char* argv[] = {program, nullptr};
    LUnixAppCopyCommandLineArguments(1, argv);
    EXPECT_EQ(LGetCommandLineArgumentCount(), 1);
    EXPECT_EQ(LGetCommandLineArgument(1), nullptr);
    // The run executable is the program pointer from argv itself.
    EXPECT_EQ(LGetCommandLineRunExe(), program);
}

TEST(CommandLine, RemovingAnArgumentMovesTheLaterOnesDown) {
    char program[] = "/opt/prog";
    char survey[] = "-surveysched";
    char* argv[] = {program, survey, nullptr};
    LUnixAppCopyCommandLineArguments(2, argv);
    LRemoveCommandLineArgument(1);
    EXPECT_EQ(LGetCommandLineArgumentCount(), 1);
    EXPECT_EQ(LGetCommandLineArgument(1), nullptr);

    char a[] = "a";
    char b[] = "b";
    char* three[] = {program, a, b, nullptr};
    LUnixAppCopyCommandLineArguments(3, three);
    LRemoveCommandLineArgument(1);
    ASSERT_EQ(LGetCommandLineArgumentCount(), 2);
    EXPECT_EQ(LGetCommandLineArgument(1), b);
    EXPECT_EQ(LGetCommandLineArgument(2), nullptr);
    // Outside the kept arguments nothing changes.
    LRemoveCommandLineArgument(2);
    LRemoveCommandLineArgument(-1);
    EXPECT_EQ(LGetCommandLineArgumentCount(), 2);
}

}  // namespace

TEST(CommandLine, ValueOfANamedArgument) {
    char program[] = "/opt/prog";
    char name[] = "-preset";
    char file[] = "a.zpn";
    char flag[] = "-quiet";
    char last[] = "-last";
    char* argv[] = {program, name, file, flag, last, nullptr};
    LUnixAppCopyCommandLineArguments(5, argv);
    struct Case {
        const char* name;
        const char* value;
    };
    // The value is the entry after the name even when it starts with a dash, like -last. A name at
    // the end, an unknown name, the program itself, or a different case all give an empty value.
    const Case cases[] = {
        {"-preset", "a.zpn"}, {"-quiet", "-last"}, {"-last", ""}, {"-missing", ""}, {"/opt/prog", ""}, {"-PRESET", ""},
    };
    for (const Case& c : cases) {
        // Starts as stale, so the expected empty values show that the call writes them.
        char value[260] = "stale";
        LGetCommandLineArgumentValue(c.name, value);
        EXPECT_STREQ(value, c.value) << c.name;
    }
    std::string longValue(300, 'v');
    char* longArgv[] = {program, name, longValue.data(), nullptr};
    LUnixAppCopyCommandLineArguments(3, longArgv);
    char value[260];
    LGetCommandLineArgumentValue("-preset", value);
    // A 300-character value is cut to 259 characters in the 260-byte buffer.
    EXPECT_EQ(std::string(value), longValue.substr(0, 259));
}
