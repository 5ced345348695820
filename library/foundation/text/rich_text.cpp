/*
 * Builds a styled text from runs and flattens it back to plain text.
 */
#include "library/foundation/text/rich_text.h"

// Empty text adds no run.
void LRichText::Append(const std::string& text, const LRichTextAttributes& attributes) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().attributes == attributes) {
        runs.back().text += text;
        return;
    }
    runs.push_back({text, attributes});
}

// Concatenates every run in order, dropping all attributes.
std::string LRichText::PlainText() const {
    std::string text;
    for (const LRichTextRun& run : runs) text += run.text;
    return text;
}
