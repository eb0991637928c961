// Where each simulator's lines lie on the field axis it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/support/batch_process.hpp"
#include "tests/support/xy_table.hpp"

namespace epr {
namespace {

class ResonanceFields : public epr::testing::BatchProcessTest {
  protected:
    epr::testing::CommandOutcome run(const std::string& arguments) const {
        return runEprsim(arguments);
    }
};

// An isotropic line of g = 2 in each simulator that can make one: its derivative crosses zero
// in --out-xy at 0.714484 frequency / 2, within a tenth of a field step, whatever the program's
// kernel does with the line's place on its trace.
TEST_F(ResonanceFields, AnIsotropicLineCrossesZeroAtItsResonanceFieldInOutXy) {
    struct Case {
        const char* program;
        std::string arguments;
        double frequency;
        double fieldMin;
        double fieldMax;
    };
    const Case cases[] = {
        {"pellion", "gX=2 gY=2 gZ=2", 9500, 2400, 4400},
        {"brannock", "c1.gX=2 c1.gY=2 c1.gZ=2", 9500, 2400, 4400},
        {"corvanel", "c1.g=2 linewidth=1 fieldMin=3350 fieldMax=3450", 9500, 3350, 3450},
        {"marlinth", "s1.gX=2 s1.gY=2 s1.gZ=2", 9500, 2400, 4400},
        // S = 5/2 at E/D = 1/3: the middle doublet is isotropic at 30/7 of half the real g.
        {"quellary",
         "twoS=5 rhombicityStep=334 gReal=0.933333333 linewidth=5 fieldMin=3200 fieldMax=3500",
         9400, 3200, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        const auto outcome =
            run(std::string(c.program) + " " + c.arguments + " --out-xy xy.txt --force");
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const epr::testing::XyTable table = epr::testing::readXyTable(file("xy.txt"));
        ASSERT_GT(table.rows.size(), 100u);
        // The crossing between the derivative's maximum and minimum.
        std::size_t top = 0;
        std::size_t bottom = 0;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            top = table.rows[i][1] > table.rows[top][1] ? i : top;
            bottom = table.rows[i][1] < table.rows[bottom][1] ? i : bottom;
        }
        double crossing = std::nan("");
        for (std::size_t i = std::min(top, bottom); i < std::max(top, bottom); ++i) {
            const double a = table.rows[i][1];
            const double b = table.rows[i + 1][1];
            if ((a > 0.0) != (b > 0.0)) {
                const double fieldA = table.rows[i][0];
                const double fieldB = table.rows[i + 1][0];
                crossing = fieldA + (fieldB - fieldA) * a / (a - b);
                break;
            }
        }
        const double step = (c.fieldMax - c.fieldMin) / 1023.0;
        EXPECT_NEAR(crossing, 0.714484 * c.frequency / 2.0, 0.1 * step);
    }
}

}  // namespace
}  // namespace epr
