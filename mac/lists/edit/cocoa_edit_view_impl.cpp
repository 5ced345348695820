/*
 * Adapts a zephon::ui::RichTextView widget to the edit control the window drives. The constructor
 * wires the widget's callbacks: insertions pass through filterInsert, each edit becomes an
 * EditStep, the edits of one user action gather in one LUndoRedoGroup, and a change ends in
 * textDidChange, which sends the window its command. Callers give ranges in UTF-16 units
 * (LTextRange) while the widget counts code points, so toOffsets and getSelectionRangeRaw convert
 * between the two. Character and paragraph styling both end in changeStyles, which records a
 * StyleStep. The selection is saved when the focus goes and restored when it returns.
 */
#include "mac/lists/edit/cocoa_edit_view_impl.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "library/foundation/text/rich_text.h"
#include "library/foundation/text/rtf_reader.h"
#include "library/foundation/text/rtf_writer.h"
#include "library/foundation/text/utf8_code_points.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/text_command_keys.h"
#include "mac/controls/text_copy.h"
#include "mac/lists/edit/edit_text_lines.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mac_window.h"
#include "mac/shell/native_window.h"
#include "platform/shell/desktop.h"
#include "platform/ui/thread_check.h"
#include "platform/ui/ui.h"

using zephon::ui::StyledSpan;
using zephon::ui::StyledText;
using zephon::ui::TextStyle;

