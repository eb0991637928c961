// The same computation through the dialog without windows (as the batch runs it) and in the
// program window, where its progress bars advance: the window should cost little more.
// Run offscreen by default; under an X server with QT_QPA_PLATFORM=xcb for real windows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "hyperfine/brannock_dialog.hpp"
#include "hyperfine/brannock_resources.hpp"
#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"

namespace epr::hyperfine {
namespace {

// Natural-abundance copper with four nitrogens on a 400 x 100 grid.
void typeCopperWithFourNitrogens(platform::UserInput& input) {
    input.type(kMetalSpinEdit1, "1.5");
    input.click(kNaturalAbundanceBox1);
    input.type(kLigandSpinEdit1, "1");
    input.type(kLigandCountEdit1, "4");
    input.type(kThetaStepsEdit, "400");
    input.type(kPhiStepsEdit, "100");
}

void BM_BrannockComputeHeadless(benchmark::State& state) {
    const auto dialog = std::make_unique<BrannockDialog>();
    platform::HeadlessHost host(brannockResources());
    host.start(*dialog);
    typeCopperWithFourNitrogens(host);
    for (auto _ : state) {
        host.click(kComputeCommand);
    }
}
BENCHMARK(BM_BrannockComputeHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BrannockComputeInTheWindow(benchmark::State& state) {
    const auto dialog = std::make_unique<BrannockDialog>();
    platform::QtHostOptions options;
    options.onEnd = [] {};
    platform::QtHost host(brannockResources(), options);
    host.start(*dialog);
    QCoreApplication::processEvents();
    typeCopperWithFourNitrogens(host);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        host.click(kComputeCommand);
        // The plot is painted again and the bars show their last position.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BrannockComputeInTheWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's share without the repaint of the plot afterwards: the bars alone.
void BM_BrannockComputeInTheWindowBeforeThePlotRepaint(benchmark::State& state) {
    const auto dialog = std::make_unique<BrannockDialog>();
    platform::QtHostOptions options;
    options.onEnd = [] {};
    platform::QtHost host(brannockResources(), options);
    host.start(*dialog);
    QCoreApplication::processEvents();
    typeCopperWithFourNitrogens(host);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        host.click(kComputeCommand);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BrannockComputeInTheWindowBeforeThePlotRepaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace epr::hyperfine

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
