// The Fit panel on the headless host, over the six simulators where its code is shared: what it
// offers, what Global searches, what Accept and Close leave on the plot, and how it tells its
// numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fitting/search_box.hpp"
#include "tests/fitpanel/fit_cases.hpp"
#include "tests/support/painted_polylines.hpp"

namespace epr::fitpanel {
namespace {

using testing::FitHarness;

template <class Case>
class FitPanelOnEverySimulator : public ::testing::Test {
  protected:
    FitHarness<Case> harness;
};
TYPED_TEST_SUITE(FitPanelOnEverySimulator, testing::SixSimulators);

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The largest difference between the plot's simulation and the measured spectrum at the same
// fields (the simulation's points lie where its kernel puts them).
template <class Case>
double largestMisfit(FitHarness<Case>& s) {
    auto& record = s.record();
    const SpectrumTrace& simulated = record.*Case::fit().target.simulated;
    const SpectrumTrace& measured = record.*Case::fit().measured;
    const std::vector<double> places =
        sweepPlacesOfTrace(record.sweep, fitting::tracePlacement(Case::fit().target, record));
    const int n = usablePointCount(record.sweep);
    double largest = 0.0;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double at = std::round(places[i]);
        if (std::fabs(at - places[i]) < 1e-6 && at >= 0.0 && at < n) {
            largest = std::max(largest, std::fabs(static_cast<double>(simulated.values[i]) -
                                                  measured.values[static_cast<std::size_t>(at)]));
        }
    }
    return largest;
}

TYPED_TEST(FitPanelOnEverySimulator, ListsWhatCanBeFittedUnderTheDialogsCaptions) {
    auto& s = this->harness;
    s.loadMeasured(TypeParam::varied, TypeParam::truth);
    platform::HeadlessPanel& panel = s.openPanel();
    // The fittable parameters of what takes part, physical first; the sweep and frequency
    // folded under their heading, unticked.
    std::vector<std::string> expected;
    std::vector<std::string> experimental;
    for (const auto& parameter : TypeParam::fit().target.parameters()) {
        if (parameter.fittable() &&
            fitting::inactiveReason(TypeParam::fit(), s.record(), parameter).empty()) {
            (parameter.fitRole() == ParameterRole::experimental ? experimental : expected)
                .push_back(parameter.name);
        }
    }
    std::vector<std::string> shown;
    for (const auto* parameter : s.window.rows()) {
        shown.push_back(parameter->name);
    }
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(panel.isChecked(kExperimentalBox));
    for (std::size_t r = 0; r < shown.size(); ++r) {
        EXPECT_TRUE(contains(panel.text(rowControl(r, kVaryBox)), shown[r])) << shown[r];
    }

    panel.click(kExperimentalBox);
    platform::HeadlessPanel& unfolded = s.currentPanel();
    ASSERT_NE(&unfolded, &panel);
    EXPECT_TRUE(unfolded.isChecked(kExperimentalBox));
    expected.insert(expected.end(), experimental.begin(), experimental.end());
    shown.clear();
    for (const auto* parameter : s.window.rows()) {
        shown.push_back(parameter->name);
    }
    EXPECT_EQ(shown, expected);
    for (std::size_t r = 0; r < shown.size(); ++r) {
        EXPECT_FALSE(unfolded.isChecked(rowControl(r, kVaryBox))) << shown[r];
    }
}

TYPED_TEST(FitPanelOnEverySimulator, AcceptGivesTheValuesToTheDialogAndShowsTheFitWithItsResidual) {
    auto& s = this->harness;
    s.loadMeasured(TypeParam::varied, TypeParam::truth);
    platform::HeadlessPanel& panel = s.openPanel();
    s.fit(panel);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    EXPECT_NEAR(s.window.result()->values[0], TypeParam::truth, 1e-3) << panel.text(kStatusLabel);
    EXPECT_NEAR(s.window.result()->scale, testing::kMeasuredScale, 0.01);

    panel.click(kAcceptButton);
    const auto& varied = s.parameter(TypeParam::varied);
    // Through the dialog's own control, rounded as it shows the value.
    EXPECT_NEAR(varied.get(s.record()), TypeParam::truth, 1e-3);
    if (varied.controlId != 0) {
        EXPECT_NEAR(std::stod(s.host.text(varied.controlId)), TypeParam::truth, 1e-3);
    }
    // The dialog's simulation with the fitted scale and baseline lies on the measured spectrum.
    EXPECT_LT(largestMisfit(s), 0.03);
    // The residual as a thin trace, in the window and the exported figure.
    const auto& picture = s.host.mainWindowPicture();
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [](const platform::CanvasCall& c) {
        return c.op == platform::CanvasCall::Op::setPen && c.pen == kResidualPen;
    }));
    // The legend names it, below the traces of the scene.
    const auto lines = epr::testing::paintedPolylines(picture, true);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(epr::testing::isLegendKey(lines.back()));
    EXPECT_EQ(lines.back().pen, kResidualPen);
    EXPECT_EQ(lines.back().points.back().text, "residual");
    const auto figure = s.window.figureContent();
    ASSERT_TRUE(figure.has_value());
    EXPECT_TRUE(std::any_of(figure->traces.begin(), figure->traces.end(), [](const auto& t) {
        return t.kind == FigureTraceKind::derived && contains(t.label, "residual") &&
               t.values.size() > 500;
    }));
    EXPECT_TRUE(contains(figure->caption, "fitted " + std::string(TypeParam::varied)))
        << figure->caption;

    // Recomputed from the dialog, the residual goes: it belonged to the accepted fit.
    s.host.click(TypeParam::fit().computeCommand);
    const auto& again = s.host.mainWindowPicture();
    EXPECT_FALSE(std::any_of(again.begin(), again.end(), [](const platform::CanvasCall& c) {
        return c.op == platform::CanvasCall::Op::setPen && c.pen == kResidualPen;
    }));
}

