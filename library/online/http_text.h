#pragma once
// The texts of HTTP/1.0: splitting URLs, resolving redirections, reading
// status and header lines, and checking what goes into a request, so that
// no value can add a header or a request of its own.

#include <cstddef>

#include "library/foundation/string_long.h"

// host (260 bytes) gets the host part, with its port when it has one; path
// the rest from the first single '/' on, cut to pathSize - 1 bytes; empty
// without one. Text up to a "//" is dropped.
void ProcessHTTPSplitHost(const char* url, char* host, char* path, size_t pathSize);

// The status code of a status line: past the first "HTTP/1." and two more
// characters, the number up to the next space; 0 when there is none.
int LHTTPGetReturnCode(const char* line);

// A status line read with "HTTP/%d.%d %d": true with the code.
bool LHTTPParseStatusLine(const char* line, int& status);

// The code of a download's status line: -1 when the line does not begin
// with "HTTP" (in any case), else the number at characters 9 to 11 (0 when
// the line is shorter).
int LHTTPGetDownloadStatusCode(const char* line);

// A line that begins with "Content-Length:" (exact case), spaces after it:
// true with the number. length is 0 otherwise.
bool LHTTPParseContentLength(size_t& length, const char* line);

// The value of a download's "Content-Length: " (exactly that) header: true
// with the leading number (0 when there is none, as atoi reads it); false
// for a line that is no such header, and for a negative or too large value.
bool LHTTPParseDownloadContentLength(const char* line, bool& isHeader, unsigned long long& length);

// The value of a "Location:" header (any case, spaces after the colon
// skipped), or null for another line.
const char* LHTTPGetLocationValue(const char* line);

// location against the request's url, appended to target: an absolute
// location as it stands; one beginning with '/' after the scheme and host of
// url; any other after url itself, "../" taking one level off and "./"
// dropped. False when a parent cannot be taken.
bool LHTTPResolveRedirection(LStringLongTemplate<char>& target, const char* url, const char* location);

// url (cut at 259 bytes) without its last component into parent (260
// bytes): ".../a/b" gives ".../a", "scheme://host/a" gives "scheme://host",
// "scheme://host" gives "". False for a url that ends in "//".
bool LHTTPGetURLParent(char* parent, const char* url);

// Method, host and path go into the request line as they are: none may hold
// a space or a control character (CR and LF among them). A host may not be
// empty; a path may.
bool LHTTPIsRequestWord(const char* text);
// Extra header lines, separated by CR LF, without the last line end: no
// empty line, no lone CR or LF, no other control character but a tab.
bool LHTTPAreExtraHeadersValid(const char* headers);

// A file name for filename="..." of a form part: '"', CR and LF are
// percent-escaped. Into out, cut at size - 1 bytes without splitting an
// escape.
void LHTTPEscapeFormFileName(char* out, size_t size, const char* name);
