#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fitpanel/fit_window.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_fit_target.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "platform/headless_host.hpp"

namespace epr::fitpanel {
namespace {

using hyperfine::BrannockParameters;

std::size_t brannockRow(std::string_view name) {
    std::size_t r = 0;
    for (const auto& parameter : hyperfine::brannockParameters()) {
        if (parameter.name == name) {
            return r;
        }
        r += parameter.continuous() ? 1 : 0;
    }
    ADD_FAILURE() << name;
    return 0;
}

// Brannock fits an axial g with gY tied to gX, and Accept types both fields.
TEST(BrannockFitPanel, FitsATiedParameterAndAcceptTypesBothFields) {
    hyperfine::BrannockDialog dialog;
    FitWindow<BrannockParameters> window{{hyperfine::brannockResources(), dialog,
                                          dialog.parameters(), hyperfine::brannockFitTarget()}};
    platform::HeadlessHost host{window.resources()};
    host.start(window);
    BrannockParameters& record = dialog.parameters();
    auto truth = std::make_unique<BrannockParameters>(record);
    truth->components[0].gX = 2.03f;
    truth->components[0].gY = 2.03f;
    // Measured where its physics lies: at the fields of the sweep.
    fitting::computeAtSweepFields(hyperfine::brannockFitTarget().target, *truth, Progress{});
    record.experimentalTrace = truth->simulatedTrace;
    record.experimentalTrace.amplitude = 1.0f;

    host.menuCommand(kFitMenuCommand);
    ASSERT_EQ(host.panels().size(), 1u);
    platform::HeadlessPanel& panel = *host.panels().front();
    panel.click(rowControl(brannockRow("c1.gX"), kVaryBox));
    panel.type(rowControl(brannockRow("c1.gY"), kTieField), "c1.gX");
    panel.click(kStartButton);
    ASSERT_TRUE(window.result().has_value()) << panel.text(kStatusLabel);
    EXPECT_NEAR(window.result()->values[0], 2.03, 1e-3);
    EXPECT_EQ(host.text(1016), host.text(1015));  // untouched until Accept
    const std::string before = host.text(1016);

    panel.click(kAcceptButton);
    EXPECT_NE(host.text(1016), before);
    EXPECT_EQ(host.text(1015), host.text(1016));
    EXPECT_NEAR(record.components[0].gX, 2.03f, 1e-3f);
    EXPECT_EQ(record.components[0].gY, record.components[0].gX);
}

}  // namespace
}  // namespace epr::fitpanel
