#include "batch/fit_batch.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "importers/measured_spectrum.hpp"
#include "importers/suite_trace.hpp"
#include "importers/text_table_reader.hpp"
#include "shell/number_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::batch {

namespace {

constexpr double kMostBootstrapSamples = 10000;
// Pairs correlated by more than this are named: their values are hardly told apart.
constexpr double kStrongCorrelation = 0.95;

std::pair<double, double> parseSpan(std::string_view option, std::string_view text) {
    const std::size_t colon = text.find(':');
    const auto low =
        colon == std::string_view::npos ? std::nullopt : parseWholeNumber(text.substr(0, colon));
    const auto high =
        colon == std::string_view::npos ? std::nullopt : parseWholeNumber(text.substr(colon + 1));
    if (!low || !high) {
        throw UsageError("bad value for " + std::string(option) + ": '" + std::string(text) +
                         "' (use LOW:HIGH)");
    }
    if (!(*low < *high)) {
        throw UsageError("bad value for " + std::string(option) + ": '" + std::string(text) +
                         "' is an empty range");
    }
    return {*low, *high};
}

std::pair<std::string, std::string> splitAt(std::string_view option, std::string_view text,
                                            char separator) {
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos || at == 0 || at + 1 >= text.size()) {
        throw UsageError("bad value for " + std::string(option) + ": '" + std::string(text) + "'");
    }
    return {std::string(text.substr(0, at)), std::string(text.substr(at + 1))};
}

void appendNames(std::string_view names, std::vector<std::string>& into) {
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        if (!name.empty()) {
            into.emplace_back(name);
        }
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
}

std::size_t spectrumNumber(std::string_view option, std::string_view text, std::string_view whole) {
    std::size_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || number > 1000000) {
            number = 0;
            break;
        }
        number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    if (text.empty() || number == 0) {
        throw UsageError("bad value for " + std::string(option) + ": '" + std::string(whole) +
                         "' (spectra are numbered 1, 2, ... in the order of --exp)");
    }
    return number;
}

}  // namespace

std::optional<std::pair<std::size_t, Assignment>> splitSpectrumAssignment(
    std::string_view argument) {
    if (!argument.starts_with('@')) {
        return std::nullopt;
    }
    const std::size_t colon = argument.find(':');
    const auto assignment = colon == std::string_view::npos
                                ? std::nullopt
                                : splitAssignment(argument.substr(colon + 1));
    if (!assignment) {
        throw UsageError("bad argument '" + std::string(argument) +
                         "' (use @K:NAME=VALUE for spectrum K alone)");
    }
    return std::pair{spectrumNumber("@K:NAME=VALUE", argument.substr(1, colon - 1), argument),
                     *assignment};
}

bool takeFitOption(ArgumentCursor& cursor, std::string_view argument, FitArguments& fit) {
    if (argument == "--exp") {
        if (fit.experimental) {
            fit.moreExperimental.emplace_back(cursor.valueOf(argument));
        } else {
            fit.experimental = std::string(cursor.valueOf(argument));
        }
    } else if (argument == "--vary") {
        appendNames(cursor.valueOf(argument), fit.varied);
    } else if (argument == "--bootstrap") {
        const std::string_view text = cursor.valueOf(argument, "a count");
        const auto count = parseWholeNumber(text);
        if (!count || *count < 2 || *count > kMostBootstrapSamples ||
            *count != std::floor(*count)) {
            throw UsageError("bad value for --bootstrap: '" + std::string(text) +
                             "' (a count of resamplings, 2 ... " +
                             std::to_string(static_cast<int>(kMostBootstrapSamples)) + ")");
        }
        fit.bootstrap = static_cast<int>(*count);
    } else if (argument == "--local") {
        appendNames(cursor.valueOf(argument, "a list of names"), fit.local);
    } else if (argument == "--weight") {
        const std::string_view text = cursor.valueOf(argument, "K=W");
        const auto [number, weight] = splitAt(argument, text, '=');
        const auto value = parseWholeNumber(weight);
        if (!value) {
            throw UsageError("bad value for --weight: '" + std::string(text) + "' (use K=W)");
        }
        fit.weights.push_back({spectrumNumber(argument, number, text), *value});
    } else if (argument == "--tie") {
        fit.ties.push_back(splitAt(argument, cursor.valueOf(argument), '='));
    } else if (argument == "--range") {
        const auto [name, span] = splitAt(argument, cursor.valueOf(argument), '=');
        fit.ranges.emplace_back(name, parseSpan(argument, span));
    } else if (argument == "--include") {
        fit.included.push_back(parseSpan(argument, cursor.valueOf(argument)));
    } else if (argument == "--method") {
        const std::string_view method = cursor.valueOf(argument);
        if (method == "simplex") {
            fit.method = fitting::Method::simplex;
        } else if (method == "bobyqa") {
            fit.method = fitting::Method::bobyqa;
        } else if (method == "levmar") {
            fit.method = fitting::Method::levmar;
        } else if (method == "global") {
            fit.method = fitting::Method::global;
        } else {
            throw UsageError("bad value for --method: '" + std::string(method) +
                             "' (use simplex, bobyqa, levmar or global)");
        }
    } else if (argument == "--baseline") {
        const std::string_view baseline = cursor.valueOf(argument);
        if (baseline == "none") {
            fit.baseline = fitting::Baseline::none;
        } else if (baseline == "constant") {
            fit.baseline = fitting::Baseline::constant;
        } else if (baseline == "linear") {
            fit.baseline = fitting::Baseline::linear;
        } else {
            throw UsageError("bad value for --baseline: '" + std::string(baseline) +
                             "' (use none, constant or linear)");
        }
    } else if (argument == "--out") {
        std::optional<std::string_view> given = fit.output;
        takeOutputOption(cursor, argument, given);
        fit.output = std::string(*given);
    } else if (argument == "--report") {
        std::optional<std::string_view> given = fit.report;
        takeOutputOption(cursor, argument, given);
        fit.report = std::string(*given);
    } else if (argument == "--force") {
        fit.force = true;
    } else {
        return takePictureOption(cursor, argument, fit.pictures);
    }
    return true;
}

