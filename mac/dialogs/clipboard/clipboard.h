#pragma once
// Plain text on the system clipboard, in three flavours: UTF-8, UTF-16 in
// the machine's byte order, and traditional text (ISO-8859-1, X11's STRING).
// No flavour carries a terminating NUL: other programs paste what they get.
// Main thread only.

#include "library/foundation/string_long.h"
#include "mac/dialogs/clipboard/mac_paste_board.h"

class LNativeView;

// The clipboard's pasteboard, made on first use.
extern LMacPasteBoard gClipboardPasteboard;

// The clipboard's pasteboard, synchronised; null when it cannot be made.
PasteboardRef LClipboardGetOrCreatePasteboard();

class LClipboard {
public:
    explicit LClipboard(LNativeView* view = nullptr);

    bool HasAppleFormat(const LCFString& type);
    bool HasText();
    // The clipboard's text; the string is emptied first.
    void PasteText(LStringLongTemplate<char>& text);
    void PasteText(LStringLongTemplate<unsigned short>& text);
    // Empties the clipboard, once per object.
    void StartCopyOperation();
    void CopyText(const unsigned short* text);

private:
    bool bCopyStarted = false;
};

bool LClipboardHasText();
// True when the pasted text is not empty.
bool LClipboardPasteText(LStringLongTemplate<char>& text);
bool LClipboardPasteText(LStringLongTemplate<unsigned short>& text);
void LClipboardCopyText(const unsigned short* text);
// Puts UTF-8 text on the clipboard's current item in every text flavour.
void LClipboardRenderText(const char* text);

// ISO-8859-1 and UTF-8: characters beyond U+00FF become '?'.
void LClipboardLatin1FromUTF8(LStringLongTemplate<char>& latin1, const char* text);
void LClipboardUTF8FromLatin1(LStringLongTemplate<char>& text, const unsigned char* latin1, size_t length);
