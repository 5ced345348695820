#pragma once
// Lays text out in a box and draws it (the platform's text system: a text
// storage, a layout manager and a text container), over Pango.
//
// The container has a width and a height (either may be unbounded). Lines
// break by the paragraph's line-break mode: word wrapping (a word longer than
// the line breaks between characters), character wrapping, clipping (one line
// per paragraph, cut at the container's right edge) or truncation with "..."
// (one line per paragraph). Only lines that fit the container's height
// entirely are laid out; when text remains, the container's own line-break
// mode decides the last line: word wrapping keeps it as laid out, character
// wrapping re-breaks it between characters, clipping gives it the rest of
// its paragraph cut at the edge, truncation ends the rest with "...".
// Alignment places each line within the container's width (within the widest
// line when the width is unbounded).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/paint/font.h"
#include "platform/paint/geometry.h"
#include "platform/paint/graphics_context.h"

typedef struct _PangoLayout PangoLayout;

namespace zephon::paint {

enum class LineBreak {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5,
};

enum class TextAlignment { Left, Center, Right, Natural };

struct TextStyle {
    // None: the system font at the system size.
    std::optional<Font> font;
    Rgba color;
    bool underline = false;
    bool strikethrough = false;
    // Each line this many points high (a paragraph's maximum line height
    // plus its spacing); 0 keeps the font's own line height.
    double lineHeight = 0;
    // Strokes the glyphs with the outline colour, then fills them; the width
    // is a percentage of the font size.
    bool outline = false;
    Rgba outlineColor;
    double outlineWidth = 0;

    bool operator==(const TextStyle&) const = default;
};

// Where a character lies: x from the start of its line, y its baseline below
// the top of the line, or 0 with laidOut false when its line did not fit.
struct CharacterLocation {
    uint32_t character = 0;
    size_t byteOffset = 0;
    double x = 0;
    double y = 0;
    bool laidOut = false;
};

class TextLayout {
public:
    static constexpr double kUnbounded = std::numeric_limits<double>::infinity();

    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // UTF-8; invalid sequences are replaced.
    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }
    void SetStyle(const TextStyle& style);
    const TextStyle& GetStyle() const { return style_; }
    void SetAlignment(TextAlignment alignment);
    TextAlignment GetAlignment() const { return alignment_; }
    void SetLineBreak(LineBreak mode);
    LineBreak GetLineBreak() const { return lineBreak_; }
    // A side of 0 or less, or beyond what the layout can hold, is unbounded.
    void SetContainerSize(Size size);
    Size GetContainerSize() const { return container_; }
    void SetContainerLineBreak(LineBreak mode);
    LineBreak GetContainerLineBreak() const { return containerLineBreak_; }

    // The size of the laid-out lines.
    Size UsedSize() const;
    // The number of lines laid out.
    int LineCount() const;
    // The height of one line of the style's font.
    double DefaultLineHeight() const;
    // One entry per character (Unicode code point) of the text.
    std::vector<CharacterLocation> CharacterLocations() const;

    // Draws the laid-out lines with the top-left corner of the container at
    // `origin`, in the context's user space taken as y downward.
    void Draw(GraphicsContext& context, Point origin) const;

private:
    struct Line;

    void Invalidate();
    void Update() const;
    void Configure(PangoLayout* layout, const std::string& text, LineBreak mode) const;
    void CollectLines(PangoLayout* layout, int firstLine, int lastLine, double top, bool clip) const;
    double LayoutWidth() const;
    bool HasWidth() const;
    bool HasHeight() const;

    std::string text_;
    TextStyle style_;
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreak lineBreak_ = LineBreak::WordWrap;
    Size container_{kUnbounded, kUnbounded};
    LineBreak containerLineBreak_ = LineBreak::WordWrap;

    // The layout of the whole text and the one of a re-broken last line.
    PangoLayout* main_ = nullptr;
    PangoLayout* tail_ = nullptr;
    mutable bool dirty_ = true;
    mutable std::vector<Line> lines_;
    mutable int fittingLines_ = 0;
    mutable Size used_;
    // The line height of the font last asked about.
    mutable std::optional<Font> lineHeightFont_;
    mutable double lineHeight_ = 0;
};

// The glyphs of a text laid out in lines without a width, for turning text
// into outlines. Positions are in user units: a glyph's x from the start of
// its line, its y offset from the baseline (downward), its outline upright in
// y-downward space around its own origin.
struct TextOutlineGlyph {
    double x = 0;
    double y = 0;
    double advance = 0;
    Path outline;
};

struct TextOutlineRun {
    // Whether the run uses the asked font rather than a fallback.
    bool baseFont = true;
    FontMetrics metrics;
    std::vector<TextOutlineGlyph> glyphs;
};

struct TextOutlineLine {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double width = 0;
    std::vector<TextOutlineRun> runs;
};

// Whether the character is a letter of any script.
bool IsLetter(uint32_t character);

std::vector<TextOutlineLine> LayOutTextOutlines(const Font& font, const std::string& text);

}  // namespace zephon::paint
