// Undo and redo of what a macro plays: sequences of changes, the step limit, and changes that
// change nothing.
#include "macro/MacroRecord.h"
#include "macro/MacroUndoHistory.h"

#include <gtest/gtest.h>

namespace {
StMacro withKeys(std::initializer_list<uint16_t> codes, uint16_t loopCount = 1)
{
    StMacro macro = NewMacroRecord(QStringLiteral("m"));
    macro.MacroId = 0x42;
    macro.LoopCount = loopCount;
    int n = 0;
    for (uint16_t code : codes)
        macro.Events[n++] = MacroEvent{code, 1, 10};
    return macro;
}

int countOf(const StMacro &macro)
{
    return MacroEventCount(macro);
}
}  // namespace

TEST(MacroUndoHistory, ChangesUndoAndRedoInOrderAndANewChangeEndsTheRedo)
{
    MacroUndoHistory history;
    StMacro macro = withKeys({});
    for (uint16_t code : {0x41, 0x42, 0x43}) {  // three changes, one key more each
        const StMacro before = macro;
        macro.Events[countOf(macro)] = MacroEvent{code, 1, 10};
        history.Changed(before, macro);
    }
    ASSERT_EQ(countOf(macro), 3);
    EXPECT_TRUE(history.Undo(macro));
    EXPECT_TRUE(history.Undo(macro));
    EXPECT_EQ(countOf(macro), 1);
    EXPECT_TRUE(history.Redo(macro));
    EXPECT_EQ(countOf(macro), 2);
    EXPECT_EQ(macro.Events[1].KeyCode, 0x42);

    // A change now: nothing left to redo, and undo goes back through it.
    const StMacro before = macro;
    macro.LoopCount = 12;
    history.Changed(before, macro);
    EXPECT_FALSE(history.CanRedo(macro.MacroId));
    EXPECT_TRUE(history.Undo(macro));
    EXPECT_EQ(macro.LoopCount, 1);
    EXPECT_EQ(countOf(macro), 2);
    EXPECT_TRUE(history.Undo(macro));
    EXPECT_TRUE(history.Undo(macro));
    EXPECT_FALSE(history.Undo(macro));
    EXPECT_EQ(countOf(macro), 0);
    EXPECT_EQ(macro.MacroId, 0x42u);  // the id and name never change
}

TEST(MacroUndoHistory, KeepsTheLastHundredStepsPerMacroAndSkipsChangesThatChangeNothing)
{
    MacroUndoHistory history;
    StMacro macro = withKeys({0x41});
    for (uint16_t count = 2; count <= 150; ++count) {
        const StMacro before = macro;
        macro.LoopCount = count;
        history.Changed(before, macro);
        history.Changed(macro, macro);  // saved again unchanged: no step
    }
    StMacro other = withKeys({0x41});
    other.MacroId = 0x43;
    int undone = 0;
    while (history.Undo(macro))
        ++undone;
    EXPECT_EQ(undone, int(MacroUndoHistory::MaxSteps));
    EXPECT_EQ(macro.LoopCount, 150 - MacroUndoHistory::MaxSteps);
    EXPECT_FALSE(history.CanUndo(other.MacroId));
}
