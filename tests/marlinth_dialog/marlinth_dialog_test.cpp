#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "platform/headless_host.hpp"
#include "shell/frame.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/powder_menu_checks.hpp"

namespace epr::gstrain {
namespace {

using platform::CanvasCall;

struct Polyline {
    platform::Pen pen;
    std::vector<CanvasCall> points;
};

// Marlinth on the headless host of a 1280 x 1024 screen.
class MarlinthFixture : public ::testing::Test {
  protected:
    MarlinthFixture() : host(marlinthResources()) {}
    void SetUp() override { host.start(dialog); }

    MarlinthParameters& record() { return dialog.parameters(); }
    // A small grid keeps the computations of the tests short.
    void smallGrid() {
        host.type(kThetaStepsEdit, "12");
        host.type(kPhiStepsEdit, "7");
    }
    std::vector<Polyline> tracesOf(platform::Colour colour) {
        std::vector<Polyline> lines;
        for (const auto& call : host.paint()) {
            if (call.op == CanvasCall::Op::setPen) {
                lines.push_back({call.pen, {}});
            } else if (!lines.empty()) {
                lines.back().points.push_back(call);
            }
        }
        std::erase_if(lines, [&](const Polyline& l) { return l.pen.colour != colour; });
        return lines;
    }
    // The red trace is drawn, and drawn flat along the zero line.
    void expectFlatRedTrace() {
        const auto red = tracesOf(kSimulatedColour);
        ASSERT_EQ(red.size(), 1u);
        for (const auto& point : red[0].points) {
            EXPECT_EQ(point.y, dialog.plotFrame().zeroLine);
        }
    }

