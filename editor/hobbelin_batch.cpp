#include "editor/hobbelin_batch.hpp"

#include <algorithm>
#include <iomanip>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "editor/spectrum_pair.hpp"
#include "editor/spin_counting.hpp"

namespace epr::editor {

namespace {

using Record = EditorState;

constexpr std::string_view kName = "hobbelin";
// Printed read-outs carry more digits than the dialog's short boxes.
constexpr int kPrintedDigits = 7;

void check(EditorRefusal refusal, std::string_view step) {
    if (refusal != EditorRefusal::none) {
        throw batch::UsageError(std::string(kName) + ": " + std::string(step) + ": " +
                                describe(refusal));
    }
}

// A spectrum file read for A or B: a refused spectrometer's file says why; an accepted measured
// file's axis and frequency go into the sweep, except the values named on the command line.
void takeSpectrumFile(EditorRefusal refusal, const SpectrumFileReading& reading,
                      const std::string& step, SweepSettings& sweep, std::string_view prefix,
                      std::span<const std::string_view> arguments) {
    if (refusal == EditorRefusal::notReadable) {
        throw batch::UsageError(std::string(kName) + ": " + step + ": " + reading.reason);
    }
    check(refusal, step);
    const auto named = [&](std::string_view field) {
        const std::string name = std::string(prefix) + std::string(field);
        return std::any_of(arguments.begin(), arguments.end(), [&](std::string_view argument) {
            const auto assignment = batch::splitAssignment(argument);
            return assignment && assignment->name == name;
        });
    };
    const EditorSweepValues values = editorSweepValues(reading.sweep);
    if (values.frequency && !named("Frequency")) {
        sweep.frequency = *values.frequency;
    }
    if (values.fieldMin && !named("FieldMin")) {
        sweep.fieldMin = *values.fieldMin;
    }
    if (values.fieldMax && !named("FieldMax")) {
        sweep.fieldMax = *values.fieldMax;
    }
}

int pointIndex(std::string_view name, std::string_view text) {
    const int index = batch::intValue(name, text);
    batch::requireRange(name, index, 1, kEditorPoints);
    return index;
}

batch::Parameter<Record> limitParameter(std::string name, std::string meaning,
                                        void (*set)(Record&, int), int Record::*field) {
    return {name, "point", std::move(meaning),
            [name, set](Record& r, std::string_view text) { set(r, pointIndex(name, text)); },
            [field](const Record& r) { return batch::showInt(r.*field); }};
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::realParameter;
    static const std::vector<batch::Parameter<Record>> table = {
        realParameter<Record>(
            "masterFrequency", "MHz", "frequency of spectrum A (MASTER Freq)",
            [](auto& r) -> auto& { return r.masterSweep.frequency; }),
        realParameter<Record>(
            "masterFieldMin", "gauss", "low end of A's sweep (MASTER Bmin)",
            [](auto& r) -> auto& { return r.masterSweep.fieldMin; }),
        realParameter<Record>(
            "masterFieldMax", "gauss", "high end of A's sweep (MASTER Bmax)",
            [](auto& r) -> auto& { return r.masterSweep.fieldMax; }),
        realParameter<Record>(
            "slaveFrequency", "MHz", "frequency of spectrum B (SLAVE Freq)",
            [](auto& r) -> auto& { return r.slaveSweep.frequency; }),
        realParameter<Record>(
            "slaveFieldMin", "gauss", "low end of B's sweep (SLAVE Bmin)",
            [](auto& r) -> auto& { return r.slaveSweep.fieldMin; }),
        realParameter<Record>(
            "slaveFieldMax", "gauss", "high end of B's sweep (SLAVE Bmax)",
            [](auto& r) -> auto& { return r.slaveSweep.fieldMax; }),
        realParameter<Record>(
            "bAmplitude", "", "factor k of the difference A + k B (B-amplitude)",
            [](auto& r) -> auto& { return r.bAmplitude; }),
        limitParameter("leftLimit", "left integration limit", setLeftLimit, &Record::leftLimit),
        limitParameter("rightLimit", "right limit (raised to leftLimit + 1 when not above it)",
                       setRightLimit, &Record::rightLimit),
    };
    return table;
}

constexpr batch::OptionHelp kOptions[] = {
    {"--master FILE", "read spectrum A, the sample (Get A spectrum)"},
    {"--slave FILE", "read spectrum B, the baseline (Get B spectrum)"},
    {"", "either: one value per line, BES3T, ESP or a field/intensity table; the file's"},
    {"", "axis and frequency set A's or B's sweep, unless named on the command line"},
    {"--exchange", "exchange A and B with their scales and sweeps"},
    {"--adjust", "resample B onto A's field axis (Adjust B to A-settings)"},
    {"--subtract", "form the difference A + k B"},
    {"--save-difference FILE", "store the difference (Store A-B difference)"},
    {"--integrate", "double integral between the limits; prints doubleIntegral=VALUE"},
    {"--g-at I", "g value at master point I (1 ... 1024); prints g=VALUE"},
    {"--force", "replace an existing --save-difference file"},
};

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto record = std::make_unique<Record>();
    const bool force = std::find(arguments.begin(), arguments.end(), "--force") != arguments.end();
    batch::ArgumentCursor cursor(kName, arguments);
    out << std::setprecision(kPrintedDigits);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            batch::assignParameter<Record>(parameters(), *record, kName, *assignment);
        } else if (argument == "--master") {
            const std::filesystem::path path(cursor.valueOf(argument));
            SpectrumFileReading reading;
            const EditorRefusal refusal = loadMaster(*record, path, &reading);
            takeSpectrumFile(refusal, reading, "cannot read master " + path.string(),
                             record->masterSweep, "master", arguments);
        } else if (argument == "--slave") {
            const std::filesystem::path path(cursor.valueOf(argument));
            SpectrumFileReading reading;
            const EditorRefusal refusal = loadSlave(*record, path, &reading);
            takeSpectrumFile(refusal, reading, "cannot read slave " + path.string(),
                             record->slaveSweep, "slave", arguments);
        } else if (argument == "--exchange") {
            check(exchangeSpectra(*record), "--exchange");
        } else if (argument == "--adjust") {
            check(adjustSlaveToMaster(*record), "--adjust");
        } else if (argument == "--subtract") {
            check(subtractSlave(*record), "--subtract");
        } else if (argument == "--save-difference") {
            const std::filesystem::path path(cursor.valueOf(argument));
            const EditorRefusal refusal = storeDifference(*record, path, force);
            if (refusal == EditorRefusal::fileExists) {
                check(refusal, "cannot store " + path.string() + " (give --force to replace it)");
            }
            check(refusal, "cannot store " + path.string());
            out << kName << ": stored " << record->pointCount << " points in " << path.string()
                << "\n";
        } else if (argument == "--integrate") {
            check(integrateSpectrum(*record), "--integrate");
            out << "doubleIntegral=" << record->doubleIntegral << "\n";
        } else if (argument == "--g-at") {
            const int index = pointIndex(argument, cursor.valueOf(argument));
            setGCursor(*record, index);
            const auto g = gValueAt(*record, record->gCursor);
            if (!g) {
                throw batch::UsageError(
                    std::string(kName) +
                    ": --g-at: no g value: masterFrequency must be above 0, masterFieldMax above "
                    "masterFieldMin, and the field at the point above 0");
            }
            out << "g=" << *g << "\n";
        } else if (argument != "--force") {
            batch::unknownArgument(kName, argument);
        }
    }
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim hobbelin [NAME=VALUE | ACTION ...]\n"
           "  Subtracts a baseline spectrum B from a sample spectrum A, computes the double\n"
           "  integral between two limits and reads out g values. Arguments run in the order\n"
           "  given, as the buttons would be pressed.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nActions:\n";
    batch::printOptions(out, kOptions);
}

}  // namespace

const batch::Program& hobbelinBatch() {
    static const batch::Program program{
        kName, "difference of two spectra, double integral and g read-out", run, help};
    return program;
}

}  // namespace epr::editor
