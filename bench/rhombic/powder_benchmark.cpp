#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "rhombic/powder_kernel.hpp"
#include "shell/line_shape.hpp"

extern char** environ;

namespace epr::rhombic {
namespace {

void simulateDefaults(benchmark::State& state) {
    auto p = std::make_unique<PowderParameters>();
    p->thetaSteps = static_cast<int>(state.range(0));
    p->phiSteps = static_cast<int>(state.range(1));
    for (auto _ : state) {
        simulateRhombicPowder(*p, p->simulatedTrace);
        benchmark::DoNotOptimize(p->simulatedTrace.values.data());
    }
    state.counters["orientations"] = static_cast<double>(state.range(0) * state.range(1));
}
BENCHMARK(simulateDefaults)->Args({40, 10})->Args({400, 100})->Unit(benchmark::kMicrosecond);

void addGaussianLineThroughput(benchmark::State& state) {
    auto table = std::make_unique<LineShapeTable>();
    buildLineShapeTable(*table);
    SpectrumTrace trace;
    const SweepSettings sweep{2400.0f, 4400.0f, 9500.0f, 1024};
    // A 15-gauss line covers 2 * 3.65 * 15 / step = 56 points of the default sweep.
    const double pointsPerLine = 2.0 * 3.65 * 15.0 / fieldStep(sweep);
    float centre = 2600.0f;
    for (auto _ : state) {
        addGaussianLine(*table, trace.values, centre, 15.0f, 1.0f, sweep, 3);
        centre = centre > 4200.0f ? 2600.0f : centre + 0.37f;
        benchmark::ClobberMemory();
    }
    state.counters["pointUpdates/s"] = benchmark::Counter(
        pointsPerLine * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(addGaussianLineThroughput);

// The whole batch process: start, compute the default spectrum, store it.
void batchProcess(benchmark::State& state) {
    const std::string program = EPR_BIN_DIR "/eprsim";
    const auto output = std::filesystem::temp_directory_path() / "epr-bench-pellion.txt";
    const std::string path = output.string();
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("pellion"),
                        const_cast<char*>("--out"),         const_cast<char*>(path.c_str()),
                        const_cast<char*>("--force"),       nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start eprsim");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    std::filesystem::remove(output);
}
BENCHMARK(batchProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace epr::rhombic
