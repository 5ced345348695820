#pragma once
// Undo history. An edit is an LUndoRedoItem that can undo and redo itself;
// edits that belong together form an LUndoRedoGroup, undone and redone as one
// step; the LUndoRedoStack is a group whose items are the steps, with a cursor
// between the steps that can be redone and those that can be undone. The
// owner decides when a new step begins. Not locked: one thread uses it.

#include <cstddef>

#include "library/foundation/list.h"

class LUndoRedoItem : public LListable {
public:
    LUndoRedoItem();
    virtual ~LUndoRedoItem() = default;

    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // `buf` holds 260 bytes.
    virtual void GetName(char* buf) = 0;

protected:
    // Empty unless a derived item sets it; at most 259 bytes and a zero.
    char m_name[260];
};

// Owns its items; the newest stands at the head of the list.
class LUndoRedoGroup : public LUndoRedoItem {
public:
    LUndoRedoGroup() = default;
    LUndoRedoGroup(const LUndoRedoGroup&) = delete;
    LUndoRedoGroup& operator=(const LUndoRedoGroup&) = delete;

    // Newest item first.
    void Undo() override;
    // Oldest item first.
    void Redo() override;
    void GetName(char* buf) override;

    // Takes ownership of `item`.
    void AddItem(LUndoRedoItem* item);

    // Adds a new empty item of type T and returns it to be filled.
    template <class T>
    T& AddItem() {
        _AddItem();
        T* item = new T();
        m_items.AddTop(item);
        return *item;
    }

protected:
    // Called before every item is added.
    virtual void _AddItem() {}

    LList<LUndoRedoItem> m_items;
};

class LUndoRedoStack : public LUndoRedoGroup {
public:
    LUndoRedoStack() = default;

    size_t GetNumItems() const;
    // Position 0 is the newest step; null past the last one.
    LUndoRedoItem* GetItem(size_t position) const;
    // The most recent step not undone, or null.
    LUndoRedoItem* GetCurrentItem() const;

    bool CanUndo() const;
    bool CanRedo() const;

    void Undo() override;
    void Redo() override;

protected:
    // A new step makes the undone steps unreachable, so they go.
    void _AddItem() override;

private:
    // The number of steps at the head of the list that have been undone.
    size_t m_cursor = 0;
};
