#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fitpanel/fit_window.hpp"
#include "platform/headless_host.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_fit_target.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/frame.hpp"

namespace epr::fitpanel {
namespace {

using rhombic::PowderParameters;

// Pellion in its window with the Fit panel, and a measured spectrum made by Pellion itself
// with gZ at 2.08 (the field shows 2.05), at the fields of the sweep.
class FitPanelTest : public ::testing::Test {
  protected:
    FitPanelTest() { host.start(window); }

    PowderParameters& record() { return dialog.parameters(); }

    void loadMeasured() {
        auto truth = std::make_unique<PowderParameters>(record());
        truth->gZ = 2.08f;
        // Measured where its physics lies: at the fields of the sweep.
        fitting::computeAtSweepFields(rhombic::pellionFitTarget().target, *truth, Progress{});
        record().experimentalTrace = truth->simulatedTrace;
        record().experimentalTrace.amplitude = 1.0f;
    }
    platform::HeadlessPanel& openPanel() {
        host.menuCommand(kFitMenuCommand);
        EXPECT_EQ(host.panels().size(), 1u);
        return *host.panels().front();
    }
    static std::size_t row(std::string_view name) {
        std::size_t r = 0;
        for (const auto& parameter : rhombic::pellionParameters()) {
            if (parameter.name == name) {
                return r;
            }
            r += parameter.continuous() ? 1 : 0;
        }
        ADD_FAILURE() << name;
        return 0;
    }

    rhombic::PellionDialog dialog;
    FitWindow<PowderParameters> window{
        {rhombic::pellionResources(), dialog, dialog.parameters(), rhombic::pellionFitTarget()}};
    platform::HeadlessHost host{window.resources()};
};

TEST_F(FitPanelTest, WithoutAMeasuredSpectrumItSaysSoAndOpensNothing) {
    host.menuCommand(kFitMenuCommand);
    EXPECT_TRUE(host.panels().empty());
    EXPECT_EQ(host.statusText(), kNoMeasuredSpectrum);
}

TEST_F(FitPanelTest, OffersTheDialogsValuesAndRefusesAFitWithNothingToVary) {
    loadMeasured();
    platform::HeadlessPanel& panel = openPanel();
    EXPECT_EQ(panel.text(rowControl(row("gZ"), kStartField)), "2.05");
    EXPECT_EQ(panel.text(rowControl(row("widthX"), kStartField)), "15");
    EXPECT_EQ(panel.text(kIncludeLow), "2400");
    EXPECT_TRUE(panel.isChecked(kFirstMethod + 2));  // Levenberg-Marquardt
    panel.click(kStartButton);
    EXPECT_EQ(panel.text(kStatusLabel), "Tick at least one parameter to vary.");
    EXPECT_FALSE(window.result().has_value());
    panel.click(rowControl(row("gY"), kVaryBox));
    panel.type(rowControl(row("gX"), kTieField), "gX");
    panel.click(kStartButton);
    EXPECT_FALSE(window.result().has_value()) << panel.text(kStatusLabel);
}

TEST_F(FitPanelTest, StopKeepsTheBestPointAndThePlotShowsIt) {
    loadMeasured();
    platform::HeadlessPanel& panel = openPanel();
    panel.click(rowControl(row("gZ"), kVaryBox));
    int shown = 0;
    window.onProgressShown = [&] {
        if (++shown == 3) {
            panel.click(kStopButton);
        }
    };
    const int repaints = host.repaintRequests();
    panel.click(kStartButton);
    ASSERT_TRUE(window.result().has_value());
    const fitting::FitResult& result = *window.result();
    EXPECT_TRUE(result.cancelled);
    EXPECT_LT(result.simulations, 100);
    EXPECT_LE(result.rms, result.startRms);
    EXPECT_EQ(panel.text(kStatusLabel).rfind("Stopped: rms ", 0), 0u) << panel.text(kStatusLabel);
    EXPECT_GT(host.repaintRequests(), repaints);
    // The plot's simulation is the best fit, over the measured spectrum.
    for (std::size_t i = 0; i < 1024; i += 97) {
        EXPECT_FLOAT_EQ(record().simulatedTrace.values[i], static_cast<float>(result.bestFit[i]));
    }
    // The fields are untouched.
    EXPECT_EQ(host.text(rhombic::kGZEdit), "2.0500 ");
}

TEST_F(FitPanelTest, AcceptTypesTheRoundedValuesAndRecomputes) {
    loadMeasured();
    platform::HeadlessPanel& panel = openPanel();
    panel.click(rowControl(row("gZ"), kVaryBox));
    panel.click(rowControl(row("widthZ"), kVaryBox));
    panel.click(kStartButton);
    ASSERT_TRUE(window.result().has_value());
    const fitting::FitResult& result = *window.result();
    EXPECT_FALSE(result.cancelled);
    EXPECT_NEAR(result.values[0], 2.08, 1e-4);
    EXPECT_NEAR(result.values[1], 15.0, 0.05);
    EXPECT_NE(panel.text(rowControl(row("gZ"), kResultLabel)).find("\xC2\xB1"), std::string::npos);
    EXPECT_EQ(host.text(rhombic::kGZEdit), "2.0500 ");

    panel.click(kAcceptButton);
    EXPECT_EQ(host.text(rhombic::kGZEdit), "2.0800 ");
    EXPECT_FLOAT_EQ(record().gZ, 2.08f);
    EXPECT_EQ(host.text(rhombic::kWidthZEdit), "15.00 ");
    // Recomputed from the fields: the simulation equals the measured spectrum made alike, with
    // Pellion's lines one field step low (its point i has the physics of measured point i + 1).
    for (std::size_t i = 0; i < 1023; i += 61) {
        EXPECT_NEAR(record().simulatedTrace.values[i], record().experimentalTrace.values[i + 1],
                    1e-4);
    }
    EXPECT_EQ(panel.text(kRoundedLabel).rfind("Accepted: rms of the values as shown ", 0), 0u);
    EXPECT_NE(panel.text(kRoundedLabel).find("(best "), std::string::npos);
    panel.closeBox();
    EXPECT_EQ(host.text(rhombic::kGZEdit), "2.0800 ");
    EXPECT_NEAR(record().simulatedTrace.values[500], record().experimentalTrace.values[501], 1e-4);
}

TEST_F(FitPanelTest, ClosingWithoutAcceptingLeavesTheDialogAsItWas) {
    loadMeasured();
    host.click(kComputeCommand);
    const auto before = std::make_unique<PowderParameters>(record());
    platform::HeadlessPanel& panel = openPanel();
    panel.click(rowControl(row("gZ"), kVaryBox));
    panel.click(kStartButton);
    ASSERT_TRUE(window.result().has_value());
    EXPECT_NE(record().simulatedTrace.values, before->simulatedTrace.values);
    panel.click(kCloseButton);
    EXPECT_TRUE(host.panels().empty() || !host.panels().front()->isOpen());
    EXPECT_EQ(host.text(rhombic::kGZEdit), "2.0500 ");
    EXPECT_EQ(record().gZ, before->gZ);
    EXPECT_EQ(record().simulatedTrace.values, before->simulatedTrace.values);
}

}  // namespace
}  // namespace epr::fitpanel
