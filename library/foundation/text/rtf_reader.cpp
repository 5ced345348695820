#include "library/foundation/text/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "library/foundation/text/utf8_code_points.h"

namespace {

// Deeper groups are skipped whole: a document of nested braces must not
// grow the state stack without end.
constexpr size_t kMaxDepth = 256;

// kText appends to the rich text, kSkip drops characters, and the table kinds collect font names
// or colours instead of text.
enum class Destination { kText, kSkip, kFontTable, kColorTable };

// Copied onto stack_ at each opening brace and restored from it at the matching closing brace.
struct ReaderState {
    LRichTextAttributes attributes;
    Destination destination = Destination::kText;
    int fallbackCharacters = 1;  // \ucN
};

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// Bytes 0x80 to 0x9F go through the 32-entry table; every other byte keeps its own value as the
// code point, so 0xE9 gives U+00E9.
char32_t FromWindows1252(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? char32_t(kWindows1252High[byte - 0x80]) : char32_t(byte);
}

// A linear search of the control words that turn the current group's destination to kSkip.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::string_view kSkipped[] = {
        "stylesheet", "info",      "pict",     "header",   "headerl",  "headerr",   "headerf",
        "footer",     "footerl",   "footerr",  "footerf",  "footnote", "object",    "fldinst",
        "listtable",  "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl", "pgdsctbl",
        "bkmkstart",  "bkmkend",   "nonshppict", "shp"};
    return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

class RtfReader {
public:
    // Keeps a view of the bytes, not a copy, so they must live until Read returns.
    explicit RtfReader(std::string_view in) : in_(in) {}

    // Input that ends with groups still open just ends the loop, and the text read so far is
    // returned; the text is moved out, so one Read per reader.
    LRichText Read() {
        while (pos_ < in_.size() && !finished_) Step();
        return std::move(text_);
    }

private:
    void Step() {
        const char c = in_[pos_++];
        // Inside a group too deep to keep, only braces are counted until it closes.
        if (ignoredDepth_ > 0) {
            SkipIgnored(c);
            return;
        }
        switch (c) {
            case '{':
                fallbackLeft_ = 0;
                // The deep group pushes no state, and its closing brace is consumed by
                // SkipIgnored, not EndGroup, so stack_ stays balanced.
                if (stack_.size() >= kMaxDepth) {
                    ignoredDepth_ = 1;
                    return;
                }
                stack_.push_back(state_);
                return;
            case '}':
                fallbackLeft_ = 0;
                EndGroup();
                return;
            case '\\':
                ControlWord();
                return;
            // Raw line ends are dropped; only \par and the like, or an escaped line end, make a
            // line feed.
            case '\r':
            case '\n':
                return;
            default:
                if (fallbackLeft_ > 0) {
                    --fallbackLeft_;
                    return;
                }
                // A raw byte is taken as Windows-1252, and only a raw semicolon can end a table
                // entry.
                Character(FromWindows1252(static_cast<unsigned char>(c)), c == ';');
        }
    }

    // ignoredDepth_ reaches 0 at the brace that closes the skipped group, and Step then reads
    // normally again; the byte after a backslash is passed over, so \{ and \} leave the count
    // alone.
    void SkipIgnored(char c) {
        if (c == '\\') {
            ++pos_;  // an escaped brace is no brace
        } else if (c == '{') {
            if (ignoredDepth_ < SIZE_MAX) ++ignoredDepth_;
        } else if (c == '}') {
            --ignoredDepth_;
        }
    }

    // Ending a pending font entry here lets an entry in its own group do without a semicolon. The
    // outermost brace pushed the first state, so popping back to an empty stack, or meeting a
    // brace with nothing to pop, ends the document.
    void EndGroup() {
        if (state_.destination == Destination::kFontTable) EndFont();
        if (stack_.empty()) {
            finished_ = true;
            return;
        }
        state_ = stack_.back();
        stack_.pop_back();
        // The document's own group has closed.
        if (stack_.empty()) finished_ = true;
    }

