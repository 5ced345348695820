/*
 * Records each chain edit as an undo step holding the chain's saved preset bytes from before and
 * after it, and merges edits made close together into one undo group. m_lastSnapshot holds the
 * last saved state, so SetInitialState must run before the first edit; otherwise that edit's
 * before state is empty and undoing it does nothing.
 */
#include "app/engine/chain_undo.h"

#include "app/engine/chain_data.h"
#include "library/foundation/string_helpers.h"
#include "library/system/threads/tick_count.h"

namespace {

// The destination is emptied first, so an empty source leaves it empty rather than holding old
// bytes.
void CopyBytes(const LSizedArray<unsigned char>& from, LSizedArray<unsigned char>& to) {
    to.reset();
    if (from.GetSize() == 0) return;
    to.SetArrayCapacity(from.GetSize());
    to.SetSize(from.GetSize());
    memcpy(to.get(), from.get(), size_t(from.GetSize()));
}

}  // namespace

ZPNUndoRedoItem::ZPNUndoRedoItem(ZPNChainData& chain, LSizedArray<unsigned char>& before,
                                 LSizedArray<unsigned char>& after)
    : m_chain(chain) {
    m_before.Assign(before);
    m_after.Assign(after);
    m_name[0] = 0;
}

ZPNUndoRedoItem::~ZPNUndoRedoItem() = default;

void ZPNUndoRedoItem::Undo() {
    if (m_before.GetSize() != 0) m_chain.LoadFromSdf(m_before);
}

void ZPNUndoRedoItem::Redo() {
    if (m_after.GetSize() != 0) m_chain.LoadFromSdf(m_after);
}

void ZPNUndoRedoItem::GetName(char* buf) {
    if (buf != nullptr) tlstrcpy(buf, m_name);
}

void ZPNChainData::SetInitialState() {
    SaveToSdf(m_lastSnapshot);
}

void ZPNChainData::AddUndoRedoItem() {
    AddUndoRedoItem(LGetTickCountMS());
}

void ZPNChainData::AddUndoRedoItem(uint32_t nowMs) {
    LSizedArray<unsigned char> before;
    LSizedArray<unsigned char> after;
    // The before state comes from the snapshot because the chain already holds the edited state.
    CopyBytes(m_lastSnapshot, before);
    SaveToSdf(after);
    CopyBytes(after, m_lastSnapshot);
    auto* item = new ZPNUndoRedoItem(*this, before, after);

    // The unsigned subtraction survives a tick wraparound: with a last change at 0xFFFFFFF0 and
    // now at 0x10, the gap is 0x20, which is 32 ms.
    const bool join = m_lastGroup != nullptr && uint32_t(nowMs - m_lastChangeMs) <= kUndoJoinMs &&
                      m_undo.GetCurrentItem() == m_lastGroup;
    if (!join) m_lastGroup = &m_undo.AddItem<LUndoRedoGroup>();
    m_lastGroup->AddItem(item);
    m_lastChangeMs = nowMs;
}

void ZPNChainData::Undo() {
    m_undo.Undo();
    // This keeps the snapshot equal to the state that is now loaded, so the next edit's before
    // state is right.
    SaveToSdf(m_lastSnapshot);
}

void ZPNChainData::Redo() {
    m_undo.Redo();
    SaveToSdf(m_lastSnapshot);
}