TYPED_TEST(FitPanelOnEverySimulator, CloseTakesBackOnlyWhatTheFitDrew) {
    auto& s = this->harness;
    s.loadMeasured(TypeParam::varied, TypeParam::truth);
    s.host.click(TypeParam::fit().computeCommand);
    const auto& shown = s.record().*TypeParam::fit().target.simulated;
    const std::vector<float> computed(shown.values.begin(), shown.values.end());

    // A fit drew over the plot: Close puts back what was shown.
    platform::HeadlessPanel& panel = s.openPanel();
    s.fit(panel);
    ASSERT_TRUE(s.window.result().has_value());
    EXPECT_NE(std::vector<float>(shown.values.begin(), shown.values.end()), computed);
    panel.click(kCloseButton);
    EXPECT_EQ(s.window.panel(), nullptr);
    EXPECT_EQ(std::vector<float>(shown.values.begin(), shown.values.end()), computed);

    // The user computed again after the fit: Close keeps what the user made.
    platform::HeadlessPanel& second = s.openPanel();
    s.fit(second);
    ASSERT_TRUE(s.window.result().has_value());
    s.give(TypeParam::varied, TypeParam::truth);
    s.host.click(TypeParam::fit().computeCommand);
    const std::vector<float> users(shown.values.begin(), shown.values.end());
    second.closeBox();
    EXPECT_EQ(std::vector<float>(shown.values.begin(), shown.values.end()), users);
    EXPECT_NE(users, computed);
}

TYPED_TEST(FitPanelOnEverySimulator, AValueThatEndsOnABoundIsMarkedAtBound) {
    auto& s = this->harness;
    s.loadMeasured(TypeParam::varied, TypeParam::truth);
    platform::HeadlessPanel& panel = s.openPanel();
    // The box ends short of the truth, where its lines still overlap the measured ones: Global
    // searches it and ends on its edge.
    const std::size_t r = s.row(TypeParam::varied);
    const double edge = TypeParam::start + 0.75 * (TypeParam::truth - TypeParam::start);
    const bool above = TypeParam::truth > TypeParam::start;
    panel.type(rowControl(r, above ? kUpperField : kLowerField), valueText(edge));
    s.fit(panel, kFirstMethod + 3);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    EXPECT_NEAR(s.window.result()->values[0], edge, 1e-4 * std::fabs(edge));
    const std::string text = panel.text(rowControl(r, kResultLabel));
    EXPECT_TRUE(contains(text, "at bound")) << text;
    EXPECT_FALSE(contains(text, "\xC2\xB1")) << text;
}