void requireFitInputs(std::string_view program, const FitArguments& fit, std::string_view inputs) {
    if (!fit.experimental && !fit.secondExperimental) {
        throw UsageError(std::string(program) + ": a fit needs a measured spectrum (" +
                         std::string(inputs) + ")");
    }
    if (fit.varied.empty()) {
        throw UsageError(std::string(program) + ": a fit needs parameters to vary (--vary NAME)");
    }
}

MeasuredSweep loadFitSpectrum(const std::string& path, SpectrumTrace& trace, int& pointCount) {
    // The same reading as every --exp: loadExperimental throws the refusal with its reason.
    const importers::MeasuredSweep file = loadExperimental(path, trace, pointCount);
    MeasuredSweep sweep;
    if (file.axis) {
        sweep.fieldMin = file.axis->firstGauss;
        sweep.fieldMax = file.axis->lastGauss;
    }
    sweep.frequency = file.frequencyMHz;
    return sweep;
}

double peakToPeak(std::span<const double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

std::string fittedText(double value) {
    std::ostringstream text;
    text << std::setprecision(9) << value;
    return text.str();
}

namespace {

std::string uncertaintyText(const fitting::FitResult& result, std::size_t j) {
    if (j < result.atBound.size() && result.atBound[j]) {
        return "at bound";
    }
    if (!result.determined[j]) {
        return "undetermined";
    }
    if (std::isnan(result.uncertainties[j])) {
        return "not estimated";
    }
    std::ostringstream text;
    text << "+- " << std::setprecision(3) << result.uncertainties[j];
    return text.str();
}

std::string tableText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                      double measuredPeakToPeak) {
    std::ostringstream out;
    for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
        const auto& parameter = problem.parameters[j];
        out << std::left << std::setw(22) << parameter.name << " start " << std::setw(12)
            << fittedText(result.start[j]) << " fitted " << std::setw(14)
            << fittedText(result.values[j]) << " " << std::setw(18) << uncertaintyText(result, j)
            << " " << parameter.unit << "\n";
    }
    const double percent = measuredPeakToPeak > 0.0 ? 100.0 * result.rms / measuredPeakToPeak : 0.0;
    out << "rms=" << std::setprecision(6) << result.rms << " (" << std::setprecision(3) << percent
        << " % of the peak-to-peak; at the start " << std::setprecision(6) << result.startRms
        << ")\n";
    if (result.otherMinimum.size() == problem.parameters.size()) {
        // Another start ended within the noise of this one, elsewhere.
        out << "two minima: this one and, within the noise of it (rms=" << std::setprecision(6)
            << result.otherRms << "),";
        for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
            out << " " << problem.parameters[j].name << "=" << fittedText(result.otherMinimum[j]);
        }
        out << "\n";
    }
    out << "simulations=" << result.simulations << " time=" << std::setprecision(3)
        << result.seconds << " s" << (result.cancelled ? " (stopped)" : "") << "\n";
    return out.str();
}

}  // namespace

void printFitTable(std::ostream& out, const fitting::FitProblem& problem,
                   const fitting::FitResult& result, double measuredPeakToPeak) {
    out << tableText(problem, result, measuredPeakToPeak);
}

