#include "eprsim/convert_command.hpp"

#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "batch/batch.hpp"
#include "batch/pending_outputs.hpp"
#include "importers/suite_trace.hpp"
#include "importers/text_table_reader.hpp"
#include "shell/number_text.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::batch {

namespace {

constexpr std::string_view kName = "convert";

constexpr OptionHelp kOptions[] = {
    {"--points N", "number of points written, 2 ... 1048576 (default 1024)"},
    {"--force", "replace an existing OUT file"},
};

[[noreturn]] void refuse(const std::string& message) {
    throw UsageError(std::string(kName) + ": " + message);
}

int pointsValue(std::string_view text) {
    const auto value = parseWholeNumber(text);
    if (!value || *value != static_cast<double>(static_cast<long long>(*value)) || *value < 2.0 ||
        *value > importers::kMaxConvertedPoints) {
        refuse("bad value for --points: '" + std::string(text) + "' (use a whole number 2 ... " +
               std::to_string(importers::kMaxConvertedPoints) + ")");
    }
    return static_cast<int>(*value);
}

// A file of one value per line, read by the suite's spectrum reader (only as far as its values
// go, with no limit of 1024 values) and converted by the same rules; a line that is not a
// number before the 21st value refuses it, as the converter does.
importers::ConvertedSpectrum convertSuiteFile(const std::filesystem::path& path, int points) {
    const auto read = readSpectrumFile(path, importers::kMaxConvertedPoints);
    if (!read) {
        importers::ConvertedSpectrum refused;
        refused.reason = "the file cannot be opened";
        return refused;
    }
    const SpectrumReading& reading = *read;
    if (reading.stoppedOnBadLine && reading.values.size() < kMinimumValuesBeforeBadLine) {
        importers::ConvertedSpectrum refused;
        refused.reason = std::string(describe(SpectrumRefusal::badLineTooEarly));
        return refused;
    }
    importers::MeasuredSpectrum spectrum;
    spectrum.values.assign(reading.values.begin(), reading.values.end());
    spectrum.format = "one value per line";
    return importers::convertSpectrum(spectrum, points);
}

std::string numberText(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    std::vector<std::string_view> files;
    int points = kTraceCapacity;
    bool force = false;
    ArgumentCursor cursor(kName, arguments, ArgumentCursor::Operands::files);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (cursor.afterOptions()) {
            files.push_back(argument);
        } else if (argument == "--points") {
            points = pointsValue(cursor.valueOf(argument, "a number"));
        } else if (argument == "--force") {
            force = true;
        } else if (argument.starts_with("-") && argument.size() > 1) {
            unknownArgument(kName, argument);
        } else {
            files.push_back(argument);
        }
    }
    for (const std::string_view file : files) {
        if (file == "-") {
            refuse("'-' is not a file name here: IN and OUT are files (a file named - is ./-)");
        }
    }
    if (files.size() != 2) {
        refuse("needs an input and an output file (eprsim convert IN OUT)");
    }
    const std::filesystem::path input(files[0]);
    // The output is checked before the file is read, and written only once it is converted.
    PendingOutputs outputs(kName, force);
    outputs.input("IN", input);
    outputs.name("OUT", std::filesystem::path(files[1]));
    importers::ConvertOptions options;
    options.points = points;
    importers::ConvertedSpectrum converted = importers::convertSpectrumFile(input, options);
    if (converted.values.empty() && converted.reason == importers::kOneValuePerLine) {
        converted = convertSuiteFile(input, points);
    }
    if (converted.values.empty()) {
        refuse("cannot convert " + input.string() + ": " + converted.reason);
    }
    warnAboutFile(input, converted.warnings);
    out << "convert: read " << converted.sourcePoints << " values (" << converted.format
        << ") from " << input.string() << "\n";
    if (converted.axis) {
        out << "field axis: " << numberText(converted.axis->firstGauss) << " ... "
            << numberText(converted.axis->lastGauss) << " G, " << converted.axis->points
            << " points\n";
    } else {
        out << "field axis: none in the file\n";
    }
    if (converted.frequencyMHz) {
        out << "frequency: " << numberText(*converted.frequencyMHz) << " MHz\n";
    } else {
        out << "frequency: none in the file\n";
    }
    outputs.hold(files[1], std::move(converted.text),
                 "convert: stored " + std::to_string(converted.values.size()) + " points in " +
                     std::string(files[1]));
    outputs.commit(out);
    return 0;
}

void help(std::ostream& out) {
    out << "eprsim convert [--points N] [--force] [--] IN OUT\n"
           "  Writes a measured spectrum as the suite's spectrum text file, as the converter\n"
           "  converts a master file: the first value's offset removed, normalised to a\n"
           "  peak-to-peak of 1, resampled onto N points (1024 unless --points) and normalised\n"
           "  again. IN is any readable file: BES3T (.DSC with its .DTA, either named), ESP\n"
           "  (.par with its .spc), SpecMan (.d01 with its .exp), Magnettech (.spe, .xml),\n"
           "  JEOL (told by its header), Adani (.json, .dat), CIQTEK (.epr), a text table of\n"
           "  field and intensity (heading lines, decimal commas, tabs, blanks, semicolons or\n"
           "  commas; field in G, or in mT or T as its column heading says) or one value per\n"
           "  line. Prints the field axis (first and last field in gauss, points; a falling\n"
           "  axis turned round with the values) and the microwave frequency the file\n"
           "  carries. An existing OUT is never replaced without --force. After --, IN and OUT\n"
           "  may start with -.\n\n"
           "Options:\n";
    printOptions(out, kOptions);
}

}  // namespace

const Program& convertCommand() {
    static const Program program{
        kName, "a spectrometer file or text table as the suite's spectrum text file", run, help};
    return program;
}

}  // namespace epr::batch
