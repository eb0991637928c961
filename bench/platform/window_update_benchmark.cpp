// The same computation through the dialog without windows (as the batch runs it) and in the
// program window, where its progress bars advance: the window should cost little more.
// Run offscreen by default; under an X server with QT_QPA_PLATFORM=xcb for real windows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProgressBar>
#include <chrono>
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

// One repaint of a progress bar of the dialog: what a display frame of a computation costs.
void BM_ProgressBarRepaint(benchmark::State& state) {
    const auto dialog = std::make_unique<BrannockDialog>();
    platform::QtHostOptions options;
    options.onEnd = [] {};
    platform::QtHost host(brannockResources(), options);
    host.start(*dialog);
    QCoreApplication::processEvents();
    auto* bar = qobject_cast<QProgressBar*>(host.controlWidget(kProgressBar1));
    bar->setRange(0, 100);
    int value = 0;
    for (auto _ : state) {
        value = value == 30 ? 60 : 30;
        bar->setValue(value);
    }
}
BENCHMARK(BM_ProgressBarRepaint)->Unit(benchmark::kMicrosecond);

// Both in turn, so that a busy machine slows both alike: the time is the window's, the counter
// `window/headless` the mean ratio of the pairs.
void BM_BrannockWindowOverHeadlessInPairs(benchmark::State& state) {
    const auto headlessDialog = std::make_unique<BrannockDialog>();
    platform::HeadlessHost headless(brannockResources());
    headless.start(*headlessDialog);
    typeCopperWithFourNitrogens(headless);
    const auto windowDialog = std::make_unique<BrannockDialog>();
    platform::QtHostOptions options;
    options.onEnd = [] {};
    platform::QtHost window(brannockResources(), options);
    window.start(*windowDialog);
    QCoreApplication::processEvents();
    typeCopperWithFourNitrogens(window);
    QCoreApplication::processEvents();
    double ratios = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.click(kComputeCommand);
        const auto middle = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        const auto middle2 = std::chrono::steady_clock::now();
        headless.click(kComputeCommand);
        const auto end = std::chrono::steady_clock::now();
        const std::chrono::duration<double> inWindow = middle - start;
        ratios += inWindow / (end - middle2);
        state.SetIterationTime(inWindow.count());
    }
    state.counters["window/headless"] =
        benchmark::Counter(ratios, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BrannockWindowOverHeadlessInPairs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(12);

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