    // A character of the document: text, or part of a table entry. A raw
    // semicolon ends a table entry; an escaped one does not.
    void Character(char32_t c, bool entryEnd) {
        // A high surrogate waits for its low half; a lone half is no character.
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A second high half replaces one already waiting.
            highSurrogate_ = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            if (highSurrogate_ == 0) return;
            // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (c - 0xDC00);
        }
        // Any non-surrogate also drops a high half still waiting.
        highSurrogate_ = 0;
        switch (state_.destination) {
            case Destination::kText:
                Text(c);
                return;
            case Destination::kFontTable:
                if (entryEnd) {
                    EndFont();
                } else if (tableFont_ && c >= 0x20) {
                    LAppendUTF8(fontName_, c);
                }
                return;
            case Destination::kColorTable:
                if (entryEnd) {
                    // An entry with no colour word stores no colour, which ColorAt answers as
                    // unset.
                    colors_.push_back(colorSet_ ? std::optional<uint32_t>(color_) : std::nullopt);
                    color_ = 0;
                    colorSet_ = false;
                }
                return;
            case Destination::kSkip:
                return;
        }
    }

    // Stores the name, trimmed of spaces at both ends, under its \f number, replacing any earlier
    // entry of that number; a name of spaces only stores an empty string.
    void EndFont() {
        if (!tableFont_) return;
        const size_t first = fontName_.find_first_not_of(' ');
        const size_t last = fontName_.find_last_not_of(' ');
        fonts_[*tableFont_] = first == std::string::npos ? std::string() : fontName_.substr(first, last - first + 1);
        tableFont_.reset();
        fontName_.clear();
    }

    void Text(char32_t c) {
        // Word calls this directly, bypassing Character, so a waiting high half is dropped here
        // too.
        highSurrogate_ = 0;
        // The buffer of a text view takes no NUL and no other control
        // character but the tab and the line ends.
        if (c < 0x20 && c != '\t' && c != '\n') return;
        std::string utf8;
        LAppendUTF8(utf8, c);
        text_.Append(utf8, state_.attributes);
    }

    // A non-letter after the backslash is a control symbol; otherwise up to 32 letters form the
    // word, an optional '-' (taken only before a digit) and digits form the parameter, and one
    // following space is consumed as the delimiter.
    void ControlWord() {
        if (pos_ >= in_.size()) return;
        const char first = in_[pos_];
        if (!IsLetter(first)) {
            ++pos_;
            ControlSymbol(first);
            return;
        }
        const size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]) && pos_ - start < 32) ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        std::optional<int32_t> parameter;
        bool negative = false;
        if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && IsDigit(in_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        if (pos_ < in_.size() && IsDigit(in_[pos_])) {
            int64_t value = 0;
            for (int digits = 0; pos_ < in_.size() && IsDigit(in_[pos_]); ++digits, ++pos_) {
                // Digits past the tenth are consumed but ignored, then the value is capped:
                // \fs99999999999 reads 9999999999, capped to 2147483647.
                if (digits < 10) value = value * 10 + (in_[pos_] - '0');
            }
            value = std::min<int64_t>(value, INT32_MAX);
            parameter = int32_t(negative ? -value : value);
        }
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        if (word == "u" && parameter) {
            Unicode(*parameter);
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        Word(word, parameter);
    }

    void ControlSymbol(char symbol) {
        if (symbol == '\'') {
            int value = 0, digits = 0;
            while (digits < 2 && pos_ < in_.size() && HexValue(in_[pos_]) >= 0) {
                value = value * 16 + HexValue(in_[pos_++]);
                ++digits;
            }
            if (fallbackLeft_ > 0) {
                --fallbackLeft_;
                return;
            }
            if (digits > 0) Character(FromWindows1252(static_cast<unsigned char>(value)), false);
            return;
        }
        if (fallbackLeft_ > 0) {
            --fallbackLeft_;
            return;
        }
        switch (symbol) {
            case '\\':
            case '{':
            case '}':
                Character(char32_t(symbol), false);
                return;
            case '~':
                Character(0xA0, false);
                return;
            case '_':
                Character(0x2011, false);
                return;
            case '*':
                // \* turns the current group's destination to kSkip.
                state_.destination = Destination::kSkip;
                return;
            case '\n':
            case '\r':
                // A backslash before a raw line end makes a line feed.
                Character('\n', false);
                return;
            default:
                return;  // \- and the like: nothing to show
        }
    }

    void Unicode(int32_t value) {
        const int32_t unit = value < 0 ? value + 65536 : value;
        if (unit >= 0 && unit <= 0xFFFF) Character(char32_t(unit), false);
        fallbackLeft_ = state_.fallbackCharacters;
    }

    void Word(std::string_view word, std::optional<int32_t> parameter) {
        // Without a parameter value is 1, and on is false only for an explicit 0, so \b and \b1
        // set bold and \b0 clears it.
        const int32_t value = parameter.value_or(1);
        const bool on = !parameter || *parameter != 0;
        if (word == "fonttbl") {
            state_.destination = Destination::kFontTable;
            return;
        }
        if (word == "colortbl") {
            state_.destination = Destination::kColorTable;
            colors_.clear();
            return;
        }
        if (IsSkippedDestination(word)) {
            state_.destination = Destination::kSkip;
            return;
        }
        if (state_.destination == Destination::kFontTable) {
            // \f N ends any previous entry and begins one for N; other words in the font table are
            // ignored.
            if (word == "f" && parameter) {
                EndFont();
                tableFont_ = *parameter;
            }
            return;
        }
        if (state_.destination == Destination::kColorTable) {
            // Channels are clamped to 0 to 255 and placed as 0xRRGGBB: \red255\green128\blue0
            // gives 0xFF8000.
            const int channel = std::clamp(value, 0, 255);
            if (word == "red") color_ = (color_ & 0x00FFFF) | uint32_t(channel) << 16;
            if (word == "green") color_ = (color_ & 0xFF00FF) | uint32_t(channel) << 8;
            if (word == "blue") color_ = (color_ & 0xFFFF00) | uint32_t(channel);
            if (word == "red" || word == "green" || word == "blue") colorSet_ = true;
            return;
        }
        if (state_.destination == Destination::kSkip) return;
        LRichTextAttributes& a = state_.attributes;
        // Paragraph, section, page and row ends all become a line feed.
        if (word == "par" || word == "sect" || word == "page" || word == "row") {
            Text('\n');
        } else if (word == "line") {
            Text(0x2028);
        } else if (word == "tab" || word == "cell") {
            Text('\t');
        } else if (word == "emdash") {
            Text(0x2014);
        } else if (word == "endash") {
            Text(0x2013);
        } else if (word == "lquote") {
            Text(0x2018);
        } else if (word == "rquote") {
            Text(0x2019);
        } else if (word == "ldblquote") {
            Text(0x201C);
        } else if (word == "rdblquote") {
            Text(0x201D);
        } else if (word == "bullet") {
            Text(0x2022);
        } else if (word == "emspace") {
            Text(0x2003);
        } else if (word == "enspace") {
            Text(0x2002);
        } else if (word == "uc") {
            // Kept in the group state, so the value reverts at the group's closing brace.
            state_.fallbackCharacters = std::clamp(value, 0, 16);
        } else if (word == "b") {
            a.bold = on;
        } else if (word == "i") {
            a.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
                   word == "ulth" || word == "ulwave") {
            a.underline = on;
        } else if (word == "ulnone") {
            a.underline = false;
        } else if (word == "strike") {
            a.strike = on;
        } else if (word == "f") {
            // An index missing from the font table gives an empty family, the view's own font.
            const auto found = fonts_.find(value);
            a.fontFamily = found != fonts_.end() ? found->second : std::string();
        } else if (word == "fs") {
            // Half-points to points: \fs24 gives 12, values are capped at 32767 (16383.5 points),
            // and 0 or less leaves the view's size.
            a.fontSize = value > 0 ? std::min(value, 32767) / 2.0 : 0;
        } else if (word == "cf") {
            // Indexes follow the colour table's order; see ColorAt for which give no colour.
            a.hasColor = ColorAt(value, a.color);
        } else if (word == "cb" || word == "highlight") {
            a.hasBackground = ColorAt(value, a.background);
        } else if (word == "plain") {
            // Character attributes go back to their defaults while the four paragraph ones carry
            // over.
            const LRichTextAttributes kept = a;
            a = LRichTextAttributes();
            a.alignment = kept.alignment;
            a.firstLineIndent = kept.firstLineIndent;
            a.spaceBefore = kept.spaceBefore;
            a.spaceAfter = kept.spaceAfter;
        } else if (word == "pard") {
            a.alignment = 0;
            a.firstLineIndent = a.spaceBefore = a.spaceAfter = 0;
        } else if (word == "ql") {
            a.alignment = 0;
        } else if (word == "qc") {
            a.alignment = 1;
        } else if (word == "qr") {
            a.alignment = 2;
        } else if (word == "qj") {
            a.alignment = 3;
        } else if (word == "fi") {
            // Twips to points: \fi-360 gives -18; the indent may be negative, while \sb and \sa
            // below 0 become 0.
            a.firstLineIndent = value / 20.0;
        } else if (word == "sb") {
            a.spaceBefore = std::max(value, 0) / 20.0;
        } else if (word == "sa") {
            a.spaceAfter = std::max(value, 0) / 20.0;
        }
    }

    // Index 0 or less, an index past the table, or an entry with no colour word all answer false
    // with color set to 0.
    bool ColorAt(int32_t index, uint32_t& color) const {
        if (index <= 0 || size_t(index) >= colors_.size() || !colors_[size_t(index)]) {
            color = 0;
            return false;
        }
        color = *colors_[size_t(index)];
        return true;
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string_view in_;
    size_t pos_ = 0;
    bool finished_ = false;
    // Open braces of a group skipped for depth; 0 while reading normally.
    size_t ignoredDepth_ = 0;
    std::vector<ReaderState> stack_;
    ReaderState state_;
    int fallbackLeft_ = 0;
    // A high surrogate half waiting for its low half; 0 when none waits.
    char32_t highSurrogate_ = 0;
    std::map<int32_t, std::string> fonts_;
    // The \f number of the font entry being read; empty between entries.
    std::optional<int32_t> tableFont_;
    std::string fontName_;
    // Colour table entries by index, from the most recent \colortbl.
    std::vector<std::optional<uint32_t>> colors_;
    // The colour entry being built; colorSet_ records whether any colour word set it.
    uint32_t color_ = 0;
    bool colorSet_ = false;
    LRichText text_;
};

}  // namespace

// Only input starting with the exact bytes {\rtf is read; anything else answers false and leaves
// out unchanged. Otherwise out is replaced by whatever could be read, even from a truncated
// document.
bool LReadRTF(std::string_view bytes, LRichText& out) {
    if (bytes.substr(0, 5) != "{\\rtf") return false;
    out = RtfReader(bytes).Read();
    return true;
}
