/*
 * Checks URL. Text must hold only URL characters, with percent escapes of two hex digits; the
 * scheme is reported lowercased. File paths are made absolute and percent-escaped, and they come
 * back decoded. Non-file URLs yield their decoded path. Only existing local files are reachable.
 * The free escape functions keep a chosen set of marks and pass malformed escapes through.
 */
#include "platform/cf/cf_url.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::cf {
namespace {

// One text, whether CreateWithString should accept it, and the lowercased scheme, empty when there
// is none.
struct TextCase {
    const char* name;
    const char* text;
    bool valid;
    const char* scheme;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class UrlFromTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UrlFromTextTest, AcceptsOnlyUrlCharacters)
{
    const TextCase& c = GetParam();
    OwnedRef<const URL> url(URL::CreateWithString(c.text));
    ASSERT_EQ(static_cast<bool>(url), c.valid);
    if (!url)
        return;
    // An accepted URL keeps its text unchanged, including an upper-case scheme; only Scheme
    // lowercases it.
    EXPECT_EQ(url->GetString(), c.text);
    EXPECT_EQ(url->Scheme(), c.scheme);
}

// Text without a scheme is accepted, with an empty scheme. A percent sign needs two hex digits
// after it, so %zz and %2 are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, UrlFromTextTest,
    ::testing::Values(TextCase{"https", "https://example.com/a?b=c&d=%20e#f", true, "https"},
                      TextCase{"upper_scheme", "HTTP://example.com/", true, "http"},
                      TextCase{"file", "file:///tmp/a%20b", true, "file"},
                      TextCase{"no_scheme", "www.example.com/page", true, ""},
                      TextCase{"mailto", "mailto:someone@example.com", true, "mailto"},
                      TextCase{"space", "http://example.com/a b", false, ""},
                      TextCase{"non_ascii", "http://example.com/\xC3\xA9", false, ""},
                      TextCase{"quote", "http://example.com/\"", false, ""},
                      TextCase{"bad_escape", "http://example.com/%zz", false, ""},
                      TextCase{"cut_escape", "http://example.com/%2", false, ""},
                      TextCase{"empty", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A path, whether it names a folder, the URL text it should give, and the path expected back.
struct PathCase {
    const char* name;
    const char* path;
    bool directory;
    const char* url;
    const char* back;
};

void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class UrlFromPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(UrlFromPathTest, EscapesThePathAndGivesItBack)
{
    const PathCase& c = GetParam();
    OwnedRef<const URL> url(URL::CreateWithFilePath(c.path, c.directory));
    ASSERT_TRUE(url);
    EXPECT_TRUE(url->IsFileURL());
    EXPECT_EQ(url->GetString(), c.url);
    // The path comes back decoded and without a folder's trailing slash, except for the root,
    // which stays "/".
    EXPECT_EQ(url->CopyFileSystemPath(), c.back);
}

// Folders gain a trailing slash in the URL, and #, ? and % are escaped so they stay part of the
// file name.
INSTANTIATE_TEST_SUITE_P(
    Paths, UrlFromPathTest,
    ::testing::Values(PathCase{"plain", "/tmp/a.txt", false, "file:///tmp/a.txt", "/tmp/a.txt"},
                      PathCase{"folder", "/tmp/dir", true, "file:///tmp/dir/", "/tmp/dir"},
                      PathCase{"root", "/", true, "file:///", "/"},
                      PathCase{"space_and_accent", "/tmp/my file\xC3\xA9", false, "file:///tmp/my%20file%C3%A9",
                               "/tmp/my file\xC3\xA9"},
                      PathCase{"url_marks", "/tmp/a#b?c%d", false, "file:///tmp/a%23b%3Fc%25d", "/tmp/a#b?c%d"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Url, RelativePathIsTakenFromTheCurrentFolder)
{
    OwnedRef<const URL> url(URL::CreateWithFilePath("x.txt", false));
    ASSERT_TRUE(url);
    std::string path = url->CopyFileSystemPath();
    // The current folder varies, so only the leading slash and the tail are checked.
    EXPECT_EQ(path.front(), '/');
    EXPECT_EQ(path.substr(path.size() - 6), "/x.txt");
    EXPECT_EQ(URL::CreateWithFilePath("", false), nullptr);
}

TEST(Url, FileSystemPathOfOtherUrlsIsTheirDecodedPath)
{
    OwnedRef<const URL> web(URL::CreateWithString("https://example.com/a%20b/?q=1#top"));
    // The query and fragment are dropped, %20 is decoded and the trailing slash is removed.
    EXPECT_EQ(web->CopyFileSystemPath(), "/a b");
    OwnedRef<const URL> local(URL::CreateWithString("file://localhost/etc/hosts"));
    EXPECT_EQ(local->CopyFileSystemPath(), "/etc/hosts");
}

TEST(Url, ReachableOnlyForExistingFiles)
{
    test::TempFolder folder;
    test::WriteFile(folder.Join("here"), "x");
    OwnedRef<const URL> here(URL::CreateWithFilePath(folder.Join("here"), false));
    OwnedRef<const URL> dir(URL::CreateWithFilePath(folder.Path(), true));
    OwnedRef<const URL> gone(URL::CreateWithFilePath(folder.Join("gone"), false));
    OwnedRef<const URL> web(URL::CreateWithString("http://example.com/"));
    EXPECT_TRUE(here->ResourceIsReachable());
    EXPECT_TRUE(dir->ResourceIsReachable());
    EXPECT_FALSE(gone->ResourceIsReachable());
    // An http URL is not reachable even though its text is valid.
    EXPECT_FALSE(web->ResourceIsReachable());
}

TEST(Url, PercentEscapesLeaveTheChosenMarksAlone)
{
    // The marks a web address keeps when its text is escaped for a URL.
    const char* keep = "!*'();:&=+$,/?%#[]@\"";
    // Characters outside keep are escaped byte by byte in UTF-8, so the space and the two bytes of
    // the non-ASCII letter are escaped, while [ ] stay because keep lists them.
    EXPECT_EQ(AddPercentEscapes("http://example.com/a b/\xC3\xA9?x=1&y=[2]", keep),
              "http://example.com/a%20b/%C3%A9?x=1&y=[2]");
    EXPECT_EQ(AddPercentEscapes("a b<>", ""), "a%20b%3C%3E");
    OwnedRef<const URL> url(URL::CreateWithString(AddPercentEscapes("http://example.com/a b", keep)));
    EXPECT_TRUE(url);
    // Malformed escapes pass through unchanged, while the well-formed one decodes.
    EXPECT_EQ(RemovePercentEscapes("a%20b%zz%4"), "a b%zz%4");
}

} // namespace
} // namespace platform::cf
