#include "converter/fallowmere_batch.hpp"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "converter/conversion_commands.hpp"
#include "converter/derived_traces.hpp"
#include "converter/master_file.hpp"

namespace epr::converter {

namespace {

using Record = ConverterState;

constexpr std::string_view kName = "fallowmere";
// Heading lines are counted as lines of the file; far more than any file needs.
constexpr int kMaxSkipLines = 1000000;

[[noreturn]] void refuse(const std::string& message) {
    throw batch::UsageError(std::string(kName) + ": " + message);
}

batch::Parameter<Record> limitParameter(std::string name, std::string meaning,
                                        void (*set)(Record&, int), int Record::*field) {
    return {name, "point", std::move(meaning),
            [name, set](Record& r, std::string_view text) {
                const int index = batch::intValue(name, text);
                batch::requireRange(name, index, 1, kConvertedPoints);
                set(r, index);
            },
            [field](const Record& r) { return batch::showInt(r.*field); }};
}

const std::vector<batch::Parameter<Record>>& parameters() {
    using batch::intParameter;
    static const std::vector<batch::Parameter<Record>> table = {
        intParameter<Record>(
            "skipLines", "", "heading lines skipped before the values (skip n comment lines)",
            [](auto& r) -> auto& { return r.skipLines; },
            [](std::string_view name, int value) {
                batch::requireRange(name, value, 0, kMaxSkipLines);
            }),
        batch::switchParameter<Record>(
            "twoColumn", "take the second number of each line (2 column file)",
            [](auto& r) -> auto& { return r.twoColumn; }),
        intParameter<Record>(
            "filterWidth", "", "n of the 2n-1 point smoothing of the 2nd derivative, 1 ... 512",
            [](auto& r) -> auto& { return r.filterWidth; },
            [](std::string_view name, int value) {
                batch::requireRange(name, value, kMinFilterWidth, kMaxFilterWidth);
            }),
        limitParameter("leftLimit", "left limit of the integral and the straightening",
                       setLeftLimit, &Record::leftLimit),
        limitParameter("rightLimit", "right limit (raised to leftLimit + 1 when not above it)",
                       setRightLimit, &Record::rightLimit),
    };
    return table;
}

constexpr batch::OptionHelp kOptions[] = {
    {"--master FILE", "open the master file (Open master file): a text file read in the chosen"},
    {"", "mode, or a BES3T (.DSC/.DTA) or ESP (.par/.spc) file read whole"},
    {"--convert", "read its values and convert them to 1024 points; prints points=N"},
    {"--second-derivative", "smoothed 2nd derivative of the converted trace"},
    {"--integral", "1st integral between the limits, straight baseline removed"},
    {"--straighten", "straighten the converted trace through the limits"},
    {"--save-converted FILE", "store the converted trace"},
    {"--save-second-derivative FILE", "store the 2nd derivative"},
    {"--save-integral FILE", "store the 1st integral"},
    {"--force", "replace existing files of the --save options"},
};

void store(std::ostream& out, std::string_view path, const SpectrumTrace& trace, bool force) {
    batch::storeSpectrum(path, trace.first(kConvertedPoints), force);
    out << kName << ": stored " << kConvertedPoints << " points in " << path << "\n";
}

void convert(std::ostream& out, Record& record, std::string_view master) {
    const ConverterRefusal refusal = executeConversion(record);
    if (refusal == ConverterRefusal::noMasterOpen) {
        refuse("--convert needs a master file opened before it (--master FILE)");
    }
    if (refusal == ConverterRefusal::nothingToRead) {
        refuse(describe(refusal));
    }
    if (refusal == ConverterRefusal::badLineTooEarly) {
        refuse(std::string(master) + ": " + describe(refusal) + " (" +
               std::to_string(record.rawCount) + " values read; check skipLines and twoColumn)");
    }
    out << "points=" << record.rawCount << "\n";
    if (refusal == ConverterRefusal::countOutOfRange) {
        refuse(std::string(master) + " gives " + std::to_string(record.rawCount) + " values; " +
               describe(refusal));
    }
}

// A spectrometer's file opened as the master file: what it carries beyond its values.
void reportMeasuredFile(std::ostream& out, const Record& record) {
    if (!record.openMeasured) {
        return;
    }
    out << kName << ": " << record.measuredFormat << " file of " << record.openMeasured->size()
        << " points";
    if (const auto& axis = record.measuredSweep.axis) {
        out << ", field " << axis->firstGauss << " ... " << axis->lastGauss << " G";
    }
    if (const auto& frequency = record.measuredSweep.frequencyMHz) {
        out << ", frequency " << *frequency << " MHz";
    }
    out << " (skipLines and twoColumn do not apply)\n";
}

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const auto record = std::make_unique<Record>();
    const bool force = std::find(arguments.begin(), arguments.end(), "--force") != arguments.end();
    std::string_view master;
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            batch::assignParameter<Record>(parameters(), *record, kName, *assignment);
        } else if (argument == "--master") {
            master = cursor.valueOf(argument);
            std::string reason;
            if (readMasterHead(*record, master, &reason) != ConverterRefusal::none) {
                refuse("cannot open master file " + std::string(master) + ": " + reason);
            }
            record->masterOpen = true;
            reportMeasuredFile(out, *record);
        } else if (argument == "--convert") {
            convert(out, *record, master);
        } else if (argument == "--second-derivative") {
            const ConverterRefusal refusal = smoothedSecondDerivative(*record);
            if (refusal != ConverterRefusal::none) {
                refuse(describe(refusal));
            }
        } else if (argument == "--integral") {
            integrateConvertedTrace(*record);
        } else if (argument == "--straighten") {
            const ConverterRefusal refusal = straightenThroughLimits(*record);
            if (refusal != ConverterRefusal::none) {
                refuse(describe(refusal));
            }
        } else if (argument == "--save-converted") {
            store(out, cursor.valueOf(argument), record->convertedTrace, force);
        } else if (argument == "--save-second-derivative") {
            store(out, cursor.valueOf(argument), record->secondDerivativeTrace, force);
        } else if (argument == "--save-integral") {
            store(out, cursor.valueOf(argument), record->integralTrace, force);
        } else if (argument != "--force") {
            batch::unknownArgument(kName, argument);
        }
    }
    return 0;
}

void help(std::ostream& out) {
    const auto defaults = std::make_unique<Record>();
    out << "eprsim fallowmere [NAME=VALUE | ACTION ...]\n"
           "  Converts a measured spectrum of 20 to 9999 values, behind heading lines and in one\n"
           "  or two columns, to 1024 points; 2nd derivative, 1st integral and straightening.\n"
           "  Arguments run in the order given, as the buttons would be pressed.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, parameters(), *defaults);
    out << "\nActions:\n";
    batch::printOptions(out, kOptions);
}

}  // namespace

const batch::Program& fallowmereBatch() {
    static const batch::Program program{
        kName, "converts a measured spectrum to 1024 points; 2nd derivative, 1st integral", run,
        help};
    return program;
}

}  // namespace epr::converter
