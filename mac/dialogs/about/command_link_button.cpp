/*
 * Implements a custom-painted command link. AddCommandLink creates the view, hands it a new button
 * and binds the button to the window by id through Init. Measure computes the title and note sizes
 * in their fonts, and both MeasureCommandLinkButtonSizePixels and Paint use it, so the measured
 * size and the drawing agree. The mouse handlers keep the hover and pressed flags and repaint
 * through Update, and a release while pressed posts the view's tag as a command to the parent
 * window.
 */
#include "mac/dialogs/about/command_link_button.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include "library/foundation/bounding_box.h"
#include "library/foundation/rectangle.h"
#include "library/foundation/string_trim.h"
#include "mac/controls/dark_theme/dark_theme_draw.h"
#include "mac/dialogs/about/cocoa_command_link_button.h"
#include "mac/paint/draw_text_format.h"
#include "mac/paint/gui_brush.h"
#include "mac/paint/gui_color.h"
#include "mac/paint/gui_font.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/window.h"

namespace {

// These are in character units: kInset is the frame's inset and corner radius, kBullet is the
// bullet's diameter, and the note is indented and capped in width by the last two.
constexpr float kInset = 0.25f;
constexpr float kBullet = 1.2f;
constexpr float kNoteIndent = 1.5f;
constexpr float kNoteMaxWidth = 62.0f;

// The control's font, larger for the title or smaller for the note.
LGuiFont FontOf(LNativeView* view, bool title) {
    // A new font is made on each call, scaled 1.25 or 0.85 from the control's.
    LGuiFont font;
    font.CreateFromControl(view, title ? 1.25f : 0.85f, nullptr, kLFontStyleFromControl, kLFontStyleFromControl,
                           kLFontStyleFromControl, kLFontStyleFromControl);
    return font;
}

// Single-line is used for the title and for finding the note's natural width; wrapped is used for
// the note's final height and drawing.
LDrawTextFormat SingleLine() { return LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone, false); }
LDrawTextFormat Wrapped() { return LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone, false); }

}  // namespace

LCommandLinkButton::~LCommandLinkButton() = default;

void LCommandLinkButton::AddCommandLink(LWindow& window, int id, const char* title, const char* note) {
    LNativeView* content = window.GetWindowHandle();
    // Without a content view nothing is created.
    if (content == nullptr) return;
    // The frame is only a placeholder, since Init takes no size.
    auto view = std::make_shared<LCocoaCommandLinkButton>(LMakeRect(0, 0, 500, 30), id, &window);
    content->addSubview(view);
    auto* button = new LCommandLinkButton;
    // The view owns the button before Init runs, so the button is deleted with the view even if it
    // stays unbound.
    view->setCmdLinkBtn(button);
    button->Init(window, id, title, note);
}

void LCommandLinkButton::Init(LWindow& window, int id, const char* newTitle, const char* newNote) {
    // The view added by AddCommandLink is found here by its id.
    if (window.GetControlHandle(id) == nullptr) return;
    // A null text becomes empty.
    LPrepareForDisplay(title, newTitle != nullptr ? newTitle : "");
    LPrepareForDisplay(note, newNote != nullptr ? newNote : "");
    LPaintControl::Init(window, id);
}