// Pellion's default sweep (2400 ... 4400 G, 1024 points, 9500 MHz) narrows what its
// descriptions allow: g to the sweep's ends, widths to a field step ... the sweep's width.
TEST(FitPanelBounds, GlobalSearchesTheBoxItsBoundFieldsShow) {
    FitHarness<testing::PellionCase> s;
    s.loadMeasured("widthZ", 24.0);  // beyond a quarter of the start's 15
    platform::HeadlessPanel& panel = s.openPanel();
    const std::size_t g = s.row("gZ");
    const std::size_t width = s.row("widthZ");
    EXPECT_NEAR(std::stod(panel.text(rowControl(g, kLowerField))), 0.714484 * 9500 / 4400, 1e-5);
    EXPECT_NEAR(std::stod(panel.text(rowControl(g, kUpperField))), 0.714484 * 9500 / 2400, 1e-5);
    EXPECT_NEAR(std::stod(panel.text(rowControl(width, kLowerField))), 2000.0 / 1023, 1e-5);
    EXPECT_EQ(panel.text(rowControl(width, kUpperField)), "2000");
    panel.click(rowControl(width, kVaryBox));
    panel.click(kFirstMethod + 3);
    panel.click(kStartButton);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    EXPECT_NEAR(s.window.result()->values[0], 24.0, 0.05);
    EXPECT_FALSE(s.window.result()->atBound[0]);
}

TEST(FitPanelSettings, AReopenedPanelKeepsTicksBoundsTiesMethodAndBaseline) {
    FitHarness<testing::PellionCase> s;
    s.loadMeasured("widthZ", 24.0);
    platform::HeadlessPanel& panel = s.openPanel();
    const std::size_t width = s.row("widthZ");
    const std::size_t widthY = s.row("widthY");
    panel.click(rowControl(width, kVaryBox));
    panel.type(rowControl(width, kUpperField), "300");
    panel.type(rowControl(widthY, kTieField), "widthZ");
    panel.click(kFirstMethod + 3);
    panel.click(kFirstBaseline + 2);
    panel.click(kCloseButton);
    // Kept in the host's settings store as text, under the panel's key.
    const auto kept = s.host.settings().value(kFitPanelSettingsKey);
    ASSERT_TRUE(kept.has_value());
    EXPECT_NE(kept->find("row widthZ\t1\t"), std::string::npos) << *kept;

    platform::HeadlessPanel& again = s.openPanel();
    EXPECT_TRUE(again.isChecked(rowControl(width, kVaryBox)));
    EXPECT_EQ(again.text(rowControl(width, kUpperField)), "300");
    EXPECT_EQ(again.text(rowControl(widthY, kTieField)), "widthZ");
    EXPECT_TRUE(again.isChecked(kFirstMethod + 3));
    EXPECT_TRUE(again.isChecked(kFirstBaseline + 2));

    // A damaged or foreign text opens the panel with its defaults, never with half of it.
    EXPECT_FALSE(settingsFromText("method x\n").has_value());
    EXPECT_FALSE(settingsFromText("row widthZ\t1\n").has_value());
    const auto future = settingsFromText("colour blue\nmethod 1\n");
    ASSERT_TRUE(future.has_value());
    EXPECT_EQ(future->method, 1);
    const FitPanelSettings written{{{"a b", true, "1", "2\t3", ""}}, 3, 1, "10", "20", -1, true};
    const auto read = settingsFromText(settingsText(written));
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->rows.size(), 1u);
    EXPECT_EQ(read->rows[0].upper, "2 3");
    EXPECT_EQ(settingsText(*read), settingsText(written));
}

TEST(FitPanelNumbers, ValuesAreRoundedWhereTheirUncertaintyEnds) {
    const struct {
        double value;
        double uncertainty;
        const char* text;
    } cases[] = {
        {1.84906, 0.000430903, "1.8491 \xC2\xB1 0.0004"},
        {2.93028536, 0.0168, "2.930 \xC2\xB1 0.017"},  // 168: two digits
        {2.0812, 0.00123, "2.0812 \xC2\xB1 0.0012"},
        {18.75, 0.96, "18.8 \xC2\xB1 1.0"},  // 0.96 rounds to 1.0, two digits of the decade
        {1234.0, 450.0, "1200 \xC2\xB1 500"},
        {-0.5, 0.02, "-0.500 \xC2\xB1 0.020"},
        {2.08, 0.0, "2.08"},  // no uncertainty: the value alone
        {2.08, std::nan(""), "2.08"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedWithUncertainty(c.value, c.uncertainty), c.text) << c.value;
    }
}