    platform::HeadlessHost host;
    MarlinthDialog dialog;
};

TEST_F(MarlinthFixture, StartsWithTheStartTextsOnlyComp1TickedAndAFlatTrace) {
    std::vector<std::pair<int, std::string>> expected = {
        {1055, "9500.00 "}, {1056, "2400.00 "}, {1057, "4400.00 "}, {1058, "100 "},
        {1059, "100 "},     {1060, "0.0000 "},  {1064, "1.00 "},    {1065, "0.00 "},
    };
    const int firstField[] = {1001, 1011, 1022, 1033, 1044};
    for (int k = 0; k < 5; ++k) {
        const bool first = k == 0;
        const char* column[] = {first ? "1.9000 " : "2.0000 ",
                                first ? "1.9400 " : "2.0000 ",
                                first ? "2.0500 " : "2.0000 ",
                                "0.0100 ",
                                "0.0100 ",
                                "0.0100 ",
                                "0.0000 ",
                                "0.0000 ",
                                "0.0000 ",
                                "1.0000 "};
        for (int f = 0; f < 10; ++f) {
            expected.emplace_back(firstField[k] + f, column[f]);
        }
    }
    for (const auto& [id, text] : expected) {
        EXPECT_EQ(host.text(id), text) << "control " << id;
    }
    EXPECT_TRUE(host.isChecked(1000));
    for (const int box : {1021, 1032, 1043, 1054}) {
        EXPECT_FALSE(host.isChecked(box)) << box;
    }
    EXPECT_EQ(record().species[0].enabled, -1);
    EXPECT_EQ(record().species[4].enabled, 0);
    EXPECT_EQ(record().species[0].gY, 1.94f);
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
    EXPECT_EQ(host.trackBarPosition(kOffsetTrackBar), 100);
    EXPECT_EQ(record().sweep.pointCount, 1024);
    EXPECT_TRUE(host.tones().empty());
    EXPECT_EQ(tracesOf(kAxisColour).size(), 1u);
    expectFlatRedTrace();
}

// Each species field and box, by the id it has on the dialog, edits exactly its own member.
TEST_F(MarlinthFixture, EverySpeciesFieldAndBoxEditsOnlyItsOwnSpeciesMember) {
    const int firstField[] = {1001, 1011, 1022, 1033, 1044};
    const int box[] = {1000, 1021, 1032, 1043, 1054};
    float StrainComponent::*const members[] = {
        &StrainComponent::gX,  &StrainComponent::gY,   &StrainComponent::gZ,  &StrainComponent::wXX,
        &StrainComponent::wYY, &StrainComponent::wZZ,  &StrainComponent::wXY, &StrainComponent::wXZ,
        &StrainComponent::wYZ, &StrainComponent::ratio};
    const auto same = [](const StrainComponent& a, const StrainComponent& b) {
        return a.gX == b.gX && a.gY == b.gY && a.gZ == b.gZ && a.wXX == b.wXX && a.wYY == b.wYY &&
               a.wZZ == b.wZZ && a.wXY == b.wXY && a.wXZ == b.wXZ && a.wYZ == b.wYZ &&
               a.ratio == b.ratio && a.enabled == b.enabled;
    };
    for (std::size_t k = 0; k < 5; ++k) {
        for (std::size_t f = 0; f <= 10; ++f) {
            const int id = f < 10 ? firstField[k] + static_cast<int>(f) : box[k];
            SCOPED_TRACE(id);
            auto expected = record().species;
            if (f < 10) {
                host.enter(id, "0.125");
                expected[k].*members[f] = 0.125f;
            } else {
                host.click(id);
                expected[k].enabled = ~expected[k].enabled;
                EXPECT_EQ(host.isChecked(id), expected[k].enabled == -1);
            }
            for (std::size_t j = 0; j < 5; ++j) {
                EXPECT_TRUE(same(record().species[j], expected[j])) << "species " << j + 1;
            }
        }
    }
    // A second click flips a box back.
    host.click(1021);
    EXPECT_EQ(record().species[1].enabled, 0);
}

TEST_F(MarlinthFixture, TwoSpeciesRunTheBarFromOneToTwoHundredAndAddUp) {
    host.click(1021);  // comp-2
    host.type(1011, "2.1");
    const int repaints = host.repaintRequests();
    EXPECT_TRUE(host.click(kComputeCommand));
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    // Position 1 as the computation starts, then one position per row of either species.
    std::vector<int> positions = {1, 1};
    for (int p = 1; p <= 200; ++p) {
        positions.push_back(p);
    }
    EXPECT_EQ(host.progressHistory(kProgressBar), positions);

    // The sum holds both species, normalised: compared with species 1 alone it changes.
    const SpectrumTrace& sum = record().simulatedTrace;
    EXPECT_GT(sum.amplitude, 0.0f);
    const auto [low, high] = std::minmax_element(sum.values.begin(), sum.values.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);
    const std::vector<float> both(sum.values.begin(), sum.values.end());
    host.click(1021);
    host.click(kComputeCommand);
    EXPECT_NE(std::vector<float>(sum.values.begin(), sum.values.end()), both);
    EXPECT_EQ(host.progressPosition(kProgressBar), 100);
}

// The bar holds 16-bit positions: two species of 20000 rows would wrap to a negative range.
TEST_F(MarlinthFixture, MoreRowsThanTheBarHoldsStillRunItFromEmptyToFull) {
    host.click(1021);
    host.type(kThetaStepsEdit, "20000");
    host.type(kPhiStepsEdit, "1");
    host.click(kComputeCommand);
    const std::vector<int>& shown = host.progressHistory(kProgressBar);
    ASSERT_EQ(shown.size(), 2u + 40000u);
    EXPECT_EQ(shown.front(), 1);
    EXPECT_EQ(shown.back(), 32767);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown[1 + 20000], 16383);  // half way after the first species
}

TEST_F(MarlinthFixture, EnterComputesTheSpectrum) {
    smallGrid();
    host.pressKey("Enter");
    EXPECT_GT(record().simulatedTrace.amplitude, 0.0f);
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
}

TEST_F(MarlinthFixture, BMinBelowOneHundredIsStoredAsOneHundredWithTheTextKept) {
    const std::pair<const char*, float> cases[] = {
        {"50", 100.0f}, {"-20", 100.0f}, {"99.9", 100.0f}, {"100", 100.0f}, {"150", 150.0f}};
    for (const auto& [text, stored] : cases) {
        host.enter(kFieldMinEdit, text);
        EXPECT_EQ(record().sweep.fieldMin, stored) << text;
        EXPECT_EQ(host.text(kFieldMinEdit), text);
    }
    EXPECT_TRUE(host.tones().empty());
}

TEST_F(MarlinthFixture, TrackBarsSetBlowupAndOffsetTypedValuesLeaveThemAndResetRestores) {
    host.moveTrackBar(kBlowupTrackBar, 100);
    EXPECT_EQ(record().plotBlowup, 10.0f);
    EXPECT_EQ(host.text(kBlowupEdit), "10.00 ");
    host.moveTrackBar(kBlowupTrackBar, 200);
    EXPECT_EQ(record().plotBlowup, 100.0f);
    host.moveTrackBar(kOffsetTrackBar, 150);
    EXPECT_FLOAT_EQ(record().plotOffset, 4.5f);
    EXPECT_EQ(host.text(kOffsetEdit), "4.50 ");
    host.moveTrackBar(kOffsetTrackBar, 50);
    EXPECT_FLOAT_EQ(record().plotOffset, -4.5f);
    EXPECT_EQ(host.text(kOffsetEdit), "-4.50 ");

    // Typed settings change the drawing, not the bars and not the stored trace.
    smallGrid();
    host.click(kComputeCommand);
    host.enter(kBlowupEdit, "2.5");
    host.enter(kOffsetEdit, "0.25");
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 200);
    EXPECT_EQ(host.trackBarPosition(kOffsetTrackBar), 50);
    const auto red = tracesOf(kSimulatedColour);
    ASSERT_EQ(red.size(), 1u);
    ASSERT_EQ(red[0].points.size(), 1024u);
    const SpectrumTrace& trace = record().simulatedTrace;
    for (const int i : {1, 200, 400, 512, 700, 1024}) {
        EXPECT_EQ(red[0].points[static_cast<std::size_t>(i - 1)].y,
                  traceY(dialog.plotFrame(), 0.25f + 2.5f * trace.point(i)))
            << i;
    }
    const auto [low, high] = std::minmax_element(trace.values.begin(), trace.values.end());
    EXPECT_NEAR(*high - *low, 1.0f, 1e-5f);