namespace {

// Paragraph fields are always copied, but hasParagraph is set only when one of them differs from
// zero. A run with zero alignment, indent and spacing therefore keeps the widget's plain
// paragraph.
TextStyle StyleOf(const LRichTextAttributes& a) {
    TextStyle s;
    s.bold = a.bold;
    s.italic = a.italic;
    s.underline = a.underline;
    s.strike = a.strike;
    s.family = a.fontFamily;
    s.size = a.fontSize;
    s.hasColor = a.hasColor;
    s.color = a.color;
    s.hasBackground = a.hasBackground;
    s.background = a.background;
    const bool plainParagraph = a.alignment == 0 && a.firstLineIndent == 0 && a.spaceBefore == 0 && a.spaceAfter == 0;
    s.hasParagraph = !plainParagraph;
    s.alignment = a.alignment;
    s.firstLineIndent = a.firstLineIndent;
    s.spaceBefore = a.spaceBefore;
    s.spaceAfter = a.spaceAfter;
    return s;
}

// The inverse of StyleOf. The paragraph fields keep what LRichTextAttributes is constructed with
// unless the style carries a paragraph.
LRichTextAttributes AttributesOf(const TextStyle& s) {
    LRichTextAttributes a;
    a.bold = s.bold;
    a.italic = s.italic;
    a.underline = s.underline;
    a.strike = s.strike;
    a.fontFamily = s.family;
    a.fontSize = s.size;
    a.hasColor = s.hasColor;
    a.color = s.color;
    a.hasBackground = s.hasBackground;
    a.background = s.background;
    if (s.hasParagraph) {
        a.alignment = s.alignment;
        a.firstLineIndent = s.firstLineIndent;
        a.spaceBefore = s.spaceBefore;
        a.spaceAfter = s.spaceAfter;
    }
    return a;
}

// Reads the whole file as raw bytes. A null path, a file that cannot be opened or a read error
// gives false; an empty file gives true with empty bytes.
bool ReadFile(const char* path, std::string& bytes) {
    if (path == nullptr) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Links found in the text open only on the web and in mail.
bool IsOpenableLink(const std::string& url) {
    const std::string lower = zephon::ui::RichTextView::LowerCase(url.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
}

}  // namespace

// One edit of the text: undone by the opposite edit.
class LCocoaEditViewImpl::EditStep : public LUndoRedoItem {
public:
    // The runs hold the inserted or deleted text with its styles, starting at the code point
    // offset at.
    EditStep(LCocoaEditViewImpl& view, bool inserted, int at, std::vector<StyledText> runs)
        : view_(view), inserted_(inserted), at_(at), runs_(std::move(runs)) {}
    // Each direction applies the opposite edit: an insertion is undone by deleting the runs, and a
    // deletion is undone by inserting them back.
    void Undo() override { apply(!inserted_); }
    void Redo() override { apply(inserted_); }
    void GetName(char* buf) override { buf[0] = 0; }

private:
    void apply(bool insert) {
        if (insert) {
            view_.view_.Insert(at_, runs_);
            return;
        }
        int length = 0;
        // Sums the runs' lengths in code points, asking each run for the code point index at
        // UTF-16 position SIZE_MAX, which lies past any run's end.
        for (const StyledText& run : runs_) length += int(LUTF16ToCodePointIndex(run.text, SIZE_MAX));
        view_.view_.Delete(at_, at_ + length);
    }
    LCocoaEditViewImpl& view_;
    bool inserted_;
    int at_;
    std::vector<StyledText> runs_;
};

// A change of styles: undone by putting back the runs recorded before it.
class LCocoaEditViewImpl::StyleStep : public LUndoRedoItem {
public:
    // The before and after vectors each hold consecutive spans from start, so either is reapplied
    // by walking offsets from start.
    StyleStep(LCocoaEditViewImpl& view, int start, std::vector<StyledSpan> before, std::vector<StyledSpan> after)
        : view_(view), start_(start), before_(std::move(before)), after_(std::move(after)) {}
    void Undo() override { apply(before_); }
    void Redo() override { apply(after_); }
    void GetName(char* buf) override { buf[0] = 0; }

private:
    void apply(const std::vector<StyledSpan>& spans) {
        int offset = start_;
        for (const StyledSpan& span : spans) {
            // Spans of lengths 3 and 5 from offset 10 restyle 10..13 and then 13..18.
            view_.view_.SetStyle(offset, offset + span.length, span.style);
            offset += span.length;
        }
    }
    LCocoaEditViewImpl& view_;
    int start_;
    std::vector<StyledSpan> before_;
    std::vector<StyledSpan> after_;
};

LCocoaEditViewImpl::LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, LEditFlags flags)
    : LCocoaEditViewImpl(rect, window, flags, std::make_unique<zephon::ui::RichTextView>()) {}

// The native view takes the widget's handle before the widget moves into owned_. view_ then refers
// to that widget for the life of this object.
LCocoaEditViewImpl::LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, LEditFlags flags,
                                       std::unique_ptr<zephon::ui::RichTextView> view)
    : LNativeView(rect, view->TakeWidget()), owned_(std::move(view)), view_(*owned_), flags_(flags), pWindow(window) {
    zephon::ui::AssertMainThread();
    bIsSingleline = flags.IsSingleLine();
    // A single-line view has a fixed maximum. A multi-line view is capped only at UINT32_MAX
    // UTF-16 units.
    uTextMaximumLength = bIsSingleline ? kSingleLineMaximumLength : UINT32_MAX;
    // A single-line view never scrolls vertically but always horizontally, which turns wrapping
    // off. When the superview is not an LCustomCocoaScrollView, only the wrap setting takes
    // effect.
    setVerticalScroll(bIsSingleline ? false : flags.IsAutoVScroll());
    setHorizontalScroll(bIsSingleline ? true : flags.IsAutoHScroll());
    view_.SetSingleLineKeys(bIsSingleline);
    view_.SetLinkDetection(flags.IsRichEdit() && flags.IsAutoURLDetect());
    view_.SetAlignment(flags.Alignment());
    bIsUppercase = flags.IsUpperCase();
    bIsLowercase = flags.IsLowerCase();
    bIsNumber = flags.IsNumber();
    setReadonly(flags.IsReadOnly());
    undoMgr = std::make_unique<LUndoRedoStack>();

    // Every callback captures this, which is why the destructor clears each one.
    view_.acceptInsert = [this](int at, const std::string& replaced, std::string& text) {
        return filterInsert(at, replaced, text);
    };
    // Deletions are refused while the view is disabled, as insertions are in filterInsert.
    view_.acceptDelete = [this](int, int) { return bEnabled; };
    view_.onEdit = [this](bool inserted, int at, const std::vector<StyledText>& runs) { recordEdit(inserted, at, runs); };
    // A user action opens a group, and recordEdit adds that action's edits to it. At the end the
    // group becomes one undo step only if the text changed and the action was not cancelled;
    // otherwise it is dropped.
    view_.onUserActionBegin = [this] { pendingStep_ = std::make_unique<LUndoRedoGroup>(); };
    view_.onUserActionEnd = [this](bool changed, bool cancelled) {
        std::unique_ptr<LUndoRedoGroup> step = std::move(pendingStep_);
        if (step != nullptr && changed && !cancelled) addUndoStep(step.release());
        // A change is reported even when the action was cancelled.
        if (changed) textDidChange();
    };
    view_.onSelectionChanged = [this] {
        if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextSelectionChanged, pWindow);
    };
    // Focus from the widget arrives with asked false, unlike the responder calls.
    view_.onFocus = [this](bool focused) { focusChanged(focused, false); };
    view_.onButtonPress = [this](int button, int clicks) { return buttonPressed(button, clicks); };
    view_.onButtonReleased = [this] { mouseDownHandled(); };
    // Releasing a key forgets the selection that was saved when the focus went.
    view_.onKeyReleased = [this] { bValidSavedSelectionRange = false; };
    view_.onLinkClicked = [this](const std::string& url) { openLink(url); };
    // The widget's undo keys go through performEditAction, so they obey the same editable and
    // can-undo checks as the menu.
    view_.onUndoKey = [this](bool redo) { performEditAction(redo ? "redo" : "undo"); };
}

