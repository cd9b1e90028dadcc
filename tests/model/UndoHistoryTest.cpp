/*
 * Tests for the undo history. A step is pushed as a name with before and after states; steps undo
 * and redo in order, are capped by a step count and a byte total, merge when consecutive pushes
 * share a key, and are checked against a saved-state mark. Every state comes from State, whose
 * bytes all equal n, so the value returned by Undo or Redo shows which state came back.
 */
#include "model/UndoHistory.h"

#include <gtest/gtest.h>

namespace {

using CBytes = std::vector<std::uint8_t>;

// Three bytes of value n and two empty fields, so states with equal n compare equal and states
// with different n do not.
CUndoState State(std::uint8_t n)
{
    return {CBytes(3, n), {}, {}};
}

} // namespace

TEST(UndoHistory, StepsUndoAndRedoInOrder)
{
    CUndoHistory history;
    EXPECT_FALSE(history.CanUndo());
    history.Push("nothing", State(0), State(0)); // no change, no step
    EXPECT_FALSE(history.CanUndo());
    history.Push("first", State(0), State(1));
    history.Push("second", State(1), State(2));
    EXPECT_EQ(history.UndoName(), "second");
    // Undo returns the before state of the step it undoes, and Redo returns the after state.
    EXPECT_EQ(history.Undo(), State(1));
    EXPECT_EQ(history.RedoName(), "second");
    EXPECT_EQ(history.Undo(), State(0));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Redo(), State(1));
    // A new step drops what could be redone.
    history.Push("third", State(1), State(3));
    EXPECT_FALSE(history.CanRedo());
    // The two steps left are first and third; second was dropped when third was pushed.
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_EQ(history.UndoName(), "third");
}

TEST(UndoHistory, SavedState)
{
    CUndoHistory history;
    // An empty history counts as the saved state.
    EXPECT_TRUE(history.IsAtSavedState());
    history.Push("a", State(0), State(1));
    history.MarkSaved();
    history.Push("b", State(1), State(2));
    EXPECT_FALSE(history.IsAtSavedState());
    history.Undo();
    EXPECT_TRUE(history.IsAtSavedState());
    history.Undo();
    EXPECT_FALSE(history.IsAtSavedState());
    history.Redo();
    EXPECT_TRUE(history.IsAtSavedState());
    // Once the branch holding the saved state is replaced, no state is the saved one.
    history.Undo();
    history.Push("c", State(0), State(4));
    history.Undo();
    EXPECT_FALSE(history.IsAtSavedState());
    history.Clear();
    // Clear makes the empty history the saved state again.
    EXPECT_TRUE(history.IsAtSavedState());
}

TEST(UndoHistory, BoundedByCountAndMemory)
{
    CUndoHistory history;
    // The 150 pushes are trimmed to kMaxSteps.
    for (int i = 0; i < 150; ++i)
        history.Push("step", State(static_cast<std::uint8_t>(i)), State(static_cast<std::uint8_t>(i + 1)));
    EXPECT_EQ(history.StepCount(), CUndoHistory::kMaxSteps);
    // The newest step went from 149 to 150, so Undo returns 149.
    EXPECT_EQ(history.Undo(), State(149)); // the newest steps are kept

    CUndoHistory large;
    const std::size_t half = 45u * 1024 * 1024; // 90 MB a step
    for (std::uint8_t i = 0; i < 3; ++i)
        large.Push("large", {CBytes(half, i), {}, {}}, {CBytes(half, static_cast<std::uint8_t>(i + 1)), {}, {}});
    // Three 90 MB steps do not fit under kMaxBytes, so two are kept.
    EXPECT_EQ(large.StepCount(), 2u);
    EXPECT_LE(large.ByteCount(), CUndoHistory::kMaxBytes);
    large.Undo();
    // The step from 0 to 1 was dropped. The oldest step left goes from 1 to 2, so undoing it
    // returns bytes of 1.
    EXPECT_EQ(large.Undo().bytes[0], 1); // the oldest went first
    EXPECT_FALSE(large.CanUndo());
}

TEST(UndoHistory, RunsOfOneKeyMergeIntoOneStep)
{
    CUndoHistory history;
    // Consecutive pushes with the same merge key fold into one step, from the first before state
    // to the last after state.
    history.Push("Gravity", State(0), State(1), "wheel 1");
    history.Push("Gravity", State(1), State(2), "wheel 1");
    history.Push("Gravity", State(2), State(3), "wheel 1");
    EXPECT_EQ(history.StepCount(), 1u);
    history.Push("Wind", State(3), State(4), "wheel 2"); // another run
    history.Push("Gravity", State(4), State(5), "wheel 1"); // the run was broken
    EXPECT_EQ(history.StepCount(), 3u);
    history.Undo();
    history.Undo();
    // The third Undo undoes the whole merged Gravity run back to state 0.
    EXPECT_EQ(history.Undo(), State(0));
    // A saved state ends a run; an undone step is no longer extended.
    history.Redo();
    history.MarkSaved();
    // MarkSaved breaks the run, so this push starts a new step and drops the undone Wind and
    // Gravity steps.
    history.Push("Gravity", State(3), State(6), "wheel 1");
    EXPECT_EQ(history.StepCount(), 2u);
    history.Undo();
    // The undone step is replaced, not extended, so the count stays at 2 and Undo returns 3.
    history.Push("Gravity", State(3), State(7), "wheel 1");
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_EQ(history.Undo(), State(3));
}

TEST(UndoHistory, ARunBackWhereItBeganIsNoStep)
{
    CUndoHistory history;
    history.Push("Wind", State(0), State(1));
    history.MarkSaved();
    history.Push("Gravity", State(1), State(2), "wheel 1");
    EXPECT_FALSE(history.IsAtSavedState());
    // The run ends where it began, so the step is removed. The history is left on the Wind step,
    // at the saved state and with nothing to redo.
    history.Push("Gravity", State(2), State(1), "wheel 1");
    EXPECT_EQ(history.StepCount(), 1u);
    EXPECT_EQ(history.UndoName(), "Wind");
    EXPECT_TRUE(history.IsAtSavedState());
    EXPECT_FALSE(history.CanRedo());
}
