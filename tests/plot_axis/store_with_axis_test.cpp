// "Store with field axis..." in every program's File menu: the save dialog's name, the traces
// beside their axis, and never an existing file replaced.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_dialog.hpp"
#include "shell/field_axis.hpp"
#include "tests/support/scratch_folder.hpp"
#include "window_programs.hpp"

namespace epr::platform {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class StoreWithFieldAxis : public ::testing::TestWithParam<std::size_t> {
  protected:
    const WindowProgram& program() const { return windowPrograms()[GetParam()]; }
};

TEST_P(StoreWithFieldAxis, WritesTheTracesBesideTheirAxisUnderTheChosenNewName) {
    // The entry stands in the File menu above Exit.
    const auto menu = buildMenu(program().resources());
    const auto file = std::find_if(menu.begin(), menu.end(),
                                   [](const MenuColumn& c) { return c.title == "&File"; });
    ASSERT_NE(file, menu.end());
    const auto entry =
        std::find_if(file->entries.begin(), file->entries.end(),
                     [](const MenuEntry& e) { return e.command == kStoreFieldAxisCommand; });
    ASSERT_NE(entry, file->entries.end());
    EXPECT_EQ(file->entries.back().command, kExitCommand);

    testing::ScratchFolder folder;
    const fs::path taken = folder.path() / "taken.txt";
    std::ofstream(taken) << "keep\n";
    auto dialog = program().makeDialog();
    HeadlessHost host(program().resources(), {.screen = {1280, 1024}});
    host.start(*dialog);
    program().showTraces(host);
    const std::size_t tonesBefore = host.tones().size();

    // The save dialog refuses the existing name and stays open; the next name gets the
    // default extension.
    host.queueFileAnswer(taken.string());
    host.queueFileAnswer((folder.path() / "columns").string());
    host.menuCommand(kStoreFieldAxisCommand);
    EXPECT_EQ(fileText(taken), "keep\n");
    ASSERT_FALSE(host.fileDialogs().empty());
    EXPECT_EQ(host.fileDialogs().back().kind, FileDialogKind::save);
    EXPECT_EQ(host.fileDialogs().back().messages,
              std::vector<std::string>{existingFileMessage(taken.string())});
    EXPECT_EQ(host.tones().size(), tonesBefore);

    std::istringstream lines(fileText(folder.path() / "columns.txt"));
    std::string heading;
    std::getline(lines, heading);
    EXPECT_EQ(heading, program().stored.heading);
    const auto columns = static_cast<std::size_t>(std::count(heading.begin(), heading.end(), '\t'));
    std::vector<double> axis;
    for (std::string line; std::getline(lines, line);) {
        ASSERT_EQ(static_cast<std::size_t>(std::count(line.begin(), line.end(), '\t')), columns)
            << line;
        axis.push_back(std::stod(line));
    }
    ASSERT_EQ(axis.size(), program().stored.rows);
    EXPECT_NEAR(axis.front(), program().stored.first, 1e-3);
    EXPECT_NEAR(axis.back(), program().stored.last, 1e-3);

    // A cancelled dialog writes nothing and sounds the tone.
    host.queueFileAnswer(std::nullopt);
    host.menuCommand(kStoreFieldAxisCommand);
    EXPECT_EQ(host.tones().size(), tonesBefore + 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

// Before a spectrum is read the editor has no trace: the tone, and no dialog asks for a name.
TEST(StoreWithFieldAxisRefused, WithoutATraceOnlyTheToneSounds) {
    editor::HobbelinDialog dialog;
    HeadlessHost host(editor::hobbelinResources());
    host.start(dialog);
    host.menuCommand(kStoreFieldAxisCommand);
    EXPECT_EQ(host.tones().size(), 1u);
    EXPECT_TRUE(host.fileDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, StoreWithFieldAxis,
                         ::testing::Range<std::size_t>(0, windowPrograms().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             return windowPrograms()[param.param].name();
                         });

}  // namespace
}  // namespace epr::platform