// Clears every callback before the members are destroyed, so no later call from the widget reaches
// a view that is being torn down.
LCocoaEditViewImpl::~LCocoaEditViewImpl() {
    view_.acceptInsert = nullptr;
    view_.acceptDelete = nullptr;
    view_.onEdit = nullptr;
    view_.onUserActionBegin = nullptr;
    view_.onUserActionEnd = nullptr;
    view_.onSelectionChanged = nullptr;
    view_.onFocus = nullptr;
    view_.onButtonPress = nullptr;
    view_.onButtonReleased = nullptr;
    view_.onKeyReleased = nullptr;
    view_.onLinkClicked = nullptr;
    view_.onUndoKey = nullptr;
}

// Text

void LCocoaEditViewImpl::setText(const char* text) {
    zephon::ui::AssertMainThread();
    std::string value = text != nullptr ? text : "";
    // A single-line view turns each newline into a space, so "a\nb" becomes "a b". The whole text
    // takes the current typing style.
    if (bIsSingleline) std::replace(value.begin(), value.end(), '\n', ' ');
    replaceText({{value, view_.TypingStyle()}});
}

// Replacing the text from the program cannot be undone. The stack is reset, and an open
// user-action group is swapped for an empty one so its earlier edits are not committed when the
// action ends.
void LCocoaEditViewImpl::replaceText(const std::vector<StyledText>& runs) {
    view_.SetStyledText(runs);
    // Steps of the text before cannot apply to this one.
    undoMgr = std::make_unique<LUndoRedoStack>();
    if (pendingStep_ != nullptr) pendingStep_ = std::make_unique<LUndoRedoGroup>();
    textDidChange();
}

void LCocoaEditViewImpl::setRTFText(const void* bytes, size_t length) {
    zephon::ui::AssertMainThread();
    if (bytes == nullptr) return;
    LRichText document;
    // RTF that cannot be read leaves the text as it was. A view that is not rich keeps the runs'
    // text but drops their styles.
    if (!LReadRTF(std::string_view(static_cast<const char*>(bytes), length), document)) return;
    std::vector<StyledText> runs;
    for (const LRichTextRun& run : document.runs) {
        runs.push_back({run.text, flags_.IsRichEdit() ? StyleOf(run.attributes) : TextStyle()});
    }
    replaceText(runs);
}

void LCocoaEditViewImpl::setTextFromFile(const char* path) {
    std::string bytes;
    // Only well-formed UTF-8 is set; any other content leaves the text unchanged.
    if (!ReadFile(path, bytes) || !LIsWellFormedUTF8(bytes)) return;
    setText(bytes.c_str());
}

void LCocoaEditViewImpl::setRTFTextFromFile(const char* path) {
    std::string bytes;
    if (!ReadFile(path, bytes)) return;
    setRTFText(bytes.data(), bytes.size());
}

void LCocoaEditViewImpl::setInt(int value) {
    // Sixteen bytes hold any 32-bit int; -2147483648 takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setText(text);
}

// Assumes the caller's buffer holds 260 bytes.
void LCocoaEditViewImpl::getText(char* buffer) const { getText(buffer, 260); }

void LCocoaEditViewImpl::getText(char* buffer, unsigned long size) const {
    LControlTextCopy(view_.Text(), buffer, size);
}

void LCocoaEditViewImpl::getTextLong(LStringLongTemplate<char>& out) const { out = view_.Text().c_str(); }

// Walks the styled spans in order and appends each span's text with its attributes, so
// neighbouring runs with different styles stay separate in the RTF.
void LCocoaEditViewImpl::getRTFTextLong(LStringLongTemplate<char>& out) const {
    LRichText document;
    int offset = 0;
    for (const StyledSpan& span : view_.Styles(0, view_.Length())) {
        document.Append(view_.Text(offset, offset + span.length), AttributesOf(span.style));
        offset += span.length;
    }
    const std::string rtf = LWriteRTF(document);
    out.Clear();
    out.Append(rtf.data(), rtf.size());
}

// Parses leading spaces, tabs and line breaks, an optional sign and then digits; anything after
// the digits is ignored. The magnitude is capped at 2^32 while reading, so a long digit string
// cannot overflow before the final clamp. For example, "99999999999" gives INT_MAX, "-99999999999"
// gives INT_MIN and "abc" gives 0.
int LCocoaEditViewImpl::getInt() const {
    const std::string text = view_.Text();
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL << 32);
    }
    if (negative) value = -value;
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// State

void LCocoaEditViewImpl::setReadonly(bool readOnly) { view_.SetEditable(!readOnly); }

void LCocoaEditViewImpl::setVerticalScroll(bool on) {
    // Does nothing unless the superview is the custom scroll view.
    if (auto* host = dynamic_cast<LCustomCocoaScrollView*>(superview())) host->setHasVerticalScroller(on);
}

void LCocoaEditViewImpl::setHorizontalScroll(bool on) {
    if (auto* host = dynamic_cast<LCustomCocoaScrollView*>(superview())) host->setHasHorizontalScroller(on);
    // Lines run on sideways only where the view scrolls sideways.
    view_.SetWrap(!on);
}

