#pragma once
// Writes a styled text as an RTF document that LReadRTF reads back to the
// same runs (sizes to half points, indents and spacing to twentieths of a
// point) and other RTF readers show alike.

#include <string>

#include "library/foundation/text/rich_text.h"

std::string LWriteRTF(const LRichText& text);
