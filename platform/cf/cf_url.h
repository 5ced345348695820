#pragma once
// Immutable URL: a file URL made from a path, or any URL made from text.

#include "platform/cf/cf_object.h"

#include <string>
#include <string_view>

namespace platform::cf {

class URL final : public Object {
public:
    static constexpr TypeId kTypeId = TypeId::URL;

    // A "file://" URL of the path; a relative path is taken from the current
    // folder. A directory URL ends with '/'. Null for an empty path.
    static const URL* CreateWithFilePath(std::string_view path, bool isDirectory);
    // A URL of the text when every character may stand in a URL (ASCII
    // letters, digits, the reserved and unreserved marks, and '%' followed by
    // two hex digits); null otherwise, as for text with spaces or non-ASCII.
    static const URL* CreateWithString(std::string_view text);

    // The whole URL as text.
    const std::string& GetString() const { return text_; }
    // The scheme in lower case ("http", "file"), empty for a relative URL.
    const std::string& Scheme() const { return scheme_; }
    bool IsFileURL() const { return scheme_ == "file"; }
    // The URL's path with escapes decoded and without a trailing '/' (except
    // for the root); for a file URL the file-system path.
    std::string CopyFileSystemPath() const;
    // A file URL whose item exists.
    bool ResourceIsReachable() const;

    bool IsEqualTo(const Object& other) const override;

private:
    URL(std::string text, std::string scheme);

    const std::string text_;
    const std::string scheme_;
};

// The UTF-8 text with every byte percent-escaped except ASCII letters, digits,
// "-._~" and the characters of leaveUnescaped.
std::string AddPercentEscapes(std::string_view text, std::string_view leaveUnescaped);
// The text with each "%XX" decoded; a '%' without two hex digits stays.
std::string RemovePercentEscapes(std::string_view text);

} // namespace platform::cf