std::string correlatedPairsText(const fitting::FitProblem& problem,
                                const fitting::FitResult& result) {
    std::ostringstream out;
    const std::size_t p = problem.parameters.size();
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = a + 1; b < p; ++b) {
            const double r =
                a * p + b < result.correlation.size() ? result.correlation[a * p + b] : 0.0;
            if (std::fabs(r) > kStrongCorrelation) {
                out << "strongly correlated: " << problem.parameters[a].name << " and "
                    << problem.parameters[b].name << " (r=" << std::fixed << std::setprecision(3)
                    << r << std::defaultfloat << ")\n";
            }
        }
    }
    return out.str();
}

std::string bootstrapText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          const fitting::BootstrapSpread& spread, int samples) {
    std::ostringstream out;
    out << "bootstrap over " << samples << " resamplings of the residuals (" << spread.refits
        << " refitted, " << spread.simulations << " simulations):\n";
    for (std::size_t j = 0; j < problem.parameters.size(); ++j) {
        std::ostringstream sigma;
        if (std::isnan(spread.spread[j])) {
            sigma << "not estimated";
        } else {
            sigma << "+- " << std::setprecision(3) << spread.spread[j];
        }
        out << std::left << std::setw(22) << problem.parameters[j].name << " bootstrap "
            << std::setw(18) << sigma.str() << " Jacobian " << uncertaintyText(result, j) << "\n";
    }
    return out.str();
}

std::string bootstrapLines(const fitting::FitProblem& problem, const fitting::FitResult& result,
                           int samples) {
    if (samples <= 0 || result.cancelled) {
        return {};
    }
    return bootstrapText(problem, result, fitting::bootstrapSpread(problem, result, samples),
                         samples);
}

std::string spectrumSetText(const fitting::SpectrumSet& set, const fitting::FitResult& result,
                            std::span<const std::string> names) {
    std::ostringstream out;
    const auto spans = set.problem.spectrumSpans();
    for (std::size_t k = 0; k < set.spectra.size(); ++k) {
        const auto [first, count] = set.spectra[k];
        for (std::size_t s = first; s < first + count && s < spans.size(); ++s) {
            const auto measured = std::span<const double>(set.problem.measured)
                                      .subspan(spans[s].first, spans[s].count);
            const double range = peakToPeak(measured);
            const double rms = s < result.spectrumRms.size() ? result.spectrumRms[s] : 0.0;
            out << (k < names.size() ? names[k] : "spectrum " + std::to_string(k + 1));
            if (count > 1) {
                out << " part " << s - first + 1;
            }
            out << ": rms=" << std::setprecision(6) << rms << " (" << std::setprecision(3)
                << (range > 0.0 ? 100.0 * rms / range : 0.0)
                << " % of its peak-to-peak) noise=" << std::setprecision(6)
                << (s < set.noise.size() ? set.noise[s] : 0.0) << " weight=" << std::setprecision(6)
                << (s < set.problem.weights.size() ? set.problem.weights[s] : 1.0);
            if (s < result.linear.size()) {
                const auto& model = result.linear[s];
                out << " scale=" << fittedText(model.scale)
                    << " offset=" << fittedText(model.offset)
                    << " slope=" << fittedText(model.slope);
            }
            out << "\n";
        }
    }
    return out.str();
}

std::string fitReportText(const fitting::FitProblem& problem, const fitting::FitResult& result,
                          double measuredPeakToPeak,
                          std::span<const std::string_view> spectrumNames,
                          std::string_view spectra) {
    std::ostringstream out;
    out << tableText(problem, result, measuredPeakToPeak);
    if (!spectra.empty()) {
        out << spectra;
    } else if (result.linear.size() > 1) {
        for (std::size_t s = 0; s < result.linear.size(); ++s) {
            const auto& model = result.linear[s];
            if (s < spectrumNames.size()) {
                out << spectrumNames[s] << ": ";
            }
            out << "scale=" << fittedText(model.scale) << " offset=" << fittedText(model.offset)
                << " slope=" << fittedText(model.slope) << " (per half sweep)\n";
        }
    } else {
        out << "scale=" << fittedText(result.scale) << " offset=" << fittedText(result.offset)
            << " slope=" << fittedText(result.slope) << " (per half sweep)\n";
    }
    out << correlatedPairsText(problem, result);
    out << "correlation:\n";
    const std::size_t p = problem.parameters.size();
    for (std::size_t a = 0; a < p; ++a) {
        out << std::left << std::setw(22) << problem.parameters[a].name;
        for (std::size_t b = 0; b < p; ++b) {
            const double r = result.correlation[a * p + b];
            std::ostringstream cell;
            if (std::isnan(r)) {
                cell << "-";
            } else {
                cell << std::fixed << std::setprecision(3) << r;
            }
            out << " " << std::right << std::setw(7) << cell.str();
        }
        out << "\n";
    }
    return out.str();
}

}  // namespace epr::batch