void LCocoaEditViewImpl::setEnabled(bool enabled) {
    zephon::ui::AssertMainThread();
    // An unchanged state returns here, so there is no redraw.
    if (enabled == bEnabled) return;
    bEnabled = enabled;
    applyTextColour();
    setNeedsDisplay(true);
}

// In the dark theme the text is white, or grey 160 when disabled. In the light theme an enabled
// view gets the widget's own colour back, and a disabled one gets mid grey.
void LCocoaEditViewImpl::applyTextColour() {
    if (isDarkThemeEnabled()) {
        const double white[3] = {1, 1, 1}, grey[3] = {160 / 255.0, 160 / 255.0, 160 / 255.0};
        view_.SetTextColour(bEnabled ? white : grey);
    } else if (bEnabled) {
        view_.ResetTextColour();
    } else {
        const double disabled[3] = {0.5, 0.5, 0.5};
        view_.SetTextColour(disabled);
    }
}

void LCocoaEditViewImpl::enableDarkThemeForView(bool on) {
    zephon::ui::AssertMainThread();
    if (on) {
        // The insertion point takes the text's colour.
        const double white[3] = {1, 1, 1}, grey48[3] = {48 / 255.0, 48 / 255.0, 48 / 255.0};
        // The arguments are text white, background grey 48 and insertion point white.
        // applyTextColour follows in both branches so that a disabled view keeps its grey text.
        view_.SetColours(white, grey48, white);
    } else {
        view_.ResetColours();
    }
    applyTextColour();
    setNeedsDisplay(true);
}

// The id of the hosting view, such as the scroll view, when there is one; otherwise this view's
// own tag. It serves as the fallback command id for a text change.
int LCocoaEditViewImpl::hostTag() const { return superview() != nullptr ? superview()->tag() : tag(); }

bool LCocoaEditViewImpl::isFirstResponder() const {
    LNativeWindow* w = window();
    return w != nullptr && w->firstResponder() == this;
}

void LCocoaEditViewImpl::textDidChange() {
    // The flag stops re-entry when the command handler sets the text again.
    if (bHandlingTextChange) return;
    // Text set by the program into a plain view without the focus is no
    // change of the user's.
    if (!isFirstResponder() && !flags_.IsRichEdit()) return;
    // The flag stays set; nothing in this file clears it.
    bIsTextChanged = true;
    bHandlingTextChange = true;
    // The command may remove the view; it lives until the end of this.
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (pWindow != nullptr) {
        // Uses the id registered for keyCmdTextChanged, or hostTag when there is none.
        sendCommand(hasCommandId(&keyCmdTextChanged) ? getCommandId(&keyCmdTextChanged) : hostTag(), pWindow);
    }
    bHandlingTextChange = false;
}

bool LCocoaEditViewImpl::filterInsert(int, const std::string& replaced, std::string& text) {
    // Returning false rejects the insertion; otherwise text may be rewritten in place before the
    // widget inserts it.
    if (!bEnabled) return false;
    // Only an edit that grows the text is held to the limit: a text at or
    // over it can still be shortened.
    const uint64_t inserted = LUTF16Length(text), removed = LUTF16Length(replaced);
    const uint64_t length = utf16Length() + removed;
    // The test amounts to the current length plus the inserted units, and it applies only when
    // more is inserted than replaced. With a limit of 10 and a length of 8, inserting 2 units is
    // rejected because 10 >= 10.
    if (inserted > removed && length + inserted - removed >= uTextMaximumLength) {
        if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextMaximumLength, pWindow);
        return false;
    }
    // The case filters and the digit filter exclude each other, uppercase first. The digit filter
    // removes every byte outside '0'..'9', so pasting "12a3" inserts "123".
    if (bIsUppercase) {
        text = zephon::ui::RichTextView::UpperCase(text);
    } else if (bIsLowercase) {
        text = zephon::ui::RichTextView::LowerCase(text);
    } else if (bIsNumber) {
        std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    }
    return true;
}

void LCocoaEditViewImpl::recordEdit(bool inserted, int at, const std::vector<StyledText>& runs) {
    // Edits made while an undo or redo replays are not recorded, or replaying would push new
    // steps. Outside a user action each edit becomes a step of its own.
    if (undoing_) return;
    auto* step = new EditStep(*this, inserted, at, runs);
    if (pendingStep_ != nullptr) {
        pendingStep_->AddItem(step);
    } else {
        addUndoStep(step);
    }
}

void LCocoaEditViewImpl::addUndoStep(LUndoRedoItem* step) { undoMgr->AddItem(step); }

// Edit actions and undo

