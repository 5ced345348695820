/*
 * Wraps a shared platform pasteboard behind a one-based item cursor. The constructor and every
 * successful put refresh a cached item count, which IsItemValid checks; GetItemID instead rechecks
 * the live count before it hands the index out as an opaque pointer. Writes go to the current item
 * under the type's name. Reads scan the items in order and take the first flavour that
 * LFlavourConformsTo matches against the requested name, so the two UTF-8 text names stand in for
 * each other.
 */
#include "mac/dialogs/clipboard/mac_paste_board.h"

#include <strings.h>

#include <cstring>

#include <string>
#include <vector>

#include "platform/ui/pasteboard.h"

namespace {

std::string TypeName(const LCFString& type) {
    // An invalid type gives an empty name, and every caller treats an empty name as failure.
    if (!type.IsValid()) return {};
    LStringLongTemplate<char> text;
    type.GetString(text);
    return text.c_str() != nullptr ? text.c_str() : "";
}

// The names one content goes by.
int ContentGroup(const char* name) {
    // Group 1 holds the two UTF-8 text names. Every other name gets 0, meaning no group, so such a
    // name can only match by spelling.
    static const char* const kUtf8[] = {"UTF8_STRING", "text/plain;charset=utf-8"};
    for (const char* n : kUtf8) {
        if (strcasecmp(n, name) == 0) return 1;
    }
    return 0;
}

}  // namespace

// Example: flavour "text/plain;charset=utf-8" against type "UTF8_STRING" differs in spelling, but
// both are in group 1, so the result is true; "STRING" against "UTF8_STRING" is group 0 against
// group 1, so false. A null flavour, or a null or empty type, never matches.
bool LFlavourConformsTo(const char* flavour, const char* type) {
    if (flavour == nullptr || type == nullptr || *type == 0) return false;
    if (strcasecmp(flavour, type) == 0) return true;
    const int group = ContentGroup(type);
    return group != 0 && ContentGroup(flavour) == group;
}

LMacPasteBoard::LMacPasteBoard(PasteboardRef pasteboard) : pasteboard_(std::move(pasteboard)) { ReadItemCount(); }

void LMacPasteBoard::ReadItemCount() {
    // Resetting first means a null pasteboard or a failed count leaves zero, which makes
    // IsItemValid false.
    itemCount_ = 0;
    uint64_t count = 0;
    if (pasteboard_ != nullptr && pasteboard_->ItemCount(count)) itemCount_ = count;
}

bool LMacPasteBoard::CreateClipboardPasteBoard() {
    pasteboard_ = zephon::ui::ClipboardPasteboard();
    // A fresh clipboard starts writing at its first item.
    itemIndex_ = 1;
    ReadItemCount();
    return pasteboard_ != nullptr;
}

PasteboardRef LMacPasteBoard::GetReference() { return pasteboard_; }

bool LMacPasteBoard::ClearPasteBoard() {
    if (pasteboard_ == nullptr || !pasteboard_->Clear()) return false;
    itemIndex_ = 1;
    return true;
}

void* LMacPasteBoard::GetItemID() {
    // Index 0 is never an item, because the cursor is one-based.
    if (pasteboard_ == nullptr || itemIndex_ == 0) return nullptr;
    uint64_t count = 0;
    // Checks the live count, not the cached one, so an index past the items on the pasteboard now
    // yields null.
    if (!pasteboard_->ItemCount(count) || itemIndex_ > count) return nullptr;
    // The id is the index itself; the three-argument CopyAppleFormat turns it back into the item
    // number.
    return reinterpret_cast<void*>(uintptr_t(itemIndex_));
}

unsigned long LMacPasteBoard::CopyAppleFormat(const LCFString& type, const unsigned char* bytes, unsigned long length) {
    // A null buffer with a nonzero length is refused; a zero length with null bytes is passed on
    // to the put.
    if (length != 0 && bytes == nullptr) return 0;
    // Uses the cursor without checking it against the item count; index 0 becomes a null id, which
    // the overload below refuses.
    void* item = reinterpret_cast<void*>(uintptr_t(itemIndex_));
    return CopyAppleFormat(item, type, bytes, length) ? length : 0;
}

unsigned long LMacPasteBoard::CopyAppleFormat(const LCFString& type, const LSizedArray<unsigned char>& bytes) {
    return CopyAppleFormat(type, bytes.get(), static_cast<unsigned long>(bytes.GetSize()));
}

bool LMacPasteBoard::CopyAppleFormat(void* itemId, const LCFString& type, const unsigned char* bytes,
                                     unsigned long length) {
    const std::string name = TypeName(type);
    if (pasteboard_ == nullptr || name.empty() || itemId == nullptr) return false;
    if (!pasteboard_->Put(uint64_t(reinterpret_cast<uintptr_t>(itemId)), name, bytes, length)) return false;
    // A put can change the items, so the cached count is read again.
    ReadItemCount();
    return true;
}

bool LMacPasteBoard::PasteAppleFormat(const LCFString& type, LSizedArray<unsigned char>* output) {
    if (pasteboard_ == nullptr) return false;
    uint64_t count = 0;
    if (!pasteboard_->ItemCount(count)) return false;
    for (uint64_t i = 1; i <= count; ++i) {
        // Items are numbered from 1, and a null output makes each per-item call a check only.
        if (PasteAppleFormat(static_cast<unsigned long>(i), type, output, output == nullptr)) return true;
    }
    return false;
}

bool LMacPasteBoard::PasteAppleFormat(unsigned long itemIndex, const LCFString& type,
                                      LSizedArray<unsigned char>* data, bool checkOnly) {
    const std::string name = TypeName(type);
    if (pasteboard_ == nullptr || name.empty()) return false;
    std::vector<std::string> flavours;
    if (!pasteboard_->ItemFlavours(itemIndex, flavours)) return false;
    for (const std::string& flavour : flavours) {
        if (!LFlavourConformsTo(flavour.c_str(), name.c_str())) continue;
        if (checkOnly) return true;
        std::vector<unsigned char> bytes;
        // Only the first conforming flavour is tried: a failed read, or a missing output, ends the
        // search with false.
        if (!pasteboard_->ReadFlavour(itemIndex, flavour, bytes) || data == nullptr) return false;
        // A capacity of at least 1 means an empty flavour still gets a buffer to test against
        // null; the size then records 0.
        data->SetArrayCapacityLarge(bytes.empty() ? 1 : bytes.size());
        if (data->get() == nullptr) {
            // An allocation failure leaves an empty array and reports failure.
            data->SetSize(0);
            return false;
        }
        if (!bytes.empty()) memcpy(data->get(), bytes.data(), bytes.size());
        data->SetSize(bytes.size());
        return true;
    }
    return false;
}
