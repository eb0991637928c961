// Random actions on every program's dialog (see random_actions.hpp). The test command runs a
// short run; EPR_RANDOM_ACTIONS=100000 gives the long run.

#include "tests/random_actions/random_actions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#include "converter/converter_state.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The unoptimised sanitizer build computes an exact spectrum a hundred times slower: a quarter
// of the run keeps every program's run within minutes there.
constexpr int kShortRun = 300;
#else
constexpr int kShortRun = 1200;
#endif
constexpr unsigned kSeed = 14;

// The point count a window holds, and the range it must stay in: a simulator's is its sweep's;
// the converter has none of its own, its read count stays within its buffer; the editor accepts
// an empty file with no points.
struct PointCount {
    std::function<int()> count;
    int lowest = 1;
    int highest = 1024;
};

template <class Entry>
PointCount pointCountOf(const typename Entry::Dialog& dialog) {
    if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
        return {[&dialog] { return dialog.parameters().sweep.pointCount; }};
    } else if constexpr (Entry::identity.kind == programs::ProgramKind::converter) {
        return {[&dialog] { return dialog.parameters().rawCount; }, 0, converter::kMaxMasterValues};
    } else {
        return {[&dialog] { return dialog.parameters().pointCount; }, 0, 1024};
    }
}

template <class Entry>
void runOn() {
    const auto dialog = epr::testing::makeDialog<Entry>();
    const PointCount points = pointCountOf<Entry>(*dialog);
    const epr::testing::ScratchFolder scratch;
    const int actions = epr::testing::randomActionCount(kShortRun);
    const epr::testing::RandomRunFigures figures =
        epr::testing::runRandomActions<typename Entry::Record>(
            Entry::resources(), Entry::parameters(), *dialog, points.count, scratch.path(), kSeed,
            actions, points.lowest, points.highest);
    EXPECT_EQ(figures.actions, actions);
    std::cout << Entry::identity.name << ": " << figures.actions << " actions (" << figures.typed
              << " typed, " << figures.clicks << " clicks, " << figures.moves << " moves, "
              << figures.fileAnswers << " file answers, " << figures.menuCommands
              << " menu commands, " << figures.mouseMoves << " mouse moves), " << figures.stores
              << " files stored, " << figures.tones << " tones, " << figures.paintedCalls
              << " drawing calls checked\n";
}

// One test per program, named after it.
class RandomActionsOn : public ::testing::Test {
  public:
    explicit RandomActionsOn(std::function<void()> run) : run_(std::move(run)) {}
    void TestBody() override { run_(); }

  private:
    std::function<void()> run_;
};

[[maybe_unused]] const bool kRegistered = [] {
    programs::forEachProgram([](auto entry) {
        using Entry = decltype(entry);
        std::string name(Entry::identity.name);
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        ::testing::RegisterTest(
            "RandomActions", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
            []() -> ::testing::Test* { return new RandomActionsOn([] { runOn<Entry>(); }); });
    });
    return true;
}();

}  // namespace
}  // namespace epr
