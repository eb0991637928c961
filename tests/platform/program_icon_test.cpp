#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/program_icon.hpp"
#include "platform/resources.hpp"
#include "tests/support/every_program.hpp"

namespace epr::platform {
namespace {

std::tuple<int, int, int> key(IconColour colour) {
    return {colour.red, colour.green, colour.blue};
}

TEST(ProgramIcon, EveryProgramHasItsOwnColoursAndItsLinesStayInsideTheFrame) {
    std::set<std::tuple<int, int, int>> frames;
    std::set<std::string> svgs;
    const auto& programs = testing::everyProgram();
    for (const testing::ProgramUnderTest& program : programs) {
        SCOPED_TRACE(program.name());
        ASSERT_NE(program.resources().icon, nullptr) << "the program draws no icon of its own";
        const ProgramIconShape shape = iconOf(program.resources());
        frames.insert(key(shape.frameLine));
        ASSERT_FALSE(shape.strokes.empty());
        const double inner = shape.frameInset + shape.frameLineWidth;
        for (const IconStroke& stroke : shape.strokes) {
            ASSERT_GE(stroke.points.size(), 2u);
            for (const IconPoint& point : stroke.points) {
                EXPECT_GE(point.x, inner);
                EXPECT_LE(point.x, kIconDesignSize - inner);
                EXPECT_GE(point.y, inner + stroke.width / 2.0);
                EXPECT_LE(point.y, kIconDesignSize - inner - stroke.width / 2.0);
            }
        }
        const std::string svg = programIconSvg(shape, 64);
        std::size_t paths = 0;
        for (std::size_t at = svg.find("<path"); at != std::string::npos;
             at = svg.find("<path", at + 1)) {
            ++paths;
        }
        EXPECT_EQ(paths, shape.strokes.size());
        svgs.insert(svg);
    }
    EXPECT_EQ(frames.size(), programs.size());
    EXPECT_EQ(svgs.size(), programs.size());
}

TEST(ProgramIcon, ResourcesWithoutAnIconGetTheSuitesAndNoProgramLooksLikeIt) {
    EXPECT_EQ(programIconSvg(iconOf(ProgramResources{}), 32), programIconSvg(suiteIcon(), 32));
    for (const testing::ProgramUnderTest& program : testing::everyProgram()) {
        EXPECT_NE(programIconSvg(iconOf(program.resources()), 32), programIconSvg(suiteIcon(), 32))
            << program.name();
    }
}

}  // namespace
}  // namespace epr::platform
