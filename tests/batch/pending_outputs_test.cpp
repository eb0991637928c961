#include "batch/pending_outputs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "batch/batch.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::batch {
namespace {

namespace fs = std::filesystem;

std::size_t entryCount(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

TEST(PendingOutputs, NothingIsWrittenBeforeTheCommit) {
    const epr::testing::ScratchFolder scratch;
    const fs::path a = scratch.path() / "a.txt";
    {
        PendingOutputs outputs("test", false);
        outputs.name("--out", a);
        outputs.hold(a, "text", "stored a");
        EXPECT_FALSE(fs::exists(a));
        // The run fails here: the outputs go out of scope uncommitted.
    }
    EXPECT_EQ(entryCount(scratch.path()), 0u);
}

TEST(PendingOutputs, ATargetTakenDuringTheRunLeavesNoneOfTheOutputs) {
    // Another program takes one name while the run computes, by writing it or by moving its
    // own file there: that file stays, and no other output of the run is placed.
    for (const bool moved : {false, true}) {
        const epr::testing::ScratchFolder scratch;
        const fs::path a = scratch.path() / "a.txt";
        const fs::path b = scratch.path() / "b.txt";
        const fs::path c = scratch.path() / "c.txt";
        PendingOutputs outputs("test", false);
        outputs.name("--out", a);
        outputs.name("--second", b);
        outputs.name("--third", c);
        outputs.hold(a, "first", "stored a");
        outputs.hold(b, "second", "stored b");
        outputs.hold(c, "third", "stored c");
        if (moved) {
            std::ofstream(scratch.path() / "theirs") << "someone else's";
            fs::rename(scratch.path() / "theirs", b);
        } else {
            std::ofstream(b) << "someone else's";
        }
        std::ostringstream out;
        try {
            outputs.commit(out);
            FAIL() << "the commit replaced b.txt";
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what())
                          .find("b.txt: another program made the file during the run; no "
                                "output was stored"),
                      std::string::npos)
                << error.what();
        }
        EXPECT_EQ(readWholeFile(b), "someone else's");
        EXPECT_EQ(entryCount(scratch.path()), 1u);  // neither a, c nor a hidden file
        EXPECT_EQ(out.str(), "");
    }
}

TEST(PendingOutputs, ForceReplacesAndTheMessagesFollowTheFiles) {
    const epr::testing::ScratchFolder scratch;
    const fs::path a = scratch.path() / "a.txt";
    std::ofstream(a) << "old";
    PendingOutputs outputs("test", true);
    outputs.name("--out", a);
    outputs.hold(a, "new", "stored a");
    std::ostringstream out;
    outputs.commit(out);
    EXPECT_EQ(readWholeFile(a), "new");
    EXPECT_EQ(out.str(), "stored a\n");
    EXPECT_EQ(entryCount(scratch.path()), 1u);
}

}  // namespace
}  // namespace epr::batch
