/*
 * Reads and writes plain text on the system clipboard through one global pasteboard, made on first
 * use. Pasting tries the flavours in an order that favours the target string's encoding and
 * converts the others. Copying clears the pasteboard once per LClipboard object, then writes the
 * same text as UTF-8, UTF-8 MIME, UTF-16 and ISO-8859-1. The free functions build a temporary
 * LClipboard for each call, so every LClipboardCopyText clears the clipboard anew.
 */
#include "mac/dialogs/clipboard/clipboard.h"

#include <cstring>

#include "library/system/text_encodings.h"
#include "platform/ui/pasteboard.h"

LMacPasteBoard gClipboardPasteboard;

namespace {

// Bytes up to the first NUL (programs that add one) or their end.
size_t TextBytes(const LSizedArray<unsigned char>& bytes) {
    // memchr finds the first zero byte: the 6 bytes "ab\0cd\0" give 2.
    const void* nul = memchr(bytes.get(), 0, bytes.GetSize());
    return nul != nullptr ? static_cast<const unsigned char*>(nul) - bytes.get() : bytes.GetSize();
}

bool PasteFlavour(const char* type, LSizedArray<unsigned char>& bytes) {
    // Never creates the pasteboard; callers make it first through LClipboardGetOrCreatePasteboard.
    if (!gClipboardPasteboard.IsValid()) return false;
    return gClipboardPasteboard.PasteAppleFormat(LCFString(type), &bytes);
}

}  // namespace

void LClipboardLatin1FromUTF8(LStringLongTemplate<char>& latin1, const char* text) {
    latin1.Clear();
    LStringLongTemplate<unsigned short> units;
    const size_t n = LCopyToUnicode(units, text);
    for (size_t i = 0; i < n; ++i) {
        const unsigned short u = units.c_str()[i];
        // A surrogate pair is one character: one '?'.
        if (u >= 0xDC00 && u < 0xE000 && i > 0 && units.c_str()[i - 1] >= 0xD800 && units.c_str()[i - 1] < 0xDC00)
            continue;
        // Units up to U+00FF map to the same byte. A lone or leading surrogate is above 0xFF and
        // gives '?', so U+1F600 (D83D DE00) yields a single '?'.
        latin1.Append(u <= 0xFF ? static_cast<char>(u) : '?');
    }
}