LCommandLinkButton::Metrics LCommandLinkButton::Measure(LPaintContext& context) const {
    Metrics m;
    float w = 0, h = 0;
    context.SetFont(FontOf(GetControlHandle(), true));
    MeasureText(context, w, h, title, LBoundingBox2T<float>(), SingleLine());
    // Adding 0.999 before truncating rounds up: 37.2 becomes 38, while 37.0 stays 37.
    m.titleWidth = int(w + 0.999f);
    m.titleHeight = int(h + 0.999f);
    context.SetFont(FontOf(GetControlHandle(), false));
    MeasureText(context, w, h, note, LBoundingBox2T<float>(), SingleLine());
    // The note's width is its one-line width plus the indent, capped at 62 character units.
    // Wrapping at that width then gives its height, so only a note wider than the cap takes more
    // than one line.
    m.noteWidth = std::min(int(w + 0.999f) + MapCharacterUnitsToPixelsX(kNoteIndent),
                           MapCharacterUnitsToPixelsX(kNoteMaxWidth));
    MeasureText(context, w, h, note, LBoundingBox2T<float>(0, 0, float(m.noteWidth), FLT_MAX), Wrapped());
    m.noteHeight = int(h + 0.999f);
    return m;
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(int& width, int& height) const {
    width = height = 0;
    const LWindow* window = GetControlParentWindow();
    if (window == nullptr) return;
    LPaintContext context;
    context.SetView(GetControlHandle());
    const Metrics m = Measure(context);
    // The width is the wider text plus, on each side, the inset, the bullet and a spacer. The
    // height is the title, the note, two insets and three spacers, matching the steps Paint takes
    // down the control.
    width = std::max(m.titleWidth, m.noteWidth) +
            2 * (MapCharacterUnitsToPixelsX(kInset) + MapCharacterUnitsToPixelsX(kBullet) +
                 window->GetSpacerWidthPixels());
    height = m.titleHeight + m.noteHeight + 2 * MapCharacterUnitsToPixelsX(kInset) +
             3 * window->GetSpacerHeightPixels();
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(const LWindow& window, int id, int& width,
                                                            int& height) {
    width = height = 0;
    // The cast gives null for any other kind of control, which leaves 0 x 0.
    auto* view = dynamic_cast<LCocoaCommandLinkButton*>(window.GetControlHandle(id));
    if (view != nullptr && view->cmdLinkBtn() != nullptr) view->cmdLinkBtn()->MeasureCommandLinkButtonSizePixels(width, height);
}

void LCommandLinkButton::EvMouseIn() {
    hover = true;
    Update();
}

void LCommandLinkButton::EvMouseOut() {
    hover = false;
    // Clearing pressed here means a release after leaving posts nothing.
    pressed = false;
    Update();
}

void LCommandLinkButton::EvLButtonDown(int, int) {
    pressed = true;
    Update();
}

void LCommandLinkButton::EvLButtonUp(int, int) {
    if (pressed) {
        // Cleared first: the command runs later from the main loop, and may
        // close the window.
        pressed = false;
        if (LWindow* window = GetControlParentWindow()) window->PostCommand(GetControlHandle()->tag());
    }
    // The control repaints on every release, posted or not.
    Update();
}

void LCommandLinkButton::Paint(LPaintContext& context) {
    const LWindow* window = GetControlParentWindow();
    if (window == nullptr) return;
    const bool dark = window->IsDarkThemeEnabled();
    const int width = GetWidthPixels(), height = GetHeightPixels();
    const int inset = MapCharacterUnitsToPixelsX(kInset);
    const int bullet = MapCharacterUnitsToPixelsX(kBullet);

    // The hover fill is drawn only when the control is larger than twice the inset. Pressing
    // darkens it: grey 200 against 225 in the light theme, and a darker gradient in the dark
    // theme.
    if (hover && width > 2 * inset && height > 2 * inset) {
        const RECT inside{inset, inset, width - inset, height - inset};
        if (dark) {
            if (CGContext* cg = context.GetCGContext())
                LDarkThemeDrawGradient(*cg, inside, pressed ? LGuiColor(64, 64, 64) : LGuiColor(100, 100, 100),
                                       pressed ? LGuiColor(92, 92, 92) : LGuiColor(75, 75, 75), true);
        } else {
            const unsigned char grey = pressed ? 200 : 225;
            FillRect(context, LGuiColor(grey, grey, grey), inset, inset, width - 2 * inset, height - 2 * inset);
        }
    }

    // The border takes the active colour while hovered or pressed, with the inset as its corner
    // radius.
    SetPenColor(context, (hover || pressed) ? LGuiColor::GetSysActiveBorderColor()
                                            : LGuiColor::GetSysInactiveBorderColor());
    DrawRoundedRectangle(context, 0, 0, width - 1, height - 1, inset);

    const Metrics m = Measure(context);
    int x = inset + window->GetSpacerWidthPixels();
    int y = inset + window->GetSpacerHeightPixels();

    const unsigned char bulletGrey = dark ? 200 : 64;
    // The bullet is centred on the title line: a 20-pixel title and a 12-pixel bullet put it 4
    // pixels below y.
    FillEllipse(context, float(x), float(y) + float(m.titleHeight - bullet) / 2, float(bullet), float(bullet),
                LGuiSolidBrush(LGuiColor(bulletGrey, bulletGrey, bulletGrey)));
    x += bullet + window->GetSpacerWidthPixels();

    const LGuiColor textColour = LGuiColor::GetSysButtonTextColor();
    const LGuiColor titleColour = dark ? LGuiColor(255, 255, 255) : textColour;
    context.SetFont(FontOf(GetControlHandle(), true));
    DrawText(context, title, LBoundingBox2T<float>(float(x), float(y), float(width), float(y + m.titleHeight)),
             SingleLine(), LGuiSolidBrush(titleColour));
    y += m.titleHeight;

    // The title is underlined across its measured width while hovered or pressed.
    if (hover || pressed) DrawLine(context, float(x), float(y), float(x + m.titleWidth), float(y),
                                   LGuiSolidBrush(titleColour), 1.0f, nullptr);

    // The note starts one indent right of the title and a spacer below it.
    x += MapCharacterUnitsToPixelsX(kNoteIndent);
    y += window->GetSpacerHeightPixels();
    context.SetFont(FontOf(GetControlHandle(), false));
    DrawText(context, note,
             LBoundingBox2T<float>(float(x), float(y), float(x + m.noteWidth), float(y + m.noteHeight)), Wrapped(),
             LGuiSolidBrush(textColour));
}
