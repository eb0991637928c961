#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "eprsim/module_handover.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::batch {
namespace {

namespace fs = std::filesystem;

// The static eprsim hands over exactly the runs whose options make the picture module draw:
// every picture option is tried with a valid value, and the run goes to the twin when the
// parser makes a picture request of it. An option missing from the table fails here, so that a
// new one is looked at.
TEST(ModuleHandover, TheRunsThatDrawAPictureGoToTheTwin) {
    const std::map<std::string_view, std::vector<std::string_view>> values = {
        {"--plot", {"a.png"}},        {"--screenshot", {"a.png"}}, {"--screen", {"800x600"}},
        {"--figure", {"a.svg"}},      {"--figure-unit", {"mT"}},   {"--figure-g-scale", {}},
        {"--figure-size", {"80x50"}}, {"--figure-dpi", {"150"}},   {"--fields", {}},
    };
    for (const OptionHelp& option : kPictureOptions) {
        const std::string_view name = option.syntax.substr(0, option.syntax.find(' '));
        const auto found = values.find(name);
        ASSERT_NE(found, values.end()) << name << " is not in the table";
        std::vector<std::string_view> arguments = {name};
        arguments.insert(arguments.end(), found->second.begin(), found->second.end());
        platform::PictureRequest request;
        ArgumentCursor cursor("pellion", arguments);
        const bool taken = takePictureOption(cursor, cursor.next(), request);
        EXPECT_EQ(taken, name != "--fields") << name;
        arguments.insert(arguments.begin(), "pellion");
        EXPECT_EQ(needsModules(arguments), request.any()) << name;
    }
}

TEST(ModuleHandover, FitsGoToTheTwinAndEverythingElseStays) {
    using Arguments = std::vector<std::string_view>;
    EXPECT_TRUE(needsModules(Arguments{"fit", "--help"}));
    EXPECT_TRUE(needsModules(Arguments{"fit", "pellion", "--exp", "a.txt", "--vary", "gZ"}));
    EXPECT_FALSE(needsModules(Arguments{}));
    EXPECT_FALSE(needsModules(Arguments{"--help"}));
    EXPECT_FALSE(needsModules(Arguments{"pellion", "gZ=2.1", "--out", "fit", "--fields"}));
    EXPECT_FALSE(needsModules(Arguments{"convert", "a.dsc", "b.txt", "--points", "512"}));
    // An output named like a picture option only sends the run to the twin, which runs it alike.
    EXPECT_TRUE(needsModules(Arguments{"pellion", "--out", "--plot"}));
}

struct Outcome {
    int status = -1;
    std::string err;
};

Outcome runIn(const fs::path& folder, const fs::path& program, const std::string& arguments) {
    const fs::path err = folder / "stderr.txt";
    const std::string command = "cd '" + folder.string() + "' && '" + program.string() + "' " +
                                arguments + " > /dev/null 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readWholeFile(err).value_or("")};
}

// The static program alone, without its folder: it simulates and stores by itself, and a run
// that needs a module ends with one line that names the missing twin.
TEST(ModuleHandover, TheStaticProgramRunsAloneAndSaysWhatAFitNeeds) {
    const fs::path built = fs::path(EPR_BIN_DIR) / "eprsim";
    if (!fs::exists(fs::path(EPR_BIN_DIR).parent_path() / "lib/eprsuite" / kModuleTwinName)) {
        GTEST_SKIP() << "this build's eprsim is linked against the shared libraries";
    }
    epr::testing::ScratchFolder scratch;
    const fs::path alone = scratch.path() / "eprsim";
    fs::copy_file(built, alone);
    const Outcome simulated = runIn(scratch.path(), alone, "corvanel c1.n1=2 --out sim.txt");
    EXPECT_EQ(simulated.status, 0) << simulated.err;
    EXPECT_TRUE(fs::exists(scratch.path() / "sim.txt"));
    for (const char* arguments : {"fit --help", "pellion --plot p.png"}) {
        const Outcome refused = runIn(scratch.path(), alone, arguments);
        EXPECT_EQ(refused.status, 2) << arguments;
        EXPECT_NE(refused.err.find(std::string(kModuleTwinName)), std::string::npos) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "p.png"));
}

}  // namespace
}  // namespace epr::batch
