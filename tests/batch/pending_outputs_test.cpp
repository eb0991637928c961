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

TEST(PendingOutputs, AFailedMoveNamesWhatIsInPlaceAndRemovesTheRest) {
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
    // Another program takes the second name while the run computes.
    std::ofstream(b) << "someone else's";
    std::ostringstream out;
    try {
        outputs.commit(out);
        FAIL() << "the commit replaced b.txt";
    } catch (const UsageError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("b.txt: the file exists"), std::string::npos) << message;
        EXPECT_NE(message.find("already stored: " + a.string()), std::string::npos) << message;
    }
    EXPECT_EQ(readWholeFile(a), "first");
    EXPECT_EQ(readWholeFile(b), "someone else's");
    EXPECT_FALSE(fs::exists(c));
    EXPECT_EQ(entryCount(scratch.path()), 2u);  // no hidden file left
    EXPECT_EQ(out.str(), "");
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
