#pragma once
// LCocoaEditViewImpl: the multi-line edit view of plain or rich text, the
// document view of a scroll view host that carries the control id. It
// filters what the user types (case, digits), limits the length, keeps its
// own undo history and reports focus, clicks, selection and text changes to
// its window as commands. Rich text reads and writes RTF; attributes,
// paragraphs, lines, margins and the prompt work on ranges counted in
// UTF-16 units. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/foundation/string_long.h"
#include "library/system/undo_redo_stack.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/shell/native_view.h"
#include "platform/runloop/timer.h"
#include "platform/ui/controls/rich_text_view.h"

// A character range: location and length in UTF-16 units.
struct LTextRange {
    uint64_t location = 0;
    uint64_t length = 0;
    bool operator==(const LTextRange&) const = default;
};

class LCocoaEditViewImpl : public LNativeView {
public:
    static constexpr uint32_t kSingleLineMaximumLength = 0x7FFF;

    // initWithRect:llibWindow:flags:
    LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, LEditFlags flags);
    ~LCocoaEditViewImpl() override;

    // Text, UTF-8.
    void setText(const char* text);
    void setRTFText(const void* bytes, size_t length);
    // Unreadable files, and files that are no UTF-8, leave the text as it is.
    void setTextFromFile(const char* path);
    void setRTFTextFromFile(const char* path);
    void setInt(int value);
    // 260 bytes; cut at the last whole character that fits.
    void getText(char* buffer) const;
    void getText(char* buffer, unsigned long size) const;
    void getTextLong(LStringLongTemplate<char>& out) const;
    void getRTFTextLong(LStringLongTemplate<char>& out) const;
    int getInt() const;
    std::string text() const { return view_.Text(); }

    void setMaximumTextLength(uint32_t length) { uTextMaximumLength = length; }
    uint32_t maximumTextLength() const { return uTextMaximumLength; }
    void setReadonly(bool readOnly);
    bool isEditable() const { return view_.IsEditable(); }
    void setVerticalScroll(bool on);
    void setHorizontalScroll(bool on);
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return bEnabled; }
    bool respondsToIsEnabled() const override { return true; }
    bool isTextChanged() const { return bIsTextChanged; }
    void setTextChanged(bool changed) { bIsTextChanged = changed; }
    LUndoRedoStack& undoManager() { return *undoMgr; }
    bool isRichText() const { return flags_.IsRichEdit(); }
    const LEditFlags& flags() const { return flags_; }
    LMacWindow* llibWindow() const { return pWindow; }

    // Character attributes over a range; an empty range works on what the
    // next typed characters get. Colours are 0xRRGGBB.
    void setBold(bool on, LTextRange range);
    void setItalic(bool on, LTextRange range);
    void setUnderline(bool on, LTextRange range);
    void setStrikeOut(bool on, LTextRange range);
    void setFontSize(double size, LTextRange range);
    void setFont(const char* family, LTextRange range);
    void setFontColor(std::optional<uint32_t> color, LTextRange range);
    void setBackColor(std::optional<uint32_t> color, LTextRange range);
    bool getBoldForRange(LTextRange range) const;
    bool getItalicForRange(LTextRange range) const;
    bool getUnderlineForRange(LTextRange range) const;
    bool getStrikeOutForRange(LTextRange range) const;
    double getFontSizeForRange(LTextRange range) const;
    // 260 bytes.
    bool getFontForRange(LTextRange range, char* fontFamily) const;
    uint32_t getFontColorForRange(LTextRange range) const;
    std::optional<uint32_t> getBackColorForRange(LTextRange range) const;

    // Paragraph attributes of the paragraphs the range touches, in points.
    void setFirstLineHeadIndent(float indent, LTextRange range);
    float getFirstLineHeadIndent(LTextRange range) const;
    void setParagraphSpaceBefore(float space, LTextRange range);
    float getParagraphSpaceBefore(LTextRange range) const;
    void setParagraphSpaceAfter(float space, LTextRange range);
    float getParagraphSpaceAfter(LTextRange range) const;
    // 0 left, 1 centred, 2 right (any other: left); -1 with no paragraph style.
    void setAlignmentX(int32_t alignment, LTextRange range);
    int32_t getAlignmentX(LTextRange range) const;

    uint64_t getNumberOfLinesBasedOnLineBreaks() const;
    uint64_t getNumberOfLinesWrappedText() const;
    uint64_t getCharIndexOfLine(uint64_t line) const;
    uint64_t getLineLength(uint64_t index) const;
    uint64_t getLineFromCharIndex(uint64_t index) const;
    LTextRange getSelectionRange() const;
    void setSelectedRange(LTextRange range);
    void setLeftMargin(double left, double rightMargin);
    void showSelection(bool show, bool withFocus);
    bool isSelectionSameCharProperties() const;
    const std::string& prompt() const { return _prompt; }
    void setPrompt(const std::string& prompt);

    // The user's typing or pasting of text over the selection.
    void insertTextAsUser(const std::string& text) { view_.InsertAsUser(text); }
    zephon::ui::RichTextView& platformView() { return view_; }

    // LNativeView
    bool isEditView() const override { return true; }
    bool acceptsFirstResponder() const override { return _acceptsFirstResponder; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool respondsToEditAction(const char* action) const override;
    bool performEditAction(const char* action) override;
    void setLWindowText(const char* text) override { setText(text); }
    void getLWindowText(char* buffer, unsigned long bufferSize) const override { getText(buffer, bufferSize); }
    std::string getLWindowText() const override { return view_.Text(); }

protected:
    void enableDarkThemeForView(bool on) override;

private:
    LCocoaEditViewImpl(const LNativeRect& rect, LMacWindow* window, LEditFlags flags,
                       std::unique_ptr<zephon::ui::RichTextView> view);
    class EditStep;
    class StyleStep;

    void textDidChange();
    bool filterInsert(int at, const std::string& replaced, std::string& text);
    void recordEdit(bool inserted, int at, const std::vector<zephon::ui::StyledText>& runs);
    void addUndoStep(LUndoRedoItem* step);
    void replaceText(const std::vector<zephon::ui::StyledText>& runs);
    // `asked`: by the window (makeFirstResponder), not by the toolkit.
    void focusChanged(bool focused, bool asked);
    bool buttonPressed(int button, int clicks);
    void mouseDownHandled();
    void openLink(const std::string& url);
    void applyTextColour();
    bool isFirstResponder() const;
    int hostTag() const;

    // UTF-16 ranges to character offsets of the text.
    void toOffsets(LTextRange range, int& start, int& end) const;
    uint64_t utf16Length() const;
    // The selection as it is; getSelectionRange answers a caret otherwise.
    LTextRange getSelectionRangeRaw() const;
    bool isWithinText(LTextRange range) const;
    void paragraphOffsets(LTextRange range, int& start, int& end) const;
    template <class Change>
    void changeStyles(int start, int end, Change change);
    template <class Change>
    void changeCharacters(LTextRange range, bool checkRange, Change change);
    template <class Change>
    void changeParagraphs(LTextRange range, Change change);
    zephon::ui::TextStyle paragraphStyle(LTextRange range) const;
    // Of the range's first character, or what is typed next for an empty one.
    zephon::ui::TextStyle styleAtStart(LTextRange range) const;
    // The typing style's flag for an empty range; false outside the text.
    bool everyRunHas(LTextRange range, bool zephon::ui::TextStyle::*flag) const;
    std::vector<zephon::ui::StyledSpan> spansOf(LTextRange range) const;

    std::unique_ptr<zephon::ui::RichTextView> owned_;
    zephon::ui::RichTextView& view_;
    LEditFlags flags_;

    LMacWindow* pWindow = nullptr;
    bool bIsUppercase = false;
    bool bIsLowercase = false;
    bool bIsNumber = false;
    bool bIsSingleline = false;
    bool bIsTextChanged = false;
    bool bIsDoubleClick = false;
    uint32_t uTextMaximumLength = UINT32_MAX;
    bool bEnabled = true;
    std::unique_ptr<LUndoRedoStack> undoMgr;
    LTextRange savedSelectionRange;
    bool bValidSavedSelectionRange = false;
    bool bHandlingTextChange = false;
    bool _acceptsFirstResponder = true;
    std::string _prompt;

    // The step the current user action is building, null between actions.
    std::unique_ptr<LUndoRedoGroup> pendingStep_;
    bool undoing_ = false;
    bool responder_ = false;
    zephon::runloop::Timer clickTimer_;
};