bool LCocoaEditViewImpl::respondsToEditAction(const char* action) const {
    // Copy and select-all are always offered. Cut and paste need an editable, enabled view; undo
    // and redo need an editable view and a step to take.
    const std::string a = action != nullptr ? action : "";
    if (a == "copy" || a == "selectAll") return true;
    if (a == "cut" || a == "paste") return view_.IsEditable() && bEnabled;
    if (a == "undo") return view_.IsEditable() && undoMgr->CanUndo();
    if (a == "redo") return view_.IsEditable() && undoMgr->CanRedo();
    return false;
}

bool LCocoaEditViewImpl::performEditAction(const char* action) {
    zephon::ui::AssertMainThread();
    if (!respondsToEditAction(action)) return false;
    const std::string a = action;
    if (a == "copy") view_.Copy();
    if (a == "cut") view_.Cut();
    if (a == "paste") view_.Paste();
    if (a == "selectAll") view_.SelectAll();
    // undoing_ keeps the replayed edits and style changes from being recorded again, and
    // textDidChange then reports the result once.
    if (a == "undo" || a == "redo") {
        undoing_ = true;
        if (a == "undo") {
            undoMgr->Undo();
        } else {
            undoMgr->Redo();
        }
        undoing_ = false;
        textDidChange();
    }
    return true;
}

// Focus, clicks, links

bool LCocoaEditViewImpl::becomeFirstResponder() {
    // Always accepts. asked is true because the window system changed the responder, not the
    // widget's focus signal.
    focusChanged(true, true);
    return true;
}

bool LCocoaEditViewImpl::resignFirstResponder() {
    focusChanged(false, true);
    return true;
}

void LCocoaEditViewImpl::focusChanged(bool focused, bool asked) {
    // A window that stops or starts being active keeps its focus widget:
    // that is no change of the responder.
    if (focused == responder_ || (!asked && !focused && view_.IsFocusWidget())) return;
    responder_ = focused;
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (!focused) {
        // Saves the selection in UTF-16 units so it can be restored when the focus returns.
        savedSelectionRange = getSelectionRangeRaw();
        bValidSavedSelectionRange = true;
        if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextFocusLost, pWindow);
        return;
    }
    if (bValidSavedSelectionRange) {
        // The saved range comes back only if its last unit still lies inside the text; location 5
        // with length 3 needs at least 8 units. Otherwise the saved range is discarded.
        const uint64_t last = savedSelectionRange.location + savedSelectionRange.length - 1;
        if (last < utf16Length()) {
            setSelectedRange(savedSelectionRange);
        } else {
            savedSelectionRange = LTextRange();
            bValidSavedSelectionRange = false;
        }
    }
    if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextFocusSet, pWindow);
}

// The return value tells the widget whether the press is consumed. A disabled view consumes every
// press, and a right press is consumed only when the command is sent and reports true.
bool LCocoaEditViewImpl::buttonPressed(int button, int clicks) {
    if (!bEnabled) return true;
    const std::shared_ptr<LNativeView> keep = weak_from_this().lock();
    if (button == 3) {
        bValidSavedSelectionRange = false;
        // The context menu opens only when no command goes out.
        return pWindow != nullptr && sendCommandWithKey(&keyCmdCtrlRightClick, pWindow);
    }
    // Only the left button goes on; other buttons are left to the widget.
    if (button != 1) return false;
    if (clicks == 1) {
        bIsDoubleClick = false;
        // A single click is reported only after the double-click interval, and only if no second
        // click came meanwhile. It also makes the view first responder if it is not already.
        clickTimer_.Start(zephon::ui::DoubleClickTimeMs(), [this] {
            if (window() == nullptr || bIsDoubleClick) return;
            if (!isFirstResponder()) window()->makeFirstResponder(this);
            if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextClick, pWindow);
        });
    } else if (clicks == 2) {
        bIsDoubleClick = true;
        if (pWindow != nullptr) sendCommandWithKey(&keyCmdTextDoubleClick, pWindow);
    }
    // The toolkit counts a third press as a triple click for twice the
    // interval; its plain press above already started a click of its own.
    return false;
}

// Runs when the button is released. The saved range is dropped either way, so it only affects the
// first click after the focus returns.
void LCocoaEditViewImpl::mouseDownHandled() {
    // A click into the selection that came back with the focus keeps it.
    if (bValidSavedSelectionRange && savedSelectionRange.length > 0) {
        const LTextRange now = getSelectionRangeRaw();
        const uint64_t from = savedSelectionRange.location, to = from + savedSelectionRange.length;
        // With a saved range of 4..10, a caret at 7 restores 4..10; a caret at 12, or a new
        // selection by dragging, is kept.
        if (now.length == 0 && now.location >= from && now.location <= to) setSelectedRange(savedSelectionRange);
    }
    bValidSavedSelectionRange = false;
}

void LCocoaEditViewImpl::openLink(const std::string& url) {
    if (!IsOpenableLink(url)) return;
    platform::shell::OpenUri(url);
}

// Ranges

