/*
 * Drives LUndoRedoStack and LUndoRedoGroup with RecordedEdit items that log every undo, redo and
 * deletion into a shared vector, so each test can compare the exact order of calls. The stack
 * holds steps newest first and keeps a current step that Undo moves back and Redo moves forward.
 * Adding a new step deletes the undone steps. A group replays its own items as one step. History
 * is read through GetNumItems, GetItem and the names each item writes through GetName.
 */
#include "library/system/undo_redo_stack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// An edit that writes what happens to it into a shared log.
class RecordedEdit : public LUndoRedoItem {
public:
    // The log is held by reference and must outlive the edit, because the stack's deletions write
    // into it.
    RecordedEdit(Log& log, std::string name) : m_log(log), m_label(std::move(name)) {}
    // Logging from the destructor lets the tests see exactly when the stack or a group frees an
    // item.
    ~RecordedEdit() override { m_log.push_back("delete " + m_label); }

    void Undo() override { m_log.push_back("undo " + m_label); }
    void Redo() override { m_log.push_back("redo " + m_label); }
    // Callers pass 260-byte buffers, and the labels used here are single letters or short names.
    void GetName(char* buf) override { strcpy(buf, m_label.c_str()); }

private:
    Log& m_log;
    std::string m_label;
};

class NamedGroup : public LUndoRedoGroup {
public:
    // Fills the inherited name buffer that LUndoRedoGroup::GetName copies out.
    explicit NamedGroup(const char* name) { strcpy(m_name, name); }
};

// Index 0 is the newest step, so the result lists steps newest first.
std::vector<std::string> HistoryNewestFirst(const LUndoRedoStack& stack) {
    std::vector<std::string> names;
    for (size_t i = 0; i < stack.GetNumItems(); ++i) {
        char name[260];
        stack.GetItem(i)->GetName(name);
        names.push_back(name);
    }
    return names;
}

TEST(UndoRedoStack, EmptyStackHasNothingToUndoOrRedo) {
    LUndoRedoStack stack;
    EXPECT_EQ(stack.GetNumItems(), 0u);
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
    EXPECT_EQ(stack.GetCurrentItem(), nullptr);
    // An index past the end gives null rather than an item.
    EXPECT_EQ(stack.GetItem(0), nullptr);
    // Undo and Redo on an empty stack do nothing, as the checks after them show.
    stack.Undo();
    stack.Redo();
    EXPECT_FALSE(stack.CanUndo());
    EXPECT_FALSE(stack.CanRedo());
}

