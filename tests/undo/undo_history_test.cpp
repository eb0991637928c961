#include <gtest/gtest.h>

#include <string>

#include "shell/undo_history.hpp"

namespace epr {
namespace {

TEST(UndoHistory, TakesStepsBackAndForthByNameAndDropsWhatANewStepReplaces) {
    UndoHistory<int> history;
    EXPECT_FALSE(history.undo(0));
    history.record("Edit gZ", 1);
    history.record("Accept fit", 2);
    EXPECT_EQ(history.undoName(), "Accept fit");
    EXPECT_EQ(history.redoName(), "");

    EXPECT_EQ(history.undo(3), 2);  // the state before Accept; 3 is given again by Redo
    EXPECT_EQ(history.undoName(), "Edit gZ");
    EXPECT_EQ(history.redoName(), "Accept fit");
    EXPECT_EQ(history.redo(2), 3);
    EXPECT_FALSE(history.redo(3));

    EXPECT_EQ(history.undo(3), 2);
    history.record("New", 2);  // a new step: Accept can no longer be given again
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.undoName(), "New");
}

TEST(UndoHistory, KeepsTheLastHundredSteps) {
    UndoHistory<int> history;
    for (int k = 0; k < 130; ++k) {
        history.record("Edit " + std::to_string(k), k);
    }
    EXPECT_EQ(history.undoSteps(), kMostUndoSteps);
    int oldest = -1;
    while (const auto state = history.undo(0)) {
        oldest = *state;
    }
    EXPECT_EQ(oldest, 30);
}

}  // namespace
}  // namespace epr
