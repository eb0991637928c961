#include "integerspin/dunmerrow_batch.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "integerspin/doublet_simulation.hpp"

namespace epr::integerspin {

namespace {

using Record = DoubletParameters;
constexpr std::string_view kName = "dunmerrow";

// Past this many steps the single-precision walk of cos(theta) no longer follows the grid it
// stands for, and the computation runs for many seconds.
constexpr int kMaximumCosThetaSteps = 100000;

void refuseEndlessGrid(std::string_view name, int steps) {
    if (steps > kMaximumCosThetaSteps) {
        throw batch::UsageError("bad value for " + std::string(name) + ": " +
                                std::to_string(steps) + " is more than " +
                                std::to_string(kMaximumCosThetaSteps) + " steps");
    }
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::intParameter;
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = {
        realParameter<Record>(
            "fieldMin", "gauss", "low end of the sweep (Bmin)",
            [](auto& r) -> auto& { return r.sweep.fieldMin; }),
        realParameter<Record>(
            "fieldMax", "gauss", "high end of the sweep (Bmax)",
            [](auto& r) -> auto& { return r.sweep.fieldMax; }),
        realParameter<Record>(
            "frequency", "MHz", "microwave frequency (Freq.)",
            [](auto& r) -> auto& { return r.sweep.frequency; }),
        realParameter<Record>(
            "gParallel", "", "effective g-value along z (g-parallel)",
            [](auto& r) -> auto& { return r.gParallel; }),
        realParameter<Record>(
            "splittingWidth", "gauss", "width of the zero-field splitting distribution (bnul)",
            [](auto& r) -> auto& { return r.splittingWidth; }),
        realParameter<Record>(
            "splittingCentre", "gauss", "centre of the zero-field splitting distribution (brhom)",
            [](auto& r) -> auto& { return r.splittingCentre; }),
        intParameter<Record>(
            "cosThetaSteps", "", "steps in cos(theta), at most 100000",
            [](auto& r) -> auto& { return r.cosThetaSteps; }, refuseEndlessGrid),
    };
    return table;
}

constexpr batch::OptionHelp kOptions[] = {
    {"--exp FILE", "load the parallel-mode experimental spectrum (sets the point count)"},
    {"--exp-normal FILE", "load the normal-mode experimental spectrum (sets the point count)"},
    {"--out FILE", "store the parallel-mode simulated spectrum"},
    {"--out-normal FILE", "store the normal-mode simulated spectrum"},
    {"--force", "replace existing output files"},
};

// One experimental file to load; the files are read in the order given, and each sets the point
// count of all four traces.
struct Loading {
    std::string_view path;
    bool normalMode = false;
};

// Both output files are checked before either is written, so that a refused second file does
// not leave the first one behind.
void checkOutputs(std::optional<std::string_view> parallel, std::optional<std::string_view> normal,
                  bool force) {
    namespace fs = std::filesystem;
    if (parallel && normal) {
        std::error_code parallelError;
        std::error_code normalError;
        const fs::path parallelPath = fs::weakly_canonical(*parallel, parallelError);
        const fs::path normalPath = fs::weakly_canonical(*normal, normalError);
        const bool same = !parallelError && !normalError && parallelPath == normalPath;
        if (same || *parallel == *normal) {
            throw batch::UsageError(std::string(kName) +
                                    ": --out and --out-normal name the same file " +
                                    std::string(*parallel));
        }
    }
    if (force) {
        return;
    }
    for (const auto& path : {parallel, normal}) {
        if (path && fs::exists(*path)) {
            throw batch::UsageError("cannot store " + std::string(*path) +
                                    ": the file exists (give --force to replace it)");
        }
    }
}

void store(std::ostream& out, std::string_view path, const SpectrumTrace& trace, int pointCount,
           std::string_view mode, bool force) {
    batch::storeSpectrum(path, trace.first(pointCount), force);
    out << kName << ": stored " << pointCount << " points of the " << mode << " spectrum in "
        << path << "\n";
}

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto record = std::make_unique<Record>();
    std::vector<Loading> loadings;
    std::optional<std::string_view> parallelOutput;
    std::optional<std::string_view> normalOutput;
    bool force = false;
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            batch::assignParameter<Record>(parameters(), *record, kName, *assignment);
        } else if (argument == "--exp") {
            loadings.push_back({cursor.valueOf(argument), false});
        } else if (argument == "--exp-normal") {
            loadings.push_back({cursor.valueOf(argument), true});
        } else if (argument == "--out") {
            parallelOutput = cursor.valueOf(argument);
        } else if (argument == "--out-normal") {
            normalOutput = cursor.valueOf(argument);
        } else if (argument == "--force") {
            force = true;
        } else {
            batch::unknownArgument(kName, argument);
        }
    }
    checkOutputs(parallelOutput, normalOutput, force);
    for (const auto& loading : loadings) {
        batch::loadExperimental(
            loading.path,
            loading.normalMode ? record->normalExperimental : record->parallelExperimental,
            record->sweep.pointCount);
    }
    simulateDoubletDualMode(*record);
    const int count = record->sweep.pointCount;
    if (parallelOutput) {
        store(out, *parallelOutput, record->parallelTrace, count, "parallel-mode", force);
    }
    if (normalOutput) {
        store(out, *normalOutput, record->normalTrace, count, "normal-mode", force);
    }
    if (record->parallelTrace.amplitude == 0.0f) {
        out << kName << ": no resonance in the sweep: both spectra are flat\n";
    }
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim dunmerrow [NAME=VALUE ...] [--exp FILE] [--exp-normal FILE] [--out FILE]\n"
           "                 [--out-normal FILE] [--force]\n"
           "  Parallel-mode and normal-mode powder spectra of one non-Kramers doublet with a\n"
           "  distributed zero-field splitting; both are scaled by the parallel-mode\n"
           "  peak-to-peak.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nOptions:\n";
    batch::printOptions(out, kOptions);
}

}  // namespace

const batch::Program& dunmerrowBatch() {
    static const batch::Program program{
        kName, "parallel- and normal-mode spectra of a non-Kramers doublet", run, help};
    return program;
}

}  // namespace epr::integerspin
