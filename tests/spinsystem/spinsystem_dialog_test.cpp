// Spin System's window on the headless host: the example it opens on, list elements and combo
// boxes in the form, tooltips, and a committed field computing the shown spectrum again.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_host.hpp"
#include "spinsystem/spinsystem_dialog.hpp"
#include "spinsystem/spinsystem_ids.hpp"
#include "spinsystem/spinsystem_resources.hpp"

namespace epr::spinsystem {
namespace {

class SpinSystemWindow : public ::testing::Test {
  protected:
    SpinSystemWindow() : host(spinSystemResources()) {}
    void SetUp() override { host.start(dialog); }

    platform::HeadlessHost host;
    SpinSystemDialog dialog;
};

TEST_F(SpinSystemWindow, OpensOnTheExampleNitroxideWithEveryFieldExplained) {
    const SpinSystemParameters& p = dialog.parameters();
    EXPECT_EQ(
        host.choiceItems(nucleusControl(0, kIsotopeOffset))
            .at(static_cast<std::size_t>(host.choiceIndex(nucleusControl(0, kIsotopeOffset)))),
        "14N");
    EXPECT_DOUBLE_EQ(p.nuclei[0].a[2], 95.0);
    EXPECT_FLOAT_EQ(static_cast<float>(p.g[0]), 2.0088f);
    EXPECT_EQ(host.text(kGEdits[0]), "2.0088 ");  // in its 7.4 format
    EXPECT_NE(host.toolTip(kGEdits[1]).find("g.2"), std::string::npos) << host.toolTip(kGEdits[1]);
    EXPECT_NE(host.toolTip(kPointsEdit).find("128 ... 8192"), std::string::npos);
    host.click(kComputeCommand);
    EXPECT_GT(p.simulatedTrace.amplitude, 0.0f);
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(SpinSystemWindow, ACommittedFieldOrChoiceComputesTheShownSpectrumAgain) {
    host.enter(kGaussianWidthEdit, "3");
    EXPECT_EQ(host.repaintRequests(), 0);  // nothing shown yet: nothing computed
    host.click(kComputeCommand);
    const int repaints = host.repaintRequests();
    const float before = dialog.parameters().simulatedTrace.values[400];
    host.enter(kGEdits[2], "2.0040");
    EXPECT_GT(host.repaintRequests(), repaints);
    EXPECT_NE(dialog.parameters().simulatedTrace.values[400], before);
    const int afterEdit = host.repaintRequests();
    host.choose(kHarmonicBox, 0);  // the absorption
    EXPECT_EQ(dialog.parameters().harmonic, 0);
    EXPECT_GT(host.repaintRequests(), afterEdit);
    // A refused value keeps the previous one and marks its field.
    host.enter(kSpinEdit, "0.7");
    EXPECT_EQ(dialog.parameters().electronSpin, 0.5);
    EXPECT_FALSE(host.fieldMark(kSpinEdit).empty());
}

}  // namespace
}  // namespace epr::spinsystem