    const int repaints = host.repaintRequests();
    EXPECT_TRUE(host.click(kResetDisplay));
    EXPECT_EQ(host.repaintRequests(), repaints + 1);
    EXPECT_EQ(host.trackBarPosition(kBlowupTrackBar), 0);
    EXPECT_EQ(host.trackBarPosition(kOffsetTrackBar), 100);
    EXPECT_EQ(host.text(kBlowupEdit), "1.00 ");
    EXPECT_EQ(host.text(kOffsetEdit), "0.00 ");
    EXPECT_EQ(record().plotBlowup, 1.0f);
    EXPECT_EQ(record().plotOffset, 0.0f);
}

// Inputs the computation cannot use give a flat trace of amplitude 0, also after a spectrum had
// been computed, with no tone.
TEST(MarlinthDegenerateInputs, GiveAFlatTraceOfAmplitudeZeroAndNoTone) {
    using Spoil = std::function<void(platform::HeadlessHost&, MarlinthParameters&)>;
    const auto typing = [](int id, const char* text) -> Spoil {
        return
            [id, text](platform::HeadlessHost& host, MarlinthParameters&) { host.type(id, text); };
    };
    const std::pair<const char*, Spoil> cases[] = {
        {"thetaSteps 0", typing(kThetaStepsEdit, "0")},
        {"thetaSteps -5", typing(kThetaStepsEdit, "-5")},
        {"phiSteps 0", typing(kPhiStepsEdit, "0")},
        {"fieldMax = fieldMin", typing(kFieldMaxEdit, "2400")},
        {"fieldMax < fieldMin", typing(kFieldMaxEdit, "1000")},
        {"frequency 0", typing(kFrequencyEdit, "0")},
        {"frequency < 0", typing(kFrequencyEdit, "-9500")},
        {"no species", [](platform::HeadlessHost& host, MarlinthParameters&) { host.click(1000); }},
        // Files of fewer than 4 values are refused, so the count is set on the record here.
        {"pointCount 1",
         [](platform::HeadlessHost&, MarlinthParameters& p) { p.sweep.pointCount = 1; }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        platform::HeadlessHost host(marlinthResources());
        MarlinthDialog dialog;
        host.start(dialog);
        MarlinthParameters& p = dialog.parameters();
        host.type(kThetaStepsEdit, "12");
        host.type(kPhiStepsEdit, "7");
        host.click(kComputeCommand);
        ASSERT_GT(p.simulatedTrace.amplitude, 0.0f);

        spoil(host, p);
        host.click(kComputeCommand);
        EXPECT_EQ(p.simulatedTrace.amplitude, 0.0f);
        const auto values = p.simulatedTrace.first(usablePointCount(p.sweep));
        EXPECT_TRUE(std::all_of(values.begin(), values.end(), [](float v) { return v == 0.0f; }));
        EXPECT_TRUE(host.tones().empty());
        // Drawn as a flat red line.
        platform::Colour pen{};
        for (const auto& call : host.paint()) {
            if (call.op == CanvasCall::Op::setPen) {
                pen = call.pen.colour;
            } else if (pen == kSimulatedColour) {
                EXPECT_EQ(call.y, dialog.plotFrame().zeroLine);
            }
        }
    }
}

TEST_F(MarlinthFixture, InfoShowsTheAboutBoxAndEscapeQuitsWithZero) {
    host.click(kInfoCommand);
    EXPECT_EQ(host.aboutBoxesShown(), 1);
    EXPECT_EQ(host.aboutLabels().at(1001), "Bio-EPR Suite");
    EXPECT_EQ(host.aboutLabels().at(1002), "Application:  Marlinth");
    EXPECT_EQ(host.aboutLabels().at(1003), "V 1.0 (2009)");
    host.pressKey("Escape");
    EXPECT_FALSE(host.running());
    EXPECT_EQ(host.exitCode(), 0);
}

TEST(MarlinthResources, IdsAreUniqueAndTheProgressBarLiesOverTheComputeButton) {
    const auto& r = marlinthResources();
    std::set<int> ids;
    int edits = 0;
    int buttonIndex = -1;
    int barIndex = -1;
    for (std::size_t i = 0; i < r.dialog.controls.size(); ++i) {
        const auto& c = r.dialog.controls[i];
        if (c.id != platform::kStaticId) {
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
        }
        if (c.kind == platform::ControlKind::edit) {
            ++edits;
            EXPECT_FALSE(c.has(platform::style::centred)) << c.id;
        }
        buttonIndex = c.id == kComputeCommand ? static_cast<int>(i) : buttonIndex;
        barIndex = c.id == kProgressBar ? static_cast<int>(i) : barIndex;
    }
    // 50 species fields, the sweep, the grid, w-0 and the two display settings.
    EXPECT_EQ(edits, 50 + 3 + 2 + 1 + 2);
    for (int id = 1000; id <= 1065; ++id) {
        EXPECT_TRUE(ids.contains(id)) << id;
    }
    // Listed after the button, so that it is drawn above it, and inside its rectangle.
    ASSERT_GE(buttonIndex, 0);
    EXPECT_GT(barIndex, buttonIndex);
    const auto& button = r.control(kComputeCommand)->rect;
    const auto& bar = r.control(kProgressBar)->rect;
    EXPECT_GE(bar.x, button.x);
    EXPECT_GE(bar.y, button.y);
    EXPECT_LE(bar.x + bar.width, button.x + button.width);
    EXPECT_LE(bar.y + bar.height, button.y + button.height);
    EXPECT_EQ(r.dialog.caption, "    Marlinth");
    EXPECT_EQ(r.about.caption, "About Marlinth");
    EXPECT_EQ(r.menuShape, platform::MenuShape::full);
}

TEST(MarlinthDescriptions, EveryParameterReachesOnlyItsOwnMemberThroughItsNamedControl) {
    epr::testing::expectControlsCarryTheirParameterNames<MarlinthParameters>(marlinthResources(),
                                                                             marlinthParameters());
    epr::testing::expectEachParameterReachesOnlyItsMember<MarlinthParameters, MarlinthDialog>(
        marlinthResources(), marlinthParameters(),
        [] { return std::make_unique<MarlinthDialog>(); });
}

TEST(MarlinthPowderMenu, TheMenuEntrySetsTheOrientationAverageAndComputesAShownSpectrumAgain) {
    epr::testing::expectPowderMenuSetsTheAverage<MarlinthParameters, MarlinthDialog>(
        marlinthResources(), marlinthParameters(),
        [] { return std::make_unique<MarlinthDialog>(); },
        [](const MarlinthParameters& r) {
            const auto shown = r.simulatedTrace.first(1024);
            std::vector<float> values(shown.begin(), shown.end());
            return values;
        });
}

}  // namespace
}  // namespace epr::gstrain