// Each script is a string of steps: a lower-case letter adds the edit of that
// name as a new step, 'U' undoes, 'R' redoes.
TEST(UndoRedoStack, ScriptsOfEditsUndoAndRedo) {
    struct Case {
        const char* script;
        Log log;
        std::vector<std::string> history;  // newest first
        bool canUndo, canRedo;
        const char* current;  // null when there is none
    };
    // Trace of "abcUURd": two undos leave a current; R redoes b; adding d deletes c, the only
    // undone step, leaving d, b, a with d current and nothing to redo. In "abUUc" both steps are
    // undone, so adding c deletes b and then a. Extra R presses past the newest step change
    // nothing.
    const Case cases[] = {
        {"abc", {}, {"c", "b", "a"}, true, false, "c"},
        {"abcUU", {"undo c", "undo b"}, {"c", "b", "a"}, true, true, "a"},
        {"abcUUR", {"undo c", "undo b", "redo b"}, {"c", "b", "a"}, true, true, "b"},
        // A new step after undoing throws the undone steps away.
        {"abcUURd", {"undo c", "undo b", "redo b", "delete c"}, {"d", "b", "a"}, true, false, "d"},
        {"abcUUUU", {"undo c", "undo b", "undo a"}, {"c", "b", "a"}, false, true, nullptr},
        {"abcUUURRRR", {"undo c", "undo b", "undo a", "redo a", "redo b", "redo c"}, {"c", "b", "a"}, true, false,
         "c"},
        {"abUUc", {"undo b", "undo a", "delete b", "delete a"}, {"c"}, true, false, "c"},
        {"aRR", {}, {"a"}, true, false, "a"},
        {"aUb", {"undo a", "delete a"}, {"b"}, true, false, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Log log;
        {
            LUndoRedoStack stack;
            for (const char* p = c.script; *p != 0; ++p) {
                if (*p == 'U')
                    stack.Undo();
                else if (*p == 'R')
                    stack.Redo();
                else
                    stack.AddItem(new RecordedEdit(log, std::string(1, *p)));
            }
            EXPECT_EQ(log, c.log);
            EXPECT_EQ(HistoryNewestFirst(stack), c.history);
            EXPECT_EQ(stack.CanUndo(), c.canUndo);
            EXPECT_EQ(stack.CanRedo(), c.canRedo);
            LUndoRedoItem* current = stack.GetCurrentItem();
            if (c.current == nullptr) {
                EXPECT_EQ(current, nullptr);
            } else {
                ASSERT_NE(current, nullptr);
                char name[260];
                current->GetName(name);
                EXPECT_STREQ(name, c.current);
            }
            // Clearing here leaves only the deletions made by the stack's destructor, one per
            // remaining step.
            log.clear();
        }
        // Destroying the stack deletes every step it still holds.
        EXPECT_EQ(log.size(), c.history.size());
    }
}

TEST(UndoRedoStack, GroupUndoesNewestFirstAndRedoesOldestFirst) {
    Log log;
    LUndoRedoGroup group;
    group.AddItem(new RecordedEdit(log, "x"));
    group.AddItem(new RecordedEdit(log, "y"));
    group.AddItem(new RecordedEdit(log, "z"));
    group.Undo();
    group.Redo();
    // A group undoes its items in reverse order of adding and redoes them in the order added.
    EXPECT_EQ(log, (Log{"undo z", "undo y", "undo x", "redo x", "redo y", "redo z"}));

    LUndoRedoGroup empty;
    empty.Undo();
    empty.Redo();
}

TEST(UndoRedoStack, StepsOfGroupsAreUndoneAndRedoneWhole) {
    Log log;
    LUndoRedoStack stack;
    // The template form creates the group as a new step and returns it; items added to it
    // afterwards belong to that one step.
    LUndoRedoGroup& first = stack.AddItem<LUndoRedoGroup>();
    first.AddItem(new RecordedEdit(log, "a1"));
    first.AddItem(new RecordedEdit(log, "a2"));
    LUndoRedoGroup& second = stack.AddItem<LUndoRedoGroup>();
    second.AddItem(new RecordedEdit(log, "b1"));
    second.AddItem(new RecordedEdit(log, "b2"));
    EXPECT_EQ(stack.GetNumItems(), 2u);
    EXPECT_EQ(stack.GetCurrentItem(), &second);

    stack.Undo();
    stack.Undo();
    stack.Redo();
    // Two undos undo the second group and then the first, each newest item first; the redo brings
    // back only the first group, which is then current.
    EXPECT_EQ(log, (Log{"undo b2", "undo b1", "undo a2", "undo a1", "redo a1", "redo a2"}));

    // The template form also starts a new step and discards the redo side.
    log.clear();
    LUndoRedoGroup& third = stack.AddItem<LUndoRedoGroup>();
    // With the first group current, adding the third group deletes the undone second group, its
    // items newest first.
    EXPECT_EQ(log, (Log{"delete b2", "delete b1"}));
    EXPECT_EQ(stack.GetNumItems(), 2u);
    EXPECT_EQ(stack.GetCurrentItem(), &third);
    EXPECT_FALSE(stack.CanRedo());
}

TEST(UndoRedoStack, AddingToTheCurrentGroupAfterUndoKeepsTheRedoSide) {
    Log log;
    LUndoRedoStack stack;
    stack.AddItem<LUndoRedoGroup>().AddItem(new RecordedEdit(log, "a1"));
    stack.AddItem<LUndoRedoGroup>().AddItem(new RecordedEdit(log, "b1"));
    stack.Undo();
    log.clear();

    // After one Undo the current step is the first group; the cast checks that it really is a
    // group.
    auto* current = dynamic_cast<LUndoRedoGroup*>(stack.GetCurrentItem());
    ASSERT_NE(current, nullptr);
    // Adding inside an existing group is not a new step, so the undone second group is kept for
    // redo.
    current->AddItem(new RecordedEdit(log, "a2"));
    EXPECT_TRUE(log.empty()) << "nothing was discarded";
    EXPECT_EQ(stack.GetNumItems(), 2u);
    EXPECT_TRUE(stack.CanRedo());

    stack.Undo();
    stack.Redo();
    stack.Redo();
    EXPECT_EQ(log, (Log{"undo a2", "undo a1", "redo a1", "redo a2", "redo b1"}));
}

TEST(UndoRedoStack, GroupNamesAreEmptyUntilADerivedGroupSetsThem) {
    char name[260];
    // Filling the buffer with 'x' makes the check fail unless GetName writes a terminator.
    memset(name, 'x', sizeof(name));
    LUndoRedoGroup plain;
    plain.GetName(name);
    EXPECT_STREQ(name, "");

    NamedGroup named("Move effect");
    named.GetName(name);
    EXPECT_STREQ(name, "Move effect");

    LUndoRedoStack stack;
    // The stack itself also reports an empty name.
    stack.GetName(name);
    EXPECT_STREQ(name, "");
}

}  // namespace