uint64_t LCocoaEditViewImpl::utf16Length() const { return LUTF16Length(view_.Text()); }

// LTextRange counts UTF-16 units and the widget counts code points. A character of two units
// before the range, such as an emoji, moves both offsets down by one.
void LCocoaEditViewImpl::toOffsets(LTextRange range, int& start, int& end) const {
    const std::string text = view_.Text();
    start = int(LUTF16ToCodePointIndex(text, size_t(range.location)));
    end = int(LUTF16ToCodePointIndex(text, size_t(range.location + range.length)));
}

bool LCocoaEditViewImpl::isWithinText(LTextRange range) const {
    // Callers use this only for ranges that are not empty. Location 2 with length 3 needs a text
    // of at least 5 units.
    return range.location + range.length - 1 < utf16Length();
}

std::vector<StyledSpan> LCocoaEditViewImpl::spansOf(LTextRange range) const {
    int start = 0, end = 0;
    toOffsets(range, start, end);
    return view_.Styles(start, end);
}

// Changes each existing span on its own, so only the changed field becomes uniform and the spans'
// other differences survive; making bold a range that mixes two fonts keeps both fonts.
template <class Change>
void LCocoaEditViewImpl::changeStyles(int start, int end, Change change) {
    std::vector<StyledSpan> before = view_.Styles(start, end);
    int offset = start;
    for (const StyledSpan& span : before) {
        TextStyle style = span.style;
        change(style);
        view_.SetStyle(offset, offset + span.length, style);
        offset += span.length;
    }
    // Undo puts back the runs as they were, mixed ones included.
    if (!undoing_) addUndoStep(new StyleStep(*this, start, std::move(before), view_.Styles(start, end)));
}

// An empty range changes the typing style for the text typed next, and it records no undo step.
// With checkRange false the range is not tested against the text length; underline, strike-out and
// the colours use that.
template <class Change>
void LCocoaEditViewImpl::changeCharacters(LTextRange range, bool checkRange, Change change) {
    zephon::ui::AssertMainThread();
    if (range.length == 0) {
        TextStyle typing = view_.TypingStyle();
        change(typing);
        view_.SetTypingStyle(typing);
        return;
    }
    if (checkRange && !isWithinText(range)) return;
    int start = 0, end = 0;
    toOffsets(range, start, end);
    // A range that maps to no code points changes nothing.
    if (start < end) changeStyles(start, end, change);
}

void LCocoaEditViewImpl::setBold(bool on, LTextRange range) {
    changeCharacters(range, true, [on](TextStyle& s) { s.bold = on; });
}

void LCocoaEditViewImpl::setItalic(bool on, LTextRange range) {
    changeCharacters(range, true, [on](TextStyle& s) { s.italic = on; });
}

void LCocoaEditViewImpl::setUnderline(bool on, LTextRange range) {
    changeCharacters(range, false, [on](TextStyle& s) { s.underline = on; });
}

void LCocoaEditViewImpl::setStrikeOut(bool on, LTextRange range) {
    changeCharacters(range, false, [on](TextStyle& s) { s.strike = on; });
}

void LCocoaEditViewImpl::setFontSize(double size, LTextRange range) {
    changeCharacters(range, true, [size](TextStyle& s) { s.size = size; });
}

void LCocoaEditViewImpl::setFont(const char* family, LTextRange range) {
    const std::string name = family != nullptr ? family : "";
    changeCharacters(range, true, [&name](TextStyle& s) { s.family = name; });
}

void LCocoaEditViewImpl::setFontColor(std::optional<uint32_t> color, LTextRange range) {
    // An empty optional sets colour 0 with hasColor on; it does not restore the default colour.
    const uint32_t value = color.value_or(0);
    const uint32_t previous = getFontColorForRange(range);
    changeCharacters(range, false, [value](TextStyle& s) {
        s.hasColor = true;
        s.color = value;
    });
    // Only a different colour on a non-empty range reports a text change. previous is read from
    // the range's first character only.
    if (range.length > 0 && value != previous) textDidChange();
}

void LCocoaEditViewImpl::setBackColor(std::optional<uint32_t> color, LTextRange range) {
    changeCharacters(range, false, [color](TextStyle& s) {
        // An empty optional clears the background.
        s.hasBackground = color.has_value();
        s.background = color.value_or(0);
    });
}

// An empty range asks the typing style. A range outside the text, or one with no spans, gives
// false; otherwise every span must carry the flag.
bool LCocoaEditViewImpl::everyRunHas(LTextRange range, bool TextStyle::*flag) const {
    if (range.length == 0) return view_.TypingStyle().*flag;
    if (!isWithinText(range)) return false;
    const std::vector<StyledSpan> spans = spansOf(range);
    return !spans.empty() && std::all_of(spans.begin(), spans.end(), [flag](const StyledSpan& s) { return s.style.*flag; });
}

bool LCocoaEditViewImpl::getBoldForRange(LTextRange range) const { return everyRunHas(range, &TextStyle::bold); }

