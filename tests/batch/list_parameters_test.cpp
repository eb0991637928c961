// List-valued parameters and a choice in a combo box, through the batch, the help and the fit's
// rules, on the test-only program of tests/support/list_program.hpp.

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "batch/described_batch.hpp"
#include "batch/dialog_batch.hpp"
#include "fitting/fit_request.hpp"
#include "platform/headless_host.hpp"
#include "shell/parameter_help.hpp"
#include "tests/support/description_checks.hpp"
#include "tests/support/list_program.hpp"

namespace epr::testing {
namespace {

using Record = ListRecord;
using Table = std::span<const ParameterDescription<Record>>;

Table table() {
    return listParameters();
}

// The program started on the headless host and given NAME=VALUE as the batch gives it.
struct ListRun {
    ListRun() : host(listResources()) { host.start(dialog); }
    void give(std::string_view argument) {
        const auto assignment = batch::splitAssignment(argument);
        ASSERT_TRUE(assignment.has_value());
        checked.push_back(batch::checkAssignment<Record>("lists", table(), *assignment));
        batch::giveAssignment<Record>(host, host, listResources(), table(), dialog.parameters(),
                                      checked.back());
    }
    const Record& record() { return dialog.parameters(); }
    platform::HeadlessHost host;
    ListDialog dialog;
    std::vector<batch::CheckedAssignment> checked;
};

std::string refusalOf(std::string_view argument) {
    try {
        ListRun run;
        run.give(argument);
    } catch (const batch::UsageError& error) {
        return error.what();
    }
    return "taken";
}

TEST(ListParameters, EachValueReachesItsElementsFieldOrRecordMember) {
    struct Case {
        std::vector<std::string_view> given;
        std::array<float, 3> g;
        std::array<float, 3> gEuler;
    };
    const Case cases[] = {
        {{}, {2.0023f, 2.0023f, 2.0023f}, {0.0f, 30.0f, 0.0f}},
        {{"g=2.25,2.05,2.05"}, {2.25f, 2.05f, 2.05f}, {0.0f, 30.0f, 0.0f}},
        {{"g=2.1"}, {2.1f, 2.1f, 2.1f}, {0.0f, 30.0f, 0.0f}},  // one for all
        {{"g= 2.25 , 2.05,2.0"}, {2.25f, 2.05f, 2.0f}, {0.0f, 30.0f, 0.0f}},
        {{"g=2.1", "g.2=1.98"}, {2.1f, 1.98f, 2.1f}, {0.0f, 30.0f, 0.0f}},
        {{"gEuler=10,-20.5,90"}, {2.0023f, 2.0023f, 2.0023f}, {10.0f, -20.5f, 90.0f}},
        {{"gEuler.3=45"}, {2.0023f, 2.0023f, 2.0023f}, {0.0f, 30.0f, 45.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.empty() ? "start" : std::string(c.given.front()));
        ListRun run;
        for (const auto argument : c.given) {
            run.give(argument);
        }
        EXPECT_EQ(run.record().g, c.g);
        EXPECT_EQ(run.record().gEuler, c.gEuler);
        // The window shows each element in its own field, as its format writes it.
        const std::array<float, 3> shown = {*readRealFieldText(run.host.text(kGEdits[0])),
                                            *readRealFieldText(run.host.text(kGEdits[1])),
                                            *readRealFieldText(run.host.text(kGEdits[2]))};
        EXPECT_EQ(shown, c.g);
    }
}

TEST(ListParameters, ARefusalSaysHowManyValuesTheListTakesOrNamesTheElement) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"g=2,0023", "bad value for g: '2,0023' (g takes 1 or 3 values; use a decimal point)"},
        {"g=2,05,2,05,2,05",
         "bad value for g: '2,05,2,05,2,05' (g takes 1 or 3 values; use a decimal point)"},
        {"g=2.1,2.0",
         "bad value for g: '2.1,2.0' (g takes 1 or 3 values, separated by commas (2 given))"},
        {"g=2.1,2.0,2.0,",
         "bad value for g: '2.1,2.0,2.0,' (g takes 1 or 3 values, separated by commas (4 given))"},
        {"gEuler=10",
         "bad value for gEuler: '10' (gEuler takes 3 values, separated by commas (1 given))"},
        {"g=2.1,x,2.0", "bad value for g.2: 'x' is not a number"},
        {"g=2.1,,2.0", "bad value for g.2: '' is not a number"},
        {"g=2.1 2.0 2.0",
         "bad value for g: '2.1 2.0 2.0' is not one number (nothing may follow it)"},
        {"g=2.1,12,2.0", "bad value for g.2: '12' (use 0.5 ... 10)"},
        {"g=12", "bad value for g: '12' (use 0.5 ... 10)"},
        {"g.3=12", "bad value for g.3: '12' (use 0.5 ... 10)"},
        {"g.4=2", "lists: unknown parameter 'g.4' (see 'eprsim lists --help')"},
        {"lineShape=cauchy",
         "bad value for lineShape: 'cauchy' (use gaussian, lorentzian or voigt)"},
    };
    for (const auto& [argument, refusal] : cases) {
        EXPECT_EQ(refusalOf(argument), refusal);
    }
}

