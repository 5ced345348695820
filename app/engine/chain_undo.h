#pragma once
// One recorded edit of the chain: its preset bytes before and after.

#include "library/foundation/sized_array.h"
#include "library/system/undo_redo_stack.h"

class ZPNChainData;

class ZPNUndoRedoItem : public LUndoRedoItem {
public:
    // Takes both states; the chain must outlive the item.
    ZPNUndoRedoItem(ZPNChainData& chain, LSizedArray<unsigned char>& before, LSizedArray<unsigned char>& after);
    ~ZPNUndoRedoItem() override;

    // Reloads the state before (after); an empty state changes nothing.
    void Undo() override;
    void Redo() override;
    void GetName(char* buf) override;

    const LSizedArray<unsigned char>& GetStateBefore() const { return m_before; }
    const LSizedArray<unsigned char>& GetStateAfter() const { return m_after; }

private:
    ZPNChainData& m_chain;
    LSizedArray<unsigned char> m_before;
    LSizedArray<unsigned char> m_after;
};
