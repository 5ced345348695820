#pragma once
// A pasteboard with an item cursor: the clipboard, or the pasteboard of a
// drag. Flavours are typed byte blocks named by X target names; a flavour
// matches a requested type when it conforms to it (LFlavourConformsTo).

#include <cstdint>
#include <memory>

#include "library/foundation/sized_array.h"
#include "library/system/cf/cf_string.h"

namespace zephon::ui {
class Pasteboard;
}

using PasteboardRef = std::shared_ptr<zephon::ui::Pasteboard>;

// Text flavours. UTF-8 text is offered under both of its usual names;
// traditional text is X11's STRING, which is ISO-8859-1.
inline constexpr const char* kLFlavourUTF8PlainText = "UTF8_STRING";
inline constexpr const char* kLFlavourUTF8PlainTextMime = "text/plain;charset=utf-8";
inline constexpr const char* kLFlavourUTF16PlainText = "text/plain;charset=utf-16";
inline constexpr const char* kLFlavourTraditionalText = "STRING";
// A list of file URLs.
inline constexpr const char* kLFlavourFileURL = "text/uri-list";

// Whether a flavour of the name serves a request for the type: the same
// name (ignoring case), or another name of the same content.
bool LFlavourConformsTo(const char* flavour, const char* type);

class LMacPasteBoard {
public:
    LMacPasteBoard() = default;
    // Shares an existing pasteboard and reads its item count.
    explicit LMacPasteBoard(PasteboardRef pasteboard);
    LMacPasteBoard(const LMacPasteBoard&) = delete;
    LMacPasteBoard& operator=(const LMacPasteBoard&) = delete;

    bool IsValid() const { return pasteboard_ != nullptr; }
    bool CreateClipboardPasteBoard();
    PasteboardRef GetReference();
    bool ClearPasteBoard();

    void ResetItemIndex() { itemIndex_ = 1; }
    void NextItem() { ++itemIndex_; }
    uint64_t GetItemIndex() const { return itemIndex_; }
    bool IsItemValid() const { return itemCount_ != 0 && itemIndex_ <= itemCount_; }
    // The item at the index as the pasteboard names it; null when there is
    // no such item.
    void* GetItemID();

    // Puts the bytes as a flavour of the type on the current item; the length
    // on success, else 0.
    unsigned long CopyAppleFormat(const LCFString& type, const unsigned char* bytes, unsigned long length);
    unsigned long CopyAppleFormat(const LCFString& type, const LSizedArray<unsigned char>& bytes);
    bool CopyAppleFormat(void* itemId, const LCFString& type, const unsigned char* bytes, unsigned long length);

    // The first item with a flavour of the type: its bytes into output, or
    // with a null output only whether there is one.
    bool PasteAppleFormat(const LCFString& type, LSizedArray<unsigned char>* output);
    // The same for one item; the bytes go to data unless only checking.
    bool PasteAppleFormat(unsigned long itemIndex, const LCFString& type, LSizedArray<unsigned char>* data,
                          bool checkOnly);
    bool HasAppleFormat(const LCFString& type) { return PasteAppleFormat(type, nullptr); }

private:
    void ReadItemCount();

    PasteboardRef pasteboard_;
    uint64_t itemIndex_ = 1;
    uint64_t itemCount_ = 0;
};
