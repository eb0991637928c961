#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/program_icon.hpp"

namespace epr::platform {
namespace {

constexpr const char* kPrograms[] = {"pellion",  "brannock",  "quellary",   "marlinth",
                                     "corvanel", "dunmerrow", "fallowmere", "hobbelin"};

std::tuple<int, int, int> key(IconColour colour) {
    return {colour.red, colour.green, colour.blue};
}

TEST(ProgramIcon, EveryProgramHasItsOwnColoursAndItsLinesStayInsideTheFrame) {
    std::set<std::tuple<int, int, int>> frames;
    std::set<std::string> svgs;
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        const ProgramIconShape shape = programIconShape(program);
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
        const std::string svg = programIconSvg(program, 64);
        std::size_t paths = 0;
        for (std::size_t at = svg.find("<path"); at != std::string::npos;
             at = svg.find("<path", at + 1)) {
            ++paths;
        }
        EXPECT_EQ(paths, shape.strokes.size());
        svgs.insert(svg);
    }
    EXPECT_EQ(frames.size(), std::size(kPrograms));
    EXPECT_EQ(svgs.size(), std::size(kPrograms));
}

TEST(ProgramIcon, TheNameIsTakenInAnyCaseAndAnUnknownOneGetsTheSuitesIcon) {
    // The icon controls of the dialogs name their program as their caption shows it.
    EXPECT_EQ(programIconSvg("MARLINTH", 32), programIconSvg("marlinth", 32));
    EXPECT_EQ(programIconSvg("Pellion", 32), programIconSvg("pellion", 32));
    EXPECT_EQ(programIconSvg("Test", 32), programIconSvg("", 32));
    for (const char* program : kPrograms) {
        EXPECT_NE(programIconSvg(program, 32), programIconSvg("", 32)) << program;
    }
}

}  // namespace
}  // namespace epr::platform
