// What a file of three values followed by 2 GB of zero bytes costs the readers: "Get Exp File"
// (and --exp) and Fallowmere's "Open master file" refuse it after at most the line readers'
// budget instead of reading past its endless last line (about 5 s before the budget).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "converter/master_file.hpp"
#include "importers/measured_trace.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr {
namespace {

// The sparse file, made once and removed at the end of the process.
class EndlessFile {
  public:
    EndlessFile()
        : path_(std::filesystem::temp_directory_path() /
                ("epr-endless-" + std::to_string(::getpid()) + ".txt")) {
        std::ofstream(path_, std::ios::binary) << "1\n2\n3\n";
        std::filesystem::resize_file(path_, std::uintmax_t{2} << 30);
    }
    ~EndlessFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    EndlessFile(const EndlessFile&) = delete;
    EndlessFile& operator=(const EndlessFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const EndlessFile& endlessFile() {
    static const EndlessFile file;
    return file;
}

void BM_ExpOfAnEndlessFile(benchmark::State& loop) {
    const auto& path = endlessFile().path();
    auto trace = std::make_unique<SpectrumTrace>();
    for (auto _ : loop) {
        int pointCount = 1024;
        benchmark::DoNotOptimize(importers::loadMeasuredSpectrumFile(path, *trace, pointCount));
    }
}
BENCHMARK(BM_ExpOfAnEndlessFile)->Unit(benchmark::kMillisecond);

void BM_MasterOfAnEndlessFile(benchmark::State& loop) {
    const auto& path = endlessFile().path();
    for (auto _ : loop) {
        auto state = std::make_unique<converter::ConverterState>();
        benchmark::DoNotOptimize(converter::readMasterHead(*state, path));
        benchmark::DoNotOptimize(converter::readMasterValues(*state));
    }
}
BENCHMARK(BM_MasterOfAnEndlessFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace epr
