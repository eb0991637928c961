// What every program of the batch command shares: its help lists the values the program starts
// with, and its stores never replace a file unless asked to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/batch_process.hpp"
#include "tests/support/every_program.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

struct ProgramCase {
    std::string name;
    programs::ProgramKind kind = programs::ProgramKind::simulator;
    // What runs before the store: the files and steps the store needs.
    std::string setUp;
    // The option that stores a file.
    std::string store;
    // The program's name as its window and figure caption write it.
    std::string caption;
};

// A simulator runs on small orientation grids (each dimension of one at 10 steps), so that every
// run stays short; the converter converts a file, the editor subtracts one from another.
template <class Entry>
ProgramCase programCase() {
    ProgramCase c{std::string(Entry::identity.name), Entry::identity.kind, "", "--out",
                  std::string(Entry::resources().dialog.caption)};
    c.caption.erase(0, c.caption.find_first_not_of(' '));
    if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
        c.setUp = epr::testing::shortRunAssignments<Entry>();
    } else if constexpr (Entry::identity.kind == programs::ProgramKind::converter) {
        c.setUp = "--master a.txt --convert";
        c.store = "--save-converted";
    } else {
        c.setUp = "--master a.txt --slave b.txt --subtract";
        c.store = "--save-difference";
    }
    return c;
}

std::vector<ProgramCase> everyProgramCase() {
    std::vector<ProgramCase> cases;
    programs::forEachProgram([&](auto entry) { cases.push_back(programCase<decltype(entry)>()); });
    return cases;
}

// A measured-looking spectrum of 200 values: a derivative line on a small slope.
std::string spectrumText() {
    std::ostringstream text;
    for (int i = 0; i < 200; ++i) {
        const double x = (i - 100) / 15.0;
        text << -x * std::exp(-x * x / 2.0) + 0.001 * i << "\n";
    }
    return text.str();
}

class EveryProgram : public epr::testing::BatchProcessTest,
                     public ::testing::WithParamInterface<ProgramCase> {
  protected:
    void SetUp() override {
        write("a.txt", spectrumText());
        write("b.txt", "1\n2\n3\n2\n1\n0\n1\n2\n3\n2\n1\n0\n1\n2\n3\n2\n1\n0\n1\n2\n3\n2\n1\n");
    }
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim(GetParam().name + " " + arguments);
    }
};

// The NAME=VALUE pairs of the help's parameter list.
std::vector<std::string> helpAssignments(const std::string& help) {
    std::vector<std::string> assignments;
    std::istringstream lines(help);
    std::string line;
    bool inParameters = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("Parameters")) {
            inParameters = true;
            continue;
        }
        if (inParameters && line.empty()) {
            break;
        }
        if (inParameters) {
            std::istringstream words(line);
            std::string assignment;
            words >> assignment;
            assignments.push_back(assignment);
        }
    }
    return assignments;
}

TEST_P(EveryProgram, HelpStartValuesSpelledOutGiveThePlainRunByteForByte) {
    const auto help = run("--help");
    ASSERT_EQ(help.status, 0);
    const auto assignments = helpAssignments(help.out);
    ASSERT_FALSE(assignments.empty()) << help.out;
    std::string spelled;
    for (const auto& assignment : assignments) {
        ASSERT_NE(assignment.find('='), std::string::npos) << assignment;
        spelled += " '" + assignment + "'";
    }
    const auto plain = run(GetParam().setUp + " " + GetParam().store + " plain.txt");
    const auto explicitRun =
        run(spelled + " " + GetParam().setUp + " " + GetParam().store + " explicit.txt");
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(explicitRun.status, 0) << explicitRun.err;
    EXPECT_EQ(file("plain.txt"), file("explicit.txt"));
    EXPECT_NE(file("plain.txt"), "<missing>");
}

TEST_P(EveryProgram, StoresNeverReplaceAFileUnlessForcedAndRefuseBadOptions) {
    write("existing.txt", "keep me\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case refusals[] = {
        {GetParam().setUp + " " + GetParam().store + " existing.txt", "existing.txt"},
        {GetParam().setUp + " " + GetParam().store, "needs a file name"},
        {"--frobnicate", "unknown argument"},
    };
    for (const auto& c : refusals) {
        const auto outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.arguments;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos)
            << c.arguments << ": " << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
    }
    EXPECT_EQ(file("existing.txt"), "keep me\n");

    const auto forced = run(GetParam().setUp + " " + GetParam().store + " existing.txt --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(file("existing.txt"), "keep me\n");
}

TEST_P(EveryProgram, DrawsAFigureOfItsPlot) {
    const auto drawn = run(GetParam().setUp + " --figure figure.svg --figure-unit mT");
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_NE(drawn.out.find("figure drawn in figure.svg"), std::string::npos) << drawn.out;
    const std::string svg = file("figure.svg");
    ASSERT_NE(svg.find("<svg width=\"160mm\" height=\"100mm\""), std::string::npos);
    EXPECT_NE(svg.find("<polyline"), std::string::npos);
    // The converter's and the editor's text files of one value per line carry no field axis:
    // their points are numbered.
    const bool field = GetParam().kind == programs::ProgramKind::simulator;
    EXPECT_NE(svg.find(field ? ">Magnetic field (mT)</text>" : ">Point</text>"), std::string::npos);
    const std::string& program = GetParam().caption;
    EXPECT_NE(svg.find(">" + program), std::string::npos) << "the caption names " << program;
}

// The manual page's examples (the list's) run as written and write what they name.
class ManualExamples : public epr::testing::BatchProcessTest {};

TEST_F(ManualExamples, RunAsWritten) {
    int examples = 0;
    for (const auto& program : programs::kProgramIdentities) {
        if (program.example.empty()) {
            continue;
        }
        ++examples;
        const std::string command = std::string(program.name) + " " + std::string(program.example);
        const auto outcome = runEprsim(command);
        EXPECT_EQ(outcome.status, 0) << command << ": " << outcome.err;
        EXPECT_EQ(outcome.err, "") << command;
        // Each file an option names ("--out sim.txt") is written.
        std::istringstream words{std::string(program.example)};
        std::vector<std::string> tokens{std::istream_iterator<std::string>(words), {}};
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i - 1].starts_with("--") && tokens[i].find('.') != std::string::npos &&
                !tokens[i].starts_with("-") && tokens[i].find('=') == std::string::npos) {
                EXPECT_NE(file(tokens[i]), "<missing>") << command;
            }
        }
    }
    EXPECT_GT(examples, 0);
}

INSTANTIATE_TEST_SUITE_P(Batch, EveryProgram, ::testing::ValuesIn(everyProgramCase()),
                         [](const auto& each) { return each.param.name; });

}  // namespace
}  // namespace epr
