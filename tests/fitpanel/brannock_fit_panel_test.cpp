#include <gtest/gtest.h>

#include <string>

#include "tests/fitpanel/fit_cases.hpp"

namespace epr::fitpanel {
namespace {

// Brannock fits an axial g with gY tied to gX, and Accept gives both fields.
TEST(BrannockFitPanel, FitsATiedParameterAndAcceptTypesBothFields) {
    testing::FitHarness<testing::BrannockCase> s;
    hyperfine::BrannockParameters& record = s.record();
    s.parameter("c1.gY").set(record, 2.03);  // the truth has both at 2.03
    s.loadMeasured("c1.gX", 2.03);
    s.parameter("c1.gY").set(record, 2.0);
    platform::HeadlessPanel& panel = s.openPanel();
    panel.click(rowControl(s.row("c1.gX"), kVaryBox));
    panel.type(rowControl(s.row("c1.gY"), kTieField), "c1.gX");
    panel.click(kStartButton);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    EXPECT_NEAR(s.window.result()->values[0], 2.03, 1e-3);
    EXPECT_EQ(panel.text(rowControl(s.row("c1.gY"), kResultLabel)).find("(follows c1.gX)") ==
                  std::string::npos,
              false);
    EXPECT_EQ(s.host.text(1016), s.host.text(1015));  // untouched until Accept
    const std::string before = s.host.text(1016);

    panel.click(kAcceptButton);
    EXPECT_NE(s.host.text(1016), before);
    EXPECT_EQ(s.host.text(1015), s.host.text(1016));
    EXPECT_NEAR(record.components[0].gX, 2.03f, 1e-3f);
    EXPECT_EQ(record.components[0].gY, record.components[0].gX);
}

}  // namespace
}  // namespace epr::fitpanel
