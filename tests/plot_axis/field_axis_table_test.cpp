// The columns of "Store with field axis..." and --out-xy: heading, axis values, short columns,
// and nothing written for a value that is not finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "shell/field_axis_table.hpp"

namespace epr {
namespace {

TEST(AxisTableText, NamesItsColumnsAndGivesEachRowItsAxisValue) {
    const std::vector<float> simulated = {0.5f, -0.25f, 1.0f};
    const std::vector<float> measured = {0.125f, 2.0f};
    // Points at 3000, 3010, 3020 on an axis of 11 points (the editor's typed axis is longer than
    // its traces); a column without values is left out, a shorter one leaves empty cells.
    const AxisTable table{{3000.0, 3100.0, 11, AxisUnit::gauss},
                          {{"A", simulated}, {"B", {}}, {"measured", measured}}};
    const AxisTableText text = axisTableText(table);
    ASSERT_EQ(text.refusal, AxisTableRefusal::none);
    EXPECT_EQ(text.text,
              "field_G\tA\tmeasured\n"
              "3000.0000\t0.5\t0.125\n"
              "3010.0000\t-0.25\t2\n"
              "3020.0000\t1\t\n");

    // An axis of point numbers says so in the heading.
    const AxisTable points{pointAxis(3), {{"converted", simulated}}};
    EXPECT_EQ(axisTableText(points).text, "point\tconverted\n1\t0.5\n2\t-0.25\n3\t1\n");
}

TEST(AxisTableText, RefusesATableWithoutTracesOrWithAValueThatIsNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> good = {1.0f, 2.0f};
    const std::vector<float> bad = {1.0f, nan};
    const PlotAxis axis{2400.0, 4400.0, 2, AxisUnit::gauss};
    EXPECT_EQ(axisTableText({axis, {{"simulated", {}}}}).refusal, AxisTableRefusal::nothingToStore);
    for (const AxisTable& table :
         {AxisTable{axis, {{"simulated", good}, {"measured", bad}}},
          AxisTable{{2400.0, std::numeric_limits<double>::infinity(), 2, AxisUnit::gauss},
                    {{"simulated", good}}},
          AxisTable{{-1e308, 1e308, 2, AxisUnit::gauss}, {{"simulated", good}}}}) {
        const AxisTableText text = axisTableText(table);
        EXPECT_EQ(text.refusal, AxisTableRefusal::notFinite);
        EXPECT_TRUE(text.text.empty());
    }
}

}  // namespace
}  // namespace epr