TEST(ListParameters, TheHelpGivesAListOneLineWithItsStartsAndNamesItsElements) {
    std::ostringstream help;
    batch::printParameterHelp(help, table());
    const std::string text = help.str();
    EXPECT_NE(text.find("  g=2.0023,2.0023,2.0023"), std::string::npos) << text;
    EXPECT_NE(text.find("principal g-values; 1 or 3 values, g.1 ... g.3 each"), std::string::npos);
    EXPECT_NE(text.find("  gEuler=0,30,0 degrees"), std::string::npos) << text;
    EXPECT_NE(text.find("Euler angles of the g frame; 3 values, gEuler.1 ... gEuler.3 each"),
              std::string::npos);
    EXPECT_EQ(text.find("g.1="), std::string::npos) << text;
    EXPECT_NE(text.find("  lineShape=gaussian gaussian|lorentzian|voigt"), std::string::npos);
    // The Help window: the list's row, then its elements' rows with their own fields.
    const auto rows = helpParameterRows(table());
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0].name, "g");
    EXPECT_EQ(rows[0].start, "2.0023, 2.0023, 2.0023");
    EXPECT_EQ(rows[0].accepts, "1 or 3 values, each in its field (g.1 ... g.3)");
    EXPECT_EQ(rows[1].name, "g.1");
    EXPECT_EQ(rows[1].accepts, "0.5 ... 10");
}

TEST(ListParameters, AFitVariesAndTiesTheElementsNeverTheListAsOne) {
    SweepSettings sweep;
    sweep.fieldMin = 3000.0f;
    sweep.fieldMax = 3600.0f;
    sweep.pointCount = 1024;
    const auto check = [&](fitting::FitRequest request) {
        return fitting::checkFitRequest(table(), sweep, request);
    };
    const auto checked =
        check({.varied = {"g.1", "width"}, .ties = {{"g.3", "g.2"}, {"g.2", "g.1"}}});
    ASSERT_EQ(checked.refusal, "");
    ASSERT_EQ(checked.varied.size(), 2u);
    EXPECT_EQ(checked.varied[0]->name, "g.1");
    EXPECT_EQ(checked.varied[0]->fitRole(), ParameterRole::gValue);
    ASSERT_EQ(checked.ties.size(), 2u);
    EXPECT_EQ(checked.ties[0].leader, 0u);
    EXPECT_EQ(checked.ties[1].leader, 0u);
    // Each element is a number of its own to the fit's get and set.
    Record record;
    const auto* second = findParameter(table(), "g.2");
    ASSERT_NE(second, nullptr);
    second->set(record, 2.05);
    EXPECT_EQ(record.g, (std::array<float, 3>{0.0f, 2.05f, 0.0f}));
    EXPECT_EQ(second->get(record), static_cast<double>(2.05f));

    EXPECT_EQ(check({.varied = {"g"}}).refusal,
              "g holds 3 values and is fitted element by element (g.1 ... g.3)");
    EXPECT_EQ(check({.varied = {"g.1"}, .ties = {{"gEuler.1", "g.1"}}}).refusal,
              "gEuler.1 (a value in degrees) cannot be tied to g.1 (a g-value)");
    EXPECT_EQ(check({.varied = {"g.1"}, .ties = {{"gEuler", "gEuler.2"}}}).refusal,
              "gEuler (a list of 3 values) cannot be tied to gEuler.2 (a value in degrees)");
    EXPECT_EQ(check({.varied = {"lineShape"}}).refusal,
              "lineShape is not a continuous parameter (a choice) and cannot be fitted");
}