// Stopped while the spectra are still smoothed: the result is the best point on the spectra
// as they are, which the status line had shown, never one worse than the start.
TEST(FitPanelStop, KeepsTheBestPointAsMeasured) {
    FitHarness<testing::PellionCase> s;
    s.loadMeasured("gZ", 2.08);
    platform::HeadlessPanel& panel = s.openPanel();
    panel.click(rowControl(s.row("gZ"), kVaryBox));
    panel.click(rowControl(s.row("widthZ"), kVaryBox));
    std::vector<std::string> statuses;
    s.window.onProgressShown = [&] {
        statuses.push_back(panel.text(kStatusLabel));
        if (statuses.size() == 5) {
            panel.click(kStopButton);
        }
    };
    panel.click(kStartButton);
    ASSERT_TRUE(s.window.result().has_value());
    const fitting::FitResult& result = *s.window.result();
    EXPECT_TRUE(result.cancelled);
    EXPECT_LE(result.rms, result.startRms);
    ASSERT_FALSE(statuses.empty());
    EXPECT_TRUE(contains(statuses.front(), "stage 1 of 4 (smoothed over 64 points): best rms "))
        << statuses.front();
    // One rms throughout: the result is no worse than the best shown while it ran.
    const std::size_t shownRms = statuses.back().find("best rms ");
    ASSERT_NE(shownRms, std::string::npos) << statuses.back();
    EXPECT_LE(result.rms, std::stod(statuses.back().substr(shownRms + 9)) * 1.005);
    EXPECT_EQ(panel.text(kStatusLabel).rfind("Stopped: rms " + rmsText(result.rms), 0), 0u)
        << panel.text(kStatusLabel);
    EXPECT_TRUE(contains(panel.text(rowControl(s.row("gZ"), kResultLabel)), "stopped"));
    // The plot shows the best fit, the fields are untouched.
    EXPECT_EQ(s.host.text(rhombic::kGZEdit), "2.0500 ");
}

TEST(FitPanelOpening, WithoutAMeasuredSpectrumItSaysSoAndRefusesWithTheBatchsReasons) {
    FitHarness<testing::PellionCase> s;
    s.host.menuCommand(kFitMenuCommand);
    EXPECT_TRUE(s.host.panels().empty());
    EXPECT_EQ(s.host.statusText(), kNoMeasuredSpectrum);

    s.loadMeasured("gZ", 2.08);
    platform::HeadlessPanel& panel = s.openPanel();
    panel.click(kStartButton);
    EXPECT_EQ(panel.text(kStatusLabel), "Tick at least one parameter to vary.");
    panel.click(rowControl(s.row("gY"), kVaryBox));
    panel.type(rowControl(s.row("gX"), kTieField), "gX");
    panel.click(kStartButton);
    EXPECT_EQ(panel.text(kStatusLabel), "gX is tied to itself.");
    panel.type(rowControl(s.row("gX"), kTieField), "widthX");
    panel.click(kStartButton);
    EXPECT_TRUE(contains(panel.text(kStatusLabel), "cannot be tied to widthX"));
    EXPECT_EQ(s.host.statusText(), panel.text(kStatusLabel));
    EXPECT_FALSE(s.window.result().has_value());
}

