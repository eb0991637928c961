#include "converter/fallowmere_batch.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_parameters.hpp"
#include "converter/fallowmere_resources.hpp"
#include "converter/master_file.hpp"
#include "platform/file_dialog.hpp"

namespace epr::converter {

namespace {

namespace fs = std::filesystem;
using Record = ConverterState;

constexpr std::string_view kName = "fallowmere";

[[noreturn]] void refuse(const std::string& message) {
    throw batch::UsageError(std::string(kName) + ": " + message);
}

constexpr batch::OptionHelp kOptions[] = {
    {"--master FILE", "open the master file (Open master file): a text file read in the chosen"},
    {"", "mode, or a spectrometer's file (BES3T, ESP, SpecMan, Magnettech, JEOL, Adani,"},
    {"", "CIQTEK) read whole"},
    {"--convert", "read its values and convert them to 1024 points; prints points=N"},
    {"--second-derivative", "smoothed 2nd derivative of the converted trace"},
    {"--integral", "1st integral between the limits, straight baseline removed"},
    {"--straighten", "straighten the converted trace through the limits"},
    {"--save-converted FILE", "store the converted trace"},
    {"--save-second-derivative FILE", "store the 2nd derivative"},
    {"--save-integral FILE", "store the 1st integral"},
    {"--out-xy FILE", "store the traces shown in columns beside the field (gauss) where the"},
    {"", "master file carried a field axis, else beside the point number"},
    {"--force", "replace existing files of the --save and --out-xy options"},
};

// One step of the run, in the order given: a parameter typed in, a button pressed, or a
// button whose file dialog is answered with a name.
struct Press {
    std::string_view option;
    int command = 0;
};
struct FileStep {
    std::string_view option;
    int command = 0;
    std::string_view path;
};
using Step = std::variant<batch::CheckedAssignment, Press, FileStep>;

struct Arguments {
    std::vector<Step> steps;
    bool force = false;
    platform::PictureRequest pictures;
    bool listFields = false;
};

constexpr Press kPresses[] = {
    {"--convert", kConvertCommand},
    {"--second-derivative", kSecondDerivativeCommand},
    {"--integral", kIntegralCommand},
    {"--straighten", kStraightenCommand},
};
constexpr Press kFileOptions[] = {
    {"--master", kOpenMasterCommand},
    {"--save-converted", kSaveConvertedCommand},
    {"--save-second-derivative", kSaveSecondDerivativeCommand},
    {"--save-integral", kSaveIntegralCommand},
    {"--out-xy", kStoreFieldAxisCommand},
};

Arguments parseArguments(std::span<const std::string_view> arguments) {
    Arguments parsed;
    const ParameterTable<Record>& table = fallowmereParameters();
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            parsed.steps.emplace_back(batch::checkAssignment<Record>(kName, table, *assignment));
            continue;
        }
        if (argument == "--force") {
            parsed.force = true;
            continue;
        }
        bool taken = false;
        for (const Press& press : kPresses) {
            if (argument == press.option) {
                parsed.steps.emplace_back(press);
                taken = true;
            }
        }
        // A store may be given again later in the steps, for another file: each is a press of
        // its button at its point (two stores on one file are refused when they are named).
        for (const Press& file : kFileOptions) {
            if (argument == file.option) {
                parsed.steps.emplace_back(
                    FileStep{file.option, file.command, cursor.valueOf(argument)});
                taken = true;
            }
        }
        if (!taken && !batch::takePictureOption(cursor, argument, parsed.pictures) &&
            !batch::takeFieldsOption(argument, parsed.listFields)) {
            batch::unknownArgument(kName, argument);
        }
    }
    return parsed;
}

// The program driven as a person drives its window.
class Run {
  public:
    Run(std::ostream& out, FallowmereDialog& dialog, batch::PendingOutputs& outputs)
        : out_(out), dialog_(dialog), record_(dialog.parameters()), outputs_(outputs) {}

    void step(platform::DialogHost& host, platform::UserInput& input, const Step& step) {
        if (const auto* assignment = std::get_if<batch::CheckedAssignment>(&step)) {
            give(host, input, *assignment);
        } else if (const auto* press = std::get_if<Press>(&step)) {
            pressButton(input, *press);
        } else {
            const auto& file = std::get<FileStep>(step);
            if (file.command == kOpenMasterCommand) {
                open(input, file.path);
            } else {
                store(file);
            }
        }
    }

  private:
    void give(platform::DialogHost& host, platform::UserInput& input,
              const batch::CheckedAssignment& assignment) {
        const bool left = assignment.name == "leftLimit";
        if (!left && assignment.name != "rightLimit") {
            batch::giveAssignment<Record>(host, input, fallowmereResources(),
                                          fallowmereParameters(), record_, assignment);
            return;
        }
        // The limit boxes show the point index minus 512 and act only once a spectrum is
        // converted: before, a limit other than the one the program has would be ignored.
        const int index = static_cast<int>(assignment.value);
        if (!record_.conversionDone && index != (left ? record_.leftLimit : record_.rightLimit)) {
            refuse(std::string(assignment.name) +
                   " acts only after --convert (the limit boxes are read once a spectrum is "
                   "converted)");
        }
        input.enter(left ? kLeftLimitEdit : kRightLimitEdit,
                    std::to_string(index - kLimitBoxOffset));
    }

