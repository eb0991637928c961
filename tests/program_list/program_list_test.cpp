// The program list is the build's: every program it names is built, in the folder it names,
// and nothing is built as a program of the suite that it does not name.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "eprsim/program_list.hpp"

namespace epr::programs {
namespace {

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

std::string kindName(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::simulator:
            return "simulator";
        case ProgramKind::converter:
            return "converter";
        case ProgramKind::editor:
            return "editor";
    }
    return "?";
}

TEST(ProgramList, TheBuildsListNamesTheSameProgramsInTheSameOrder) {
    std::vector<std::string> listed;
    for (const ProgramIdentity& program : kProgramIdentities) {
        listed.push_back(std::string(program.name) + ":" + std::string(program.folder) + ":" +
                         kindName(program.kind));
    }
    EXPECT_EQ(split(EPR_CMAKE_PROGRAMS), listed)
        << "cmake/EprPrograms.cmake and eprsim/program_list.hpp list different programs";
}

TEST(ProgramList, NamesAreUniqueLowerCaseWords) {
    std::set<std::string_view> names;
    std::set<std::string_view> folders;
    for (const ProgramIdentity& program : kProgramIdentities) {
        EXPECT_TRUE(names.insert(program.name).second) << program.name;
        EXPECT_TRUE(folders.insert(program.folder).second) << program.folder;
        EXPECT_FALSE(program.name.empty());
        EXPECT_TRUE(std::all_of(program.name.begin(), program.name.end(), [](char c) {
            return c >= 'a' && c <= 'z';
        })) << program.name;
    }
}

TEST(ProgramList, EveryDesktopProgramBuiltIsListedAndEveryListedOneIsBuilt) {
    if (!EPR_BUILDS_DESKTOP_PROGRAMS) {
        GTEST_SKIP() << "the build makes no desktop programs (EPR_BUILD_GUI off)";
    }
    std::set<std::string> listed;
    for (const ProgramIdentity& program : kProgramIdentities) {
        listed.insert(std::string(program.name));
    }
    const std::vector<std::string> built = split(EPR_DESKTOP_PROGRAMS);
    EXPECT_EQ(std::set<std::string>(built.begin(), built.end()), listed)
        << "a desktop program is built that the list does not name, or one it names is not";
    for (const std::string& name : listed) {
        const std::filesystem::path file = std::filesystem::path(EPR_BIN_DIR) / name;
        struct stat status {};
        EXPECT_TRUE(::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                    (status.st_mode & S_IXUSR) != 0)
            << file << " is not built";
    }
}

}  // namespace
}  // namespace epr::programs
