/*
 * Undo history kept as a list with the newest entry at its head. A group replays all its items as
 * one step; the stack is a group whose cursor counts the undone steps at the head, and adding a
 * step deletes those first.
 */
#include "library/system/undo_redo_stack.h"

#include "library/foundation/sized_array.h"
#include "library/foundation/string_helpers.h"

LUndoRedoItem::LUndoRedoItem() { m_name[0] = 0; }

void LUndoRedoGroup::Undo() {
    for (LListIterator<LUndoRedoItem> it(m_items); it.IsValid(); it.Next()) it.Get().Undo();
}

void LUndoRedoGroup::Redo() {
    const uint64_t count = m_items.GetSize();
    if (count == 0) return;
    LSizedArray<LUndoRedoItem*> oldestFirst(count);
    uint64_t index = count;
    // The list runs newest first, so the array fills from its end: a head of C, B, A gives A, B,
    // C, and redo follows the order the edits were made.
    for (LListIterator<LUndoRedoItem> it(m_items); it.IsValid(); it.Next()) oldestFirst[--index] = it.GetPtr();
    for (uint64_t i = 0; i < count; ++i) oldestFirst[i]->Redo();
}

void LUndoRedoGroup::GetName(char* buf) { tlstrcpy(buf, m_name); }

void LUndoRedoGroup::AddItem(LUndoRedoItem* item) {
    _AddItem();
    m_items.AddTop(item);
}

size_t LUndoRedoStack::GetNumItems() const { return static_cast<size_t>(m_items.GetSize()); }

LUndoRedoItem* LUndoRedoStack::GetItem(size_t position) const {
    if (position >= GetNumItems()) return nullptr;
    return m_items.GetItemAtIndex(position);
}

LUndoRedoItem* LUndoRedoStack::GetCurrentItem() const { return GetItem(m_cursor); }

bool LUndoRedoStack::CanUndo() const { return m_cursor < GetNumItems(); }

bool LUndoRedoStack::CanRedo() const { return m_cursor > 0; }

void LUndoRedoStack::Undo() {
    if (!CanUndo()) return;
    // Position 0 is the newest step, so successive undos walk toward older steps.
    GetItem(m_cursor)->Undo();
    ++m_cursor;
}

void LUndoRedoStack::Redo() {
    if (!CanRedo()) return;
    --m_cursor;
    GetItem(m_cursor)->Redo();
}

void LUndoRedoStack::_AddItem() {
    // With a cursor of 2 the two newest, undone steps are deleted and the cursor returns to 0, so
    // the new step lands at position 0.
    for (; m_cursor > 0; --m_cursor) delete m_items.DetachTop();
}
