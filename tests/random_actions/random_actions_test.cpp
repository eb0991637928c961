// Random actions on every program's dialog (see random_actions.hpp). The test command runs a
// short run; EPR_RANDOM_ACTIONS=100000 gives the long run.

#include "tests/random_actions/random_actions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_parameters.hpp"
#include "converter/fallowmere_resources.hpp"
#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_parameters.hpp"
#include "editor/hobbelin_resources.hpp"
#include "gstrain/marlinth_dialog.hpp"
#include "gstrain/marlinth_parameters.hpp"
#include "gstrain/marlinth_resources.hpp"
#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_parameter_table.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_parameters.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "radicals/corvanel_dialog.hpp"
#include "radicals/corvanel_parameters.hpp"
#include "radicals/corvanel_resources.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_parameters.hpp"
#include "rhombic/pellion_resources.hpp"
#include "rhombogram/quellary_dialog.hpp"
#include "rhombogram/quellary_parameters.hpp"
#include "rhombogram/quellary_resources.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

constexpr int kShortRun = 1200;
constexpr unsigned kSeed = 14;

// A simulator's point count: its sweep's.
template <class Dialog>
std::function<int()> sweepPoints(Dialog& dialog) {
    return [&dialog] { return dialog.parameters().sweep.pointCount; };
}

template <class Dialog, class Record>
void runOn(const char* name, const platform::ProgramResources& resources,
           const ParameterTable<Record>& table, Dialog& dialog,
           const std::function<int()>& pointCount, int lowestCount = 1, int highestCount = 1024) {
    const epr::testing::ScratchFolder scratch;
    const int actions = epr::testing::randomActionCount(kShortRun);
    const epr::testing::RandomRunFigures figures =
        epr::testing::runRandomActions<Record>(resources, table, dialog, pointCount, scratch.path(),
                                               kSeed, actions, lowestCount, highestCount);
    EXPECT_EQ(figures.actions, actions);
    std::cout << name << ": " << figures.actions << " actions (" << figures.typed << " typed, "
              << figures.clicks << " clicks, " << figures.moves << " moves, " << figures.fileAnswers
              << " file answers, " << figures.menuCommands << " menu commands, "
              << figures.mouseMoves << " mouse moves), " << figures.stores << " files stored, "
              << figures.tones << " tones, " << figures.paintedCalls << " drawing calls checked\n";
}

TEST(RandomActions, Pellion) {
    rhombic::PellionDialog dialog([] {});  // the abort command must not end the test
    runOn("pellion", rhombic::pellionResources(), rhombic::pellionParameters(), dialog,
          sweepPoints(dialog));
}

TEST(RandomActions, Brannock) {
    hyperfine::BrannockDialog dialog;
    runOn("brannock", hyperfine::brannockResources(), hyperfine::brannockParameters(), dialog,
          sweepPoints(dialog));
}

TEST(RandomActions, Quellary) {
    rhombogram::QuellaryDialog dialog;
    runOn("quellary", rhombogram::quellaryResources(), rhombogram::quellaryParameters(), dialog,
          sweepPoints(dialog));
}

TEST(RandomActions, Marlinth) {
    gstrain::MarlinthDialog dialog;
    runOn("marlinth", gstrain::marlinthResources(), gstrain::marlinthParameters(), dialog,
          sweepPoints(dialog));
}

TEST(RandomActions, Corvanel) {
    radicals::CorvanelDialog dialog;
    runOn("corvanel", radicals::corvanelResources(), radicals::corvanelParameters(), dialog,
          sweepPoints(dialog));
}

TEST(RandomActions, Dunmerrow) {
    integerspin::DunmerrowDialog dialog;
    runOn("dunmerrow", integerspin::dunmerrowResources(), integerspin::dunmerrowParameters(),
          dialog, sweepPoints(dialog));
}

TEST(RandomActions, Fallowmere) {
    // The converter has no point count of its own: its read count stays within its buffer.
    converter::FallowmereDialog dialog;
    runOn(
        "fallowmere", converter::fallowmereResources(), converter::fallowmereParameters(), dialog,
        [&dialog] { return dialog.parameters().rawCount; }, 0, converter::kMaxMasterValues);
}

TEST(RandomActions, Hobbelin) {
    // An empty file is accepted with no points.
    editor::HobbelinDialog dialog;
    runOn(
        "hobbelin", editor::hobbelinResources(), editor::hobbelinParameters(), dialog,
        [&dialog] { return dialog.parameters().pointCount; }, 0, 1024);
}

}  // namespace
}  // namespace epr
