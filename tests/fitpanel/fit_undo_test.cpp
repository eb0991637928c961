// Accept of a fit is one step of Edit > Undo: taken back, the dialog's values and spectrum are
// what they were before it; given again, the fitted values are computed as the button computes.

#include <gtest/gtest.h>

#include <string>

#include "platform/frame_rules.hpp"
#include "tests/fitpanel/fit_cases.hpp"

namespace epr::fitpanel {
namespace {

TEST(FitPanelUndo, AcceptIsOneStepTakenBackAndGivenAgain) {
    testing::FitHarness<testing::PellionCase> s;
    using Case = testing::PellionCase;
    s.loadMeasured(Case::varied, Case::truth);
    platform::HeadlessPanel& panel = s.openPanel();
    s.fit(panel);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    const auto& varied = s.parameter(Case::varied);
    const double before = varied.get(s.record());
    const std::string shown = s.host.text(varied.controlId);

    panel.click(kAcceptButton);
    EXPECT_NEAR(varied.get(s.record()), Case::truth, 1e-3);
    EXPECT_EQ(s.host.menuText(kUndoCommand), "&Undo Accept fit\tCtrl+Z");

    s.host.pressKey("Ctrl+Z");
    EXPECT_EQ(varied.get(s.record()), before);
    EXPECT_EQ(s.host.text(varied.controlId), shown);
    EXPECT_EQ(s.host.menuText(kRedoCommand), "&Redo Accept fit\tCtrl+Shift+Z");
    s.host.pressKey("Ctrl+Shift+Z");
    EXPECT_NEAR(varied.get(s.record()), Case::truth, 1e-3);
}

}  // namespace
}  // namespace epr::fitpanel