TEST(ListParameters, EveryElementReachesOnlyItsOwnMemberAndCarriesItsName) {
    expectControlsCarryTheirParameterNames<Record>(listResources(), table());
    expectEachParameterReachesOnlyItsMember<Record, ListDialog>(
        listResources(), table(), [] { return std::make_unique<ListDialog>(); });
}

TEST(ListParameters, ElementNamesThatCollideOrElementsOutOfPlaceAreFaults) {
    ParameterTable<Record> clashing(listParameters().begin(), listParameters().end());
    clashing.push_back(
        {.name = "g.2", .access = member<Record>([](auto& r) -> auto& { return r.width; })});
    EXPECT_EQ(listFaults<Record>(clashing),
              (std::vector<std::string>{"g.2 names both an element of g and another parameter"}));
    ParameterTable<Record> missing(listParameters().begin(), listParameters().end());
    missing.erase(missing.begin() + 2);  // g.2
    EXPECT_EQ(listFaults<Record>(missing),
              (std::vector<std::string>{"g.2 does not follow its list as its element 2",
                                        "g.3 does not follow its list as its element 3",
                                        "g.3 is an element without its list before it"}));
}

TEST(ChoiceBoxParameter, TheBoxShowsTheChoicesAndABatchOrAPersonPicksOne) {
    ListRun run;
    EXPECT_EQ(run.host.choiceItems(kLineShapeBox),
              (std::vector<std::string>{"Gaussian", "Lorentzian", "Voigt"}));
    EXPECT_EQ(run.host.choiceIndex(kLineShapeBox), 0);
    EXPECT_EQ(run.host.toolTip(kLineShapeBox),
              "lineShape: shape of every line; takes gaussian, lorentzian or voigt");
    EXPECT_EQ(run.host.toolTip(kGEdits[1]),
              "g.2: principal g-values (value 2 of 3); takes 0.5 ... 10");
    run.give("lineShape=voigt");
    EXPECT_EQ(run.record().lineShape, 2);
    EXPECT_EQ(run.host.choiceIndex(kLineShapeBox), 2);
    run.host.focus(kLineShapeBox);
    run.host.pressKey("Up");
    EXPECT_EQ(run.record().lineShape, 1);
    run.host.type(kLineShapeBox, "g");
    EXPECT_EQ(run.record().lineShape, 0);
    // A choice in a box is given in its place among the fields, not first as a menu's setting.
    std::vector<batch::CheckedAssignment> given = {{"width", "7", 7.0},
                                                   {"lineShape", "voigt", 2.0}};
    EXPECT_EQ(batch::settingsFirst<Record>(table(), given), 0u);
    EXPECT_EQ(given[0].name, "width");
    // --fields shows the chosen item beside the edits.
    std::ostringstream fields;
    batch::printFields(fields, run.host, listResources());
    EXPECT_NE(fields.str().find("1010 \"shape\" \"Gaussian\"\n"), std::string::npos)
        << fields.str();
    EXPECT_NE(fields.str().find("1002 \"g2\" \"2.0023 \"\n"), std::string::npos) << fields.str();
}

}  // namespace
}  // namespace epr::testing
