#include "rhombogram/quellary_batch.hpp"

#include <iomanip>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "rhombogram/rhombicity_spectra.hpp"

namespace epr::rhombogram {

namespace {

using Record = QuellaryState;

constexpr std::string_view kName = "quellary";
// The largest value the dialog's three- and four-digit fields show.
constexpr int kMaxThreeDigits = 999;
constexpr int kMaxFourDigits = 9999;

void requireSpin(std::string_view name, int twoS) {
    if (!isSupportedSpin(twoS)) {
        throw batch::UsageError("bad value for " + std::string(name) + ": " + std::to_string(twoS) +
                                " is not 3, 5, 7 or 9");
    }
}

auto rangeCheck(double low, double high) {
    return [low, high](std::string_view name, auto value) {
        batch::requireRange(name, static_cast<double>(value), low, high);
    };
}

batch::Parameter<Record> modeParameter() {
    return {"distributionMode", "", "relative (0/00) or absolute (ABS) spread of E/D",
            [](Record& r, std::string_view text) {
                if (text == "relative") {
                    r.distributionMode = DistributionMode::relative;
                } else if (text == "absolute") {
                    r.distributionMode = DistributionMode::absolute;
                } else {
                    throw batch::UsageError("bad value for distributionMode: '" +
                                            std::string(text) + "' (use relative or absolute)");
                }
            },
            [](const Record& r) {
                return std::string(r.distributionMode == DistributionMode::relative ? "relative"
                                                                                    : "absolute");
            }};
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::intParameter;
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = {
        intParameter<Record>(
            "twoS", "", "twice the spin: 3, 5, 7 or 9", [](auto& r) -> auto& { return r.twoS; },
            requireSpin),
        realParameter<Record>(
            "rhombicity", "", "E/D, 0 ... 1/3", [](auto& r) -> auto& { return r.rhombicity; },
            rangeCheck(0.0, static_cast<double>(kMaxRhombicity))),
        realParameter<Record>(
            "gReal", "", "isotropic real g-value", [](auto& r) -> auto& { return r.gReal; }),
        realParameter<Record>(
            "frequency", "MHz", "microwave frequency (Freq)",
            [](auto& r) -> auto& { return r.sweep.frequency; }, rangeCheck(0.0, 1.0e30)),
        realParameter<Record>(
            "fieldMin", "gauss", "low end of the sweep (Bmin)",
            [](auto& r) -> auto& { return r.sweep.fieldMin; }),
        realParameter<Record>(
            "fieldMax", "gauss", "high end of the sweep (Bmax)",
            [](auto& r) -> auto& { return r.sweep.fieldMax; }),
        realParameter<Record>(
            "linewidth", "gauss", "line half width at half height",
            [](auto& r) -> auto& { return r.linewidth; }),
        intParameter<Record>(
            "stepZ", "", "polar rings of the orientation grid, 1 ... 999",
            [](auto& r) -> auto& { return r.stepZ; }, rangeCheck(1, kMaxThreeDigits)),
        intParameter<Record>(
            "stepXY", "", "intensity weight of each ring, 1 ... 999",
            [](auto& r) -> auto& { return r.stepXY; }, rangeCheck(1, kMaxThreeDigits)),
        realParameter<Record>(
            "blowUp", "", "peak-to-peak of the simulated spectrum",
            [](auto& r) -> auto& { return r.blowUp; }),
        {"distributionSteps", "", "distribution steps (made odd, at least 3)",
         [](Record& r, std::string_view text) {
             const int typed = batch::intValue("distributionSteps", text);
             batch::requireRange("distributionSteps", typed, -kMaxFourDigits, kMaxFourDigits);
             r.distributionSteps = distributionStepCount(typed);
         },
         [](const Record& r) { return batch::showInt(r.distributionSteps); }},
        {"standardDeviation", "per mille", "spread of the distribution (stand. dev.)",
         [](Record& r, std::string_view text) {
             const int typed = batch::intValue("standardDeviation", text);
             batch::requireRange("standardDeviation", typed, -kMaxFourDigits, kMaxFourDigits);
             setStandardDeviation(r, typed);
         },
         [](const Record& r) { return batch::showInt(r.standardDeviation); }},
        modeParameter(),
    };
    return table;
}

constexpr batch::OptionHelp kOptions[] = {
    {"--distributed", "compute the distributed spectrum instead of the sum spectrum"},
    {"--exp FILE", "load an experimental spectrum (sets the stored point count)"},
    {"--out FILE", "store the simulated spectrum as a spectrum text file"},
    {"--gvalues FILE", "store the effective g-values: five lines of gz gy gx"},
    {"--force", "replace existing --out and --gvalues files"},
};

// Five lines "gz gy gx", 999 in the rows the spin lacks.
std::string gValueText(const DoubletGValues& table) {
    std::ostringstream text;
    text << std::setprecision(10);
    for (const auto& row : table.rows) {
        text << row[kColumnZ] << ' ' << row[kColumnY] << ' ' << row[kColumnX] << '\n';
    }
    return text.str();
}

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto record = std::make_unique<Record>();
    std::optional<std::string_view> experimental;
    std::optional<std::string_view> output;
    std::optional<std::string_view> gValueFile;
    bool distributed = false;
    bool force = false;
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            batch::assignParameter<Record>(parameters(), *record, kName, *assignment);
        } else if (argument == "--distributed") {
            distributed = true;
        } else if (argument == "--exp") {
            experimental = cursor.valueOf(argument);
        } else if (argument == "--out") {
            output = cursor.valueOf(argument);
        } else if (argument == "--gvalues") {
            gValueFile = cursor.valueOf(argument);
        } else if (argument == "--force") {
            force = true;
        } else {
            batch::unknownArgument(kName, argument);
        }
    }
    if (!(record->sweep.fieldMax > record->sweep.fieldMin)) {
        throw batch::UsageError("quellary: fieldMax must lie above fieldMin");
    }
    if (experimental) {
        batch::loadExperimental(*experimental, record->experimentalTrace, record->sweep.pointCount);
    }
    buildQuellaryLineTable(record->lineTable);
    updateEffectiveGValues(*record);
    if (distributed) {
        distributedSpectrum(*record);
        out << "quellary: distributed spectrum of " << record->distributionSteps
            << " steps, amplitude " << record->amplitude << "\n";
    } else {
        sumSpectrum(*record);
    }
    if (output) {
        // Computed on 1024 points; the point count decides how many are stored.
        batch::storeSpectrum(*output, record->simulatedTrace.first(record->sweep.pointCount),
                             force);
        out << "quellary: stored " << record->sweep.pointCount << " points in " << *output << "\n";
    }
    if (gValueFile) {
        batch::storeText(*gValueFile, gValueText(record->doubletGValues), force);
        out << "quellary: stored the effective g-values in " << *gValueFile << "\n";
    }
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim quellary [NAME=VALUE ...] [--distributed] [--exp FILE] [--out FILE]\n"
           "                [--gvalues FILE] [--force]\n"
           "  Effective g-values and powder spectra of the Kramers doublets of S = 3/2 ... 9/2,\n"
           "  for one rhombicity E/D (sum spectrum) or a Gaussian distribution of it.\n"
           "  Spectra are computed on 1024 points; --exp only decides how many are stored.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nOptions:\n";
    batch::printOptions(out, kOptions);
}

}  // namespace

const batch::Program& quellaryBatch() {
    static const batch::Program program{
        kName, "effective g-values, sum and distributed-rhombicity spectra of S = 3/2 ... 9/2", run,
        help};
    return program;
}

}  // namespace epr::rhombogram
