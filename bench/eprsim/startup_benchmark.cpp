// Whole-process start-up of the batch command against an empty process: each iteration starts
// the process and waits for it to end, and counts the CPU time the process used (user + system,
// as the system accounts the finished child), not the wall time of the machine. Run with
// --benchmark_repetitions=N and compare with BM_EmptyProcess of the same run.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

void runProcess(benchmark::State& state, std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("eprsim-startup-" + std::to_string(::getpid()) + ".txt");
    for (auto _ : state) {
        std::filesystem::remove(out);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the process");
            break;
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
        };
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    }
    std::filesystem::remove(out);
    posix_spawn_file_actions_destroy(&actions);
}

std::string scratchOut() {
    return (std::filesystem::temp_directory_path() /
            ("eprsim-startup-" + std::to_string(::getpid()) + ".txt"))
        .string();
}

void BM_EmptyProcess(benchmark::State& state) {
    runProcess(state, {"/bin/true"});
}
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EprsimHelp(benchmark::State& state) {
    runProcess(state, {EPR_BIN_DIR "/eprsim", "--help"});
}
BENCHMARK(BM_EprsimHelp)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EprsimPellionOneOrientation(benchmark::State& state) {
    runProcess(state, {EPR_BIN_DIR "/eprsim", "pellion", "thetaSteps=1", "phiSteps=1", "--out",
                       scratchOut()});
}
BENCHMARK(BM_EprsimPellionOneOrientation)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EprsimPellionConverged(benchmark::State& state) {
    runProcess(state,
               {EPR_BIN_DIR "/eprsim", "pellion", "powder=converged", "--out", scratchOut()});
}
BENCHMARK(BM_EprsimPellionConverged)->Unit(benchmark::kMillisecond)->UseManualTime();

// Quellary's distributed spectrum of S = 5/2 (51 steps, three doublets), on the converged rule
// (target: below 20 ms of CPU, all threads) and on the original grid beside it.
void BM_EprsimQuellaryDistributedConverged(benchmark::State& state) {
    runProcess(state, {EPR_BIN_DIR "/eprsim", "quellary", "twoS=5", "rhombicity=0.1",
                       "powder=converged", "--distributed", "--out", scratchOut()});
}
BENCHMARK(BM_EprsimQuellaryDistributedConverged)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EprsimQuellaryDistributedOriginal(benchmark::State& state) {
    runProcess(state, {EPR_BIN_DIR "/eprsim", "quellary", "twoS=5", "rhombicity=0.1",
                       "--distributed", "--out", scratchOut()});
}
BENCHMARK(BM_EprsimQuellaryDistributedOriginal)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