bool LCocoaEditViewImpl::getItalicForRange(LTextRange range) const { return everyRunHas(range, &TextStyle::italic); }

bool LCocoaEditViewImpl::getUnderlineForRange(LTextRange range) const {
    return everyRunHas(range, &TextStyle::underline);
}

bool LCocoaEditViewImpl::getStrikeOutForRange(LTextRange range) const { return everyRunHas(range, &TextStyle::strike); }

// The colour and size getters read only this style, so a mixed range reports the style of its
// first character.
TextStyle LCocoaEditViewImpl::styleAtStart(LTextRange range) const {
    if (range.length == 0) return view_.TypingStyle();
    int start = 0, end = 0;
    toOffsets(range, start, end);
    return view_.StyleAt(start);
}

double LCocoaEditViewImpl::getFontSizeForRange(LTextRange range) const {
    const double size = styleAtStart(range).size;
    // A size of zero or less stands for the widget's default size.
    return size > 0 ? size : view_.DefaultFontSize();
}

// Writes the family, passing 260 as the buffer size, only when the whole range shares one family.
// Mixed families, a range outside the text or an empty name give false and leave an empty string.
// A run with no family counts as the default family, so it matches runs that name it.
bool LCocoaEditViewImpl::getFontForRange(LTextRange range, char* fontFamily) const {
    if (fontFamily == nullptr) return false;
    fontFamily[0] = 0;
    const auto familyOf = [this](const TextStyle& s) { return s.family.empty() ? view_.DefaultFontFamily() : s.family; };
    std::string family;
    if (range.length == 0) {
        family = familyOf(view_.TypingStyle());
    } else {
        if (!isWithinText(range)) return false;
        const std::vector<StyledSpan> spans = spansOf(range);
        if (spans.empty()) return false;
        family = familyOf(spans.front().style);
        for (const StyledSpan& span : spans) {
            if (familyOf(span.style) != family) return false;
        }
    }
    if (family.empty()) return false;
    LControlTextCopy(family, fontFamily, 260);
    return true;
}

uint32_t LCocoaEditViewImpl::getFontColorForRange(LTextRange range) const {
    const TextStyle style = styleAtStart(range);
    return style.hasColor ? style.color : 0;
}

std::optional<uint32_t> LCocoaEditViewImpl::getBackColorForRange(LTextRange range) const {
    const TextStyle style = styleAtStart(range);
    return style.hasBackground ? std::optional<uint32_t>(style.background) : std::nullopt;
}

// Paragraphs

void LCocoaEditViewImpl::paragraphOffsets(LTextRange range, int& start, int& end) const {
    toOffsets(range, start, end);
    const std::string text = view_.Text();
    // Character offsets of each line's start, then widen to whole lines.
    std::vector<int> starts{0};
    int offset = 0;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = LNextCodePoint(text, pos);
        ++offset;
        if (c == '\n' || c == 0x2029) starts.push_back(offset);
    }
    const int length = offset;
    // last is the final character of the range, or start for a caret. In "ab\ncd\nef" the starts
    // are 0, 3 and 6 and the length is 8; the range 4..5 gives from 3 and to 6, which is "cd" with
    // its newline.
    const int last = end > start ? end - 1 : start;
    int from = 0, to = length;
    for (const int s : starts) {
        if (s <= start) from = s;
        if (s > last && s < to) to = s;
    }
    // Keeps start within the text and end no lower than start.
    start = std::min(from, length);
    end = std::max(to, start);
}

template <class Change>
void LCocoaEditViewImpl::changeParagraphs(LTextRange range, Change change) {
    zephon::ui::AssertMainThread();
    int start = 0, end = 0;
    paragraphOffsets(range, start, end);
    // Empty text, or an empty widened range, changes nothing.
    if (start >= end) return;
    // The first paragraph's style is the base. After the change, every widened paragraph takes its
    // four paragraph fields, so paragraphs that differed become alike.
    TextStyle first = view_.StyleAt(start);
    if (!first.hasParagraph) {
        // The default paragraph style.
        first = TextStyle();
        first.hasParagraph = true;
    }
    change(first);
    changeStyles(start, end, [&first](TextStyle& s) {
        s.hasParagraph = true;
        s.alignment = first.alignment;
        s.firstLineIndent = first.firstLineIndent;
        s.spaceBefore = first.spaceBefore;
        s.spaceAfter = first.spaceAfter;
    });
}

// Reads the first widened paragraph. For empty text the getters return the fields of a default
// TextStyle.
TextStyle LCocoaEditViewImpl::paragraphStyle(LTextRange range) const {
    int start = 0, end = 0;
    paragraphOffsets(range, start, end);
    if (start >= end) return TextStyle();
    return view_.StyleAt(start);
}

void LCocoaEditViewImpl::setFirstLineHeadIndent(float indent, LTextRange range) {
    changeParagraphs(range, [indent](TextStyle& s) { s.firstLineIndent = indent; });
}