// What takes no part in the record's spectrum is not offered: Marlinth's species switched off,
// Brannock's component 2 without intensity and its splittings without their nucleus.
TEST(FitPanelRows, FollowWhatTakesPartInTheRecord) {
    const auto names = [](const auto& s) {
        std::string all;
        for (const auto* parameter : s.window.rows()) {
            all += parameter->name + " ";
        }
        return all;
    };
    FitHarness<testing::MarlinthCase> marlinth;
    marlinth.loadMeasured("s1.gZ", 2.08);
    marlinth.openPanel().click(kCloseButton);
    EXPECT_FALSE(contains(names(marlinth), "s2."));
    EXPECT_EQ(marlinth.window.rows().size(), 11u);  // residualWidth and species 1's ten
    marlinth.host.click(gstrain::kSpeciesBox[1]);
    marlinth.openPanel();
    EXPECT_TRUE(contains(names(marlinth), "s2.gX"));

    FitHarness<testing::BrannockCase> brannock;
    brannock.loadMeasured("c1.gZ", 2.03);
    brannock.openPanel().click(kCloseButton);
    EXPECT_EQ(names(brannock), "c1.gZ c1.gY c1.gX c1.widthZ c1.widthY c1.widthX ");
    brannock.host.enter(hyperfine::kMetalSpinEdit1, "1.5");
    brannock.host.enter(hyperfine::kRelativeIntensityEdit2, "0.5");
    platform::HeadlessPanel& panel = brannock.openPanel();
    EXPECT_TRUE(contains(names(brannock), "c1.metalAZ c1.metalAY c1.metalAX c1.asymBZ"));
    EXPECT_TRUE(contains(names(brannock), "c2.gZ"));
    EXPECT_FALSE(contains(names(brannock), "ligandA"));
    // The dialog's caption with the batch name beside.
    EXPECT_EQ(panel.text(rowControl(brannock.row("c1.gZ"), kVaryBox)), "g-value = Z-1 (c1.gZ)");
}

// Quellary's E/D has no field: Accept steps its up-down to the nearest step and says so.
TEST(FitPanelAccept, QuellarysRhombicityStepsItsUpDown) {
    FitHarness<testing::QuellaryCase> s;
    s.loadMeasured("rhombicity", 0.0804);
    platform::HeadlessPanel& panel = s.openPanel();
    s.fit(panel);
    ASSERT_TRUE(s.window.result().has_value());
    EXPECT_NEAR(s.window.result()->values[0], 0.0804, 1e-4);
    panel.click(kAcceptButton);
    EXPECT_EQ(s.host.upDownPosition(rhombogram::kRhombicityUpDown), 80);
    EXPECT_FLOAT_EQ(s.record().rhombicity, 0.08f);
    EXPECT_EQ(s.host.text(rhombogram::kRhombicityDisplay), "0.080 ");
    EXPECT_TRUE(contains(panel.text(kRoundedLabel), "nearest step, 80"))
        << panel.text(kRoundedLabel);
}

// Dunmerrow fits both modes at once: shared parameters, each its own scale and baseline.
TEST(FitPanelSpectra, DunmerrowFitsBothModesAtOnce) {
    using Case = testing::DunmerrowCase;
    FitHarness<Case> s;
    s.loadMeasured("gParallel", 8.0, 2.5, 0.1);
    s.loadMeasured("gParallel", 8.0, 0.7, -0.2, &integerspin::DoubletParameters::normalTrace,
                   &integerspin::DoubletParameters::normalExperimental,
                   integerspin::kGetNormalExpFile);
    platform::HeadlessPanel& panel = s.openPanel();
    EXPECT_TRUE(panel.isChecked(kLastSpectra));  // both, since both are loaded
    s.fit(panel);
    ASSERT_TRUE(s.window.result().has_value()) << panel.text(kStatusLabel);
    const fitting::FitResult& result = *s.window.result();
    EXPECT_NEAR(result.values[0], 8.0, 1e-3);
    ASSERT_EQ(result.linear.size(), 2u);
    EXPECT_NEAR(result.linear[0].scale, 2.5, 0.01);
    EXPECT_NEAR(result.linear[1].scale, 0.7, 0.01);
    EXPECT_NEAR(result.linear[1].offset, -0.2, 0.01);

    // Either mode alone.
    panel.click(kFirstSpectra + 1);
    panel.click(kStartButton);
    ASSERT_TRUE(s.window.result().has_value());
    EXPECT_EQ(s.window.result()->linear.size(), 1u);
    EXPECT_NEAR(s.window.result()->scale, 0.7, 0.01);
    panel.click(kAcceptButton);
    EXPECT_NEAR(s.record().normalTrace.values[300], s.record().normalExperimental.values[300],
                0.02);
}

}  // namespace
}  // namespace epr::fitpanel
