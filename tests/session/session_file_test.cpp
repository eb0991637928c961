#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/session_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

TEST(SessionFile, TextReadsBackAndPassesOverBlankAndCommentLines) {
    Session session;
    session.program = "pellion";
    session.add("gZ", "2.2500");
    session.add("file.measured", "data/cw x.txt");
    const std::string text = sessionText(session);
    EXPECT_EQ(text,
              "eprsuite-session 1\nprogram = pellion\ngZ = 2.2500\n"
              "file.measured = data/cw x.txt\n");
    const SessionReading read = readSessionText(text + "\n# a note\n  gZ =2.3  \n", "pellion");
    ASSERT_TRUE(read.session) << read.refusal;
    EXPECT_EQ(read.session->value("gZ"), "2.3");  // the last one given
    EXPECT_EQ(read.session->value("file.measured"), "data/cw x.txt");
    EXPECT_FALSE(read.session->value("gX"));
}

TEST(SessionFile, RefusesWhatIsNoSessionOfThisProgramWithItsReason) {
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"gZ = 2\n", "not a session file"},
        {"eprsuite-session x\nprogram = pellion\n", "no version"},
        {"eprsuite-session 2\nprogram = pellion\n", "version 2, newer than this program reads (1)"},
        {"eprsuite-session 1\nprogram = brannock\n", "a session of brannock, not of pellion"},
        {"eprsuite-session 1\ngZ = 2\n", "names no program"},
        {"eprsuite-session 1\nprogram = pellion\ngZ 2\n", "line 3 is not NAME = VALUE"},
    };
    for (const auto& c : cases) {
        const SessionReading read = readSessionText(c.text, "pellion");
        EXPECT_FALSE(read.session) << c.text;
        EXPECT_NE(read.refusal.find(c.reason), std::string::npos) << read.refusal;
    }
}

TEST(SessionFile, KeepsAMeasuredFileRelativeToItsFolderAndTellsAMissingOrChangedOne) {
    testing::ScratchFolder scratch;
    const auto folder = scratch.path();
    std::filesystem::create_directories(folder / "data");
    const auto measured = folder / "data" / "a.txt";
    std::ofstream(measured) << "1\n2\n";
    const auto session = folder / "s.eprsession";
    EXPECT_EQ(sessionPathOf(measured, session), "data/a.txt");
    EXPECT_EQ(resolvedSessionPath("data/a.txt", session), measured);
    EXPECT_EQ(sessionPathOf("/elsewhere/b.txt", session), "/elsewhere/b.txt");

    const auto checksum = fileChecksum(measured);
    ASSERT_TRUE(checksum);
    EXPECT_EQ(checksum->substr(0, 8), "fnv1a64:");
    EXPECT_FALSE(sessionFileWarning(measured, checksum));
    std::ofstream(measured) << "1\n3\n";
    EXPECT_NE(sessionFileWarning(measured, checksum)->find("has changed"), std::string::npos);
    std::filesystem::remove(measured);
    EXPECT_NE(sessionFileWarning(measured, checksum)->find("is missing"), std::string::npos);
}

TEST(SessionFile, NumbersReadBackExactly) {
    for (const double value : {2.25, 0.1, 1.0 / 3.0, -1e-300, 2.0999999046325684}) {
        EXPECT_EQ(std::stod(roundTripNumber(value)), value);
    }
    EXPECT_EQ(roundTripNumber(2.25), "2.25");
}

}  // namespace
}  // namespace epr