void LClipboardUTF8FromLatin1(LStringLongTemplate<char>& text, const unsigned char* latin1, size_t length) {
    text.Clear();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = latin1[i];
        if (c < 0x80) {
            text.Append(static_cast<char>(c));
        } else {
            // Two-byte UTF-8 for 0x80 to 0xFF: 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
            text.Append(static_cast<char>(0xC0 | (c >> 6)));
            text.Append(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

PasteboardRef LClipboardGetOrCreatePasteboard() {
    // Creation is tried only while the pasteboard is not valid; after a failed creation it stays
    // invalid, so the next call tries again.
    if (!gClipboardPasteboard.IsValid() && !gClipboardPasteboard.CreateClipboardPasteBoard()) return nullptr;
    return gClipboardPasteboard.GetReference();
}

LClipboard::LClipboard(LNativeView*) {}

bool LClipboard::HasAppleFormat(const LCFString& type) {
    if (LClipboardGetOrCreatePasteboard() == nullptr) return false;
    return gClipboardPasteboard.HasAppleFormat(type);
}

bool LClipboard::HasText() {
    return HasAppleFormat(LCFString(kLFlavourTraditionalText)) || HasAppleFormat(LCFString(kLFlavourUTF8PlainText)) ||
           HasAppleFormat(LCFString(kLFlavourUTF16PlainText));
}

void LClipboard::PasteText(LStringLongTemplate<char>& text) {
    text.Clear();
    if (LClipboardGetOrCreatePasteboard() == nullptr) return;
    LSizedArray<unsigned char> bytes;
    // A char string takes UTF-8 first, then traditional text converted byte by byte, then UTF-16.
    if (PasteFlavour(kLFlavourUTF8PlainText, bytes)) {
        text.Append(reinterpret_cast<const char*>(bytes.get()), TextBytes(bytes));
    } else if (PasteFlavour(kLFlavourTraditionalText, bytes)) {
        LClipboardUTF8FromLatin1(text, bytes.get(), TextBytes(bytes));
    } else if (PasteFlavour(kLFlavourUTF16PlainText, bytes)) {
        // A trailing odd byte is dropped, and reading stops at the first zero unit.
        const size_t units = bytes.GetSize() / 2;
        LStringLongTemplate<unsigned short> wide;
        for (size_t i = 0; i < units; ++i) {
            unsigned short u;
            // memcpy reads each unit without assuming the buffer is 2-byte aligned, in the
            // machine's byte order.
            memcpy(&u, bytes.get() + 2 * i, 2);
            if (u == 0) break;
            wide.Append(u);
        }
        LCopyFromUnicode(text, wide.c_str());
    }
}

void LClipboard::PasteText(LStringLongTemplate<unsigned short>& text) {
    text.Clear();
    if (LClipboardGetOrCreatePasteboard() == nullptr) return;
    LSizedArray<unsigned char> bytes;
    // A wide string takes UTF-16 first, which needs no conversion.
    if (PasteFlavour(kLFlavourUTF16PlainText, bytes)) {
        const size_t units = bytes.GetSize() / 2;
        for (size_t i = 0; i < units; ++i) {
            unsigned short u;
            memcpy(&u, bytes.get() + 2 * i, 2);
            if (u == 0) break;
            text.Append(u);
        }
    } else if (PasteFlavour(kLFlavourUTF8PlainText, bytes)) {
        LStringLongTemplate<char> utf8;
        utf8.Append(reinterpret_cast<const char*>(bytes.get()), TextBytes(bytes));
        LCopyToUnicode(text, utf8.c_str());
    } else if (PasteFlavour(kLFlavourTraditionalText, bytes)) {
        // ISO-8859-1 is the first 256 code points: one unit per byte.
        const size_t n = TextBytes(bytes);
        for (size_t i = 0; i < n; ++i) text.Append(static_cast<unsigned short>(bytes.get()[i]));
    }
}

void LClipboard::StartCopyOperation() {
    if (bCopyStarted) return;
    if (LClipboardGetOrCreatePasteboard() == nullptr) return;
    // The flag is set only when clearing succeeds, so a failed clear is tried again by the next
    // copy, and CopyText writes nothing in the meantime.
    if (gClipboardPasteboard.ClearPasteBoard()) bCopyStarted = true;
}

void LClipboard::CopyText(const unsigned short* text) {
    StartCopyOperation();
    if (!bCopyStarted) return;
    LStringLongTemplate<char> utf8;
    // A null text is copied as an empty string.
    LCopyFromUnicode(utf8, text != nullptr ? text : reinterpret_cast<const unsigned short*>(u""));
    LClipboardRenderText(utf8.c_str());
}

bool LClipboardHasText() { return LClipboard(nullptr).HasText(); }

bool LClipboardPasteText(LStringLongTemplate<char>& text) {
    LClipboard(nullptr).PasteText(text);
    // False both when no text flavour could be read and when the text read was empty.
    return text.GetLength() != 0;
}

bool LClipboardPasteText(LStringLongTemplate<unsigned short>& text) {
    LClipboard(nullptr).PasteText(text);
    return text.GetLength() != 0;
}

void LClipboardCopyText(const unsigned short* text) { LClipboard(nullptr).CopyText(text); }

void LClipboardRenderText(const char* text) {
    if (text == nullptr || !gClipboardPasteboard.IsValid()) return;
    const size_t n = strlen(text);
    const auto* utf8 = reinterpret_cast<const unsigned char*>(text);
    // The same UTF-8 bytes go under both the plain and the MIME type name, without a NUL.
    gClipboardPasteboard.CopyAppleFormat(LCFString(kLFlavourUTF8PlainText), utf8, n);
    gClipboardPasteboard.CopyAppleFormat(LCFString(kLFlavourUTF8PlainTextMime), utf8, n);
    LStringLongTemplate<unsigned short> wide;
    const size_t units = LCopyToUnicode(wide, text);
    // The byte length is the unit count from the conversion times two: "é" is one unit, two bytes.
    gClipboardPasteboard.CopyAppleFormat(LCFString(kLFlavourUTF16PlainText),
                                         reinterpret_cast<const unsigned char*>(wide.c_str()), units * 2);
    LStringLongTemplate<char> latin1;
    LClipboardLatin1FromUTF8(latin1, text);
    gClipboardPasteboard.CopyAppleFormat(LCFString(kLFlavourTraditionalText),
                                         reinterpret_cast<const unsigned char*>(latin1.c_str()), latin1.GetLength());
}