    void pressButton(platform::UserInput& input, const Press& press) {
        if (press.command == kConvertCommand && !record_.masterOpen) {
            refuse("--convert needs a master file opened before it (--master FILE)");
        }
        input.click(press.command);
        const ConverterRefusal refusal = dialog_.lastRefusal();
        if (press.command != kConvertCommand) {
            if (refusal != ConverterRefusal::none) {
                refuse(describe(refusal));
            }
            return;
        }
        if (refusal == ConverterRefusal::badLineTooEarly) {
            refuse(std::string(master_) + ": " + describe(refusal) + " (" +
                   std::to_string(record_.rawCount) +
                   " values read; check skipLines and twoColumn)");
        }
        if (refusal == ConverterRefusal::rangeTooLarge) {
            refuse(std::string(master_) + ": " + describe(refusal));
        }
        if (refusal == ConverterRefusal::nothingToRead) {
            refuse(describe(refusal));
        }
        out_ << "points=" << record_.rawCount << "\n";
        if (refusal == ConverterRefusal::countOutOfRange) {
            refuse(std::string(master_) + " gives " + std::to_string(record_.rawCount) +
                   " values; " + describe(refusal));
        }
    }

    void open(platform::UserInput& input, std::string_view path) {
        if (path.size() > platform::kFileNameCapacity) {
            refuse("cannot open master file " + std::string(path) + ": the name is too long");
        }
        master_ = path;
        input.queueFileAnswer(std::string(path));
        input.click(kOpenMasterCommand);
        if (!hasOpenMaster(record_)) {
            // The window has only the tone; the batch names the reason, read once more.
            const auto scratch = std::make_unique<ConverterState>();
            std::string reason;
            readMasterHead(*scratch, path, &reason);
            refuse("cannot open master file " + std::string(path) +
                   (reason.empty() ? std::string() : ": " + reason));
        }
        reportMeasuredFile();
    }

    // A spectrometer's file opened as the master file: what it carries beyond its values.
    void reportMeasuredFile() {
        if (!record_.openMeasured) {
            return;
        }
        out_ << kName << ": " << record_.measuredFormat << " file of "
             << record_.openMeasured->size() << " points";
        if (const auto& axis = record_.measuredSweep.axis) {
            out_ << ", field " << axis->firstGauss << " ... " << axis->lastGauss << " G";
        }
        if (const auto& frequency = record_.measuredSweep.frequencyMHz) {
            out_ << ", frequency " << *frequency << " MHz";
        }
        out_ << " (skipLines and twoColumn do not apply)\n";
        batch::warnAboutFile(fs::path(master_), record_.measuredWarnings);
    }

    // A store takes the text its button writes from the dialog's record at this step, under
    // the name as given, and holds it until the whole run has succeeded (the button writes at
    // once, never replaces a file and adds its extension to a name without one).
    // --out-xy takes the columns "Store with field axis..." writes, in the same way.
    void store(const FileStep& file) {
        if (file.command == kStoreFieldAxisCommand) {
            batch::holdFieldAxis(outputs_, kName, fs::path(file.path), dialog_.axisTable());
            return;
        }
        batch::holdSpectrum(outputs_, kName, fs::path(file.path), trace(file.command),
                            kConvertedPoints);
    }

    const SpectrumTrace& trace(int command) const {
        if (command == kSaveSecondDerivativeCommand) {
            return record_.secondDerivativeTrace;
        }
        return command == kSaveIntegralCommand ? record_.integralTrace : record_.convertedTrace;
    }

    std::ostream& out_;
    FallowmereDialog& dialog_;
    Record& record_;
    batch::PendingOutputs& outputs_;
    std::string_view master_;
};

int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const Arguments parsed = parseArguments(arguments);
    batch::PendingOutputs outputs(kName, parsed.force);
    for (const Step& step : parsed.steps) {
        const auto* file = std::get_if<FileStep>(&step);
        if (file != nullptr && file->command == kOpenMasterCommand) {
            outputs.input(file->option, fs::path(file->path));
        }
    }
    for (const Step& step : parsed.steps) {
        const auto* file = std::get_if<FileStep>(&step);
        if (file != nullptr && file->command != kOpenMasterCommand) {
            outputs.name(file->option, fs::path(file->path));
        }
    }
    FallowmereDialog dialog;
    Run steps(out, dialog, outputs);
    batch::runThroughDialog(
        fallowmereResources(), dialog, parsed.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            for (const Step& step : parsed.steps) {
                steps.step(host, input, step);
            }
        },
        parsed.listFields ? &out : nullptr, outputs);
    outputs.commit(out);
    return 0;
}

void help(std::ostream& out) {
    out << "eprsim fallowmere [NAME=VALUE | ACTION ...] [--force] [--plot FILE.png]\n"
           "                  [--screenshot FILE.png] [--screen WxH] [--fields]\n"
           "  Converts a measured spectrum of 20 to 9999 values, behind heading lines and in one\n"
           "  or two columns, to 1024 points; 2nd derivative, 1st integral and straightening.\n"
           "  Arguments run in the order given, as the buttons would be pressed.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, fallowmereParameters());
    out << "\nActions:\n";
    batch::printOptions(out, kOptions);
    out << "\nOptions:\n";
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& fallowmereBatch() {
    static const batch::Program program{
        kName, "converts a measured spectrum to 1024 points; 2nd derivative, 1st integral", run,
        help};
    return program;
}

}  // namespace epr::converter