float LCocoaEditViewImpl::getFirstLineHeadIndent(LTextRange range) const {
    return float(paragraphStyle(range).firstLineIndent);
}

void LCocoaEditViewImpl::setParagraphSpaceBefore(float space, LTextRange range) {
    changeParagraphs(range, [space](TextStyle& s) { s.spaceBefore = space; });
}

float LCocoaEditViewImpl::getParagraphSpaceBefore(LTextRange range) const {
    return float(paragraphStyle(range).spaceBefore);
}

void LCocoaEditViewImpl::setParagraphSpaceAfter(float space, LTextRange range) {
    changeParagraphs(range, [space](TextStyle& s) { s.spaceAfter = space; });
}

float LCocoaEditViewImpl::getParagraphSpaceAfter(LTextRange range) const {
    return float(paragraphStyle(range).spaceAfter);
}

void LCocoaEditViewImpl::setAlignmentX(int32_t alignment, LTextRange range) {
    // An alignment outside 0..2 falls back to 0.
    const int value = alignment >= 0 && alignment <= 2 ? alignment : 0;
    changeParagraphs(range, [value](TextStyle& s) { s.alignment = value; });
}

int32_t LCocoaEditViewImpl::getAlignmentX(LTextRange range) const {
    int start = 0, end = 0;
    paragraphOffsets(range, start, end);
    if (start >= end) return 0;
    const TextStyle style = view_.StyleAt(start);
    // -1 means the first paragraph has no paragraph style of its own; other values outside 0..2
    // are reported as 0.
    if (!style.hasParagraph) return -1;
    return style.alignment == 2 ? 2 : style.alignment == 1 ? 1 : 0;
}

// Lines, selection, margins, prompt

uint64_t LCocoaEditViewImpl::getNumberOfLinesBasedOnLineBreaks() const { return LEditTextLines(view_.Text()).size(); }

// Counts lines as they are displayed, wrapping included, unlike the count by line breaks.
uint64_t LCocoaEditViewImpl::getNumberOfLinesWrappedText() const { return uint64_t(view_.DisplayLineCount()); }

uint64_t LCocoaEditViewImpl::getCharIndexOfLine(uint64_t line) const {
    const std::vector<LEditTextLine> lines = LEditTextLines(view_.Text());
    // A line number past the end gives 0, the same as the first line.
    return line < lines.size() ? lines[line].start : 0;
}

uint64_t LCocoaEditViewImpl::getLineLength(uint64_t index) const {
    for (const LEditTextLine& line : LEditTextLines(view_.Text())) {
        // The index must fall within a line's start and length. An index past every line gives 0.
        if (index >= line.start && index < line.start + line.length) return line.length;
    }
    return 0;
}

uint64_t LCocoaEditViewImpl::getLineFromCharIndex(uint64_t index) const {
    const std::vector<LEditTextLine> lines = LEditTextLines(view_.Text());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (index >= lines[i].start && index < lines[i].start + lines[i].length) return i;
    }
    return 0;
}

// Converts the widget's code point selection back to UTF-16 units, the inverse of toOffsets.
LTextRange LCocoaEditViewImpl::getSelectionRangeRaw() const {
    int start = 0, end = 0;
    view_.Selection(start, end);
    const std::string text = view_.Text();
    const uint64_t from = LCodePointToUTF16Index(text, size_t(start));
    return LTextRange{from, LCodePointToUTF16Index(text, size_t(end)) - from};
}

LTextRange LCocoaEditViewImpl::getSelectionRange() const {
    LTextRange range = getSelectionRangeRaw();
    // A selection that is not empty, or any selection in empty text, is returned as it is. A caret
    // at 5 gives location 4 with length 1; a caret at 0 gives the first character.
    if (range.length > 0 || utf16Length() == 0) return range;
    // A caret answers the character before it, or the first one.
    return range.location > 0 ? LTextRange{range.location - 1, 1} : LTextRange{0, 1};
}

void LCocoaEditViewImpl::setSelectedRange(LTextRange range) {
    int start = 0, end = 0;
    toOffsets(range, start, end);
    view_.Select(start, end);
}

void LCocoaEditViewImpl::setLeftMargin(double left, double rightMargin) { view_.SetMargins(left, rightMargin); }

void LCocoaEditViewImpl::showSelection(bool show, bool withFocus) { view_.SetSelectionDisplay(show, withFocus); }

bool LCocoaEditViewImpl::isSelectionSameCharProperties() const {
    int start = 0, end = 0;
    view_.Selection(start, end);
    // True when the selection spans at most one styled span.
    return view_.Styles(start, end).size() <= 1;
}

void LCocoaEditViewImpl::setPrompt(const std::string& prompt) {
    // The prompt is kept here as well as handed to the widget.
    _prompt = prompt;
    view_.SetPrompt(prompt);
}
