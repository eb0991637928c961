#include "editor/hobbelin_batch.hpp"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/dialog_batch.hpp"
#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_parameters.hpp"
#include "editor/hobbelin_resources.hpp"
#include "editor/spin_counting.hpp"
#include "platform/file_dialog.hpp"

namespace epr::editor {

namespace {

namespace fs = std::filesystem;
using Record = EditorState;

constexpr std::string_view kName = "hobbelin";
// Every up-down of the dialog tops out here.
constexpr int kHighestPosition = kRightHigh;
static_assert(kLeftHigh == kHighestPosition && kCursorHigh == kHighestPosition);
// Printed read-outs carry more digits than the dialog's short boxes.
constexpr int kPrintedDigits = 7;

constexpr batch::OptionHelp kOptions[] = {
    {"--master FILE", "read spectrum A, the sample (Get A spectrum)"},
    {"--slave FILE", "read spectrum B, the baseline (Get B spectrum)"},
    {"", "either: one value per line, BES3T, ESP or a field/intensity table; the file's"},
    {"", "axis and frequency set A's or B's sweep, unless named on the command line"},
    {"--exchange", "exchange A and B with their scales and sweeps"},
    {"--adjust", "resample B onto A's field axis (Adjust B to A-settings)"},
    {"--subtract", "form the difference A + k B"},
    {"--save-difference FILE", "store the difference (Store A-B difference)"},
    {"--out-xy FILE", "store A, B, the difference and the integral shown, in columns beside"},
    {"", "the MASTER sweep's field (gauss)"},
    {"--integrate", "double integral between the limits; prints doubleIntegral=VALUE"},
    {"--g-at I", "g value at master point I (1 ... 1024), after --master; prints g=VALUE"},
    {"--force", "replace an existing --save-difference or --out-xy file"},
};

// One step of the run, in the order given: a value given to its box or up-down, or a button.
struct Step {
    enum class Kind {
        assign,
        master,
        slave,
        exchange,
        adjust,
        subtract,
        store,
        storeColumns,
        integrate,
        gAt
    };
    Kind kind = Kind::assign;
    batch::CheckedAssignment assignment;  // assign
    std::string_view value;               // the file of master, slave, store and storeColumns
    int point = 0;                        // gAt
};

struct Arguments {
    std::vector<Step> steps;
    bool force = false;
    platform::PictureRequest pictures;
    bool listFields = false;
};

int pointIndex(std::string_view name, std::string_view text) {
    const int index = batch::intValue(name, text);
    batch::requireRange(name, index, 1, kEditorPoints);
    return index;
}

Arguments parseArguments(std::span<const std::string_view> arguments) {
    using Kind = Step::Kind;
    Arguments parsed;
    batch::ArgumentCursor cursor(kName, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = batch::splitAssignment(argument)) {
            parsed.steps.push_back({Kind::assign, batch::checkAssignment<Record>(
                                                      kName, hobbelinParameters(), *assignment)});
        } else if (argument == "--master") {
            parsed.steps.push_back({Kind::master, {}, cursor.valueOf(argument)});
        } else if (argument == "--slave") {
            parsed.steps.push_back({Kind::slave, {}, cursor.valueOf(argument)});
        } else if (argument == "--exchange") {
            parsed.steps.push_back({Kind::exchange});
        } else if (argument == "--adjust") {
            parsed.steps.push_back({Kind::adjust});
        } else if (argument == "--subtract") {
            parsed.steps.push_back({Kind::subtract});
        } else if (argument == "--save-difference") {
            parsed.steps.push_back({Kind::store, {}, cursor.valueOf(argument)});
        } else if (argument == "--out-xy") {
            parsed.steps.push_back({Kind::storeColumns, {}, cursor.valueOf(argument)});
        } else if (argument == "--integrate") {
            parsed.steps.push_back({Kind::integrate});
        } else if (argument == "--g-at") {
            parsed.steps.push_back(
                {Kind::gAt,
                 {},
                 {},
                 pointIndex(argument, cursor.valueOf(argument, "a point number"))});
        } else if (argument == "--force") {
            parsed.force = true;
        } else if (!batch::takePictureOption(cursor, argument, parsed.pictures) &&
                   !batch::takeFieldsOption(argument, parsed.listFields)) {
            batch::unknownArgument(kName, argument);
        }
    }
    return parsed;
}

// Every output named before anything runs: a name another output has (the same store given
// twice for one file too), an output that is one of the spectra read, a missing folder or an
// existing file without --force is an error then. A store may be given again later in the steps
// for another file: each is a press of its button at its point.
void nameOutputs(std::span<const Step> steps, batch::PendingOutputs& outputs) {
    for (const Step& step : steps) {
        const bool columns = step.kind == Step::Kind::storeColumns;
        if (step.kind != Step::Kind::store && !columns) {
            continue;
        }
        outputs.name(columns ? "--out-xy" : "--save-difference", fs::path(step.value));
    }
}

// Drives the running dialog through the steps, as a person presses its buttons.
class Driver {
  public:
    Driver(platform::DialogHost& host, platform::UserInput& input, HobbelinDialog& dialog,
           batch::PendingOutputs& outputs, std::ostream& out)
        : host_(host), input_(input), dialog_(dialog), outputs_(outputs), out_(out) {}

    void run(const Step& step) {
        using Kind = Step::Kind;
        switch (step.kind) {
            case Kind::assign:
                give(step.assignment);
                given_.push_back(step.assignment);
                return;
            case Kind::master:
                chooseAndPress(kGetMasterButton, step.value);
                check("cannot read master " + std::string(step.value));
                batch::warnAboutFile(std::filesystem::path(step.value), dialog_.lastReadWarnings());
                giveAgain("master");
                return;
            case Kind::slave:
                chooseAndPress(kGetSlaveButton, step.value);
                check("cannot read slave " + std::string(step.value));
                batch::warnAboutFile(std::filesystem::path(step.value), dialog_.lastReadWarnings());
                giveAgain("slave");
                return;
            case Kind::exchange:
                press(kExchangeButton, "--exchange");
                return;
            case Kind::adjust:
                press(kAdjustButton, "--adjust");
                return;
            case Kind::subtract:
                press(kSubtractButton, "--subtract");
                return;
            case Kind::store:
                store(step.value);
                return;
            case Kind::storeColumns:
                // The columns "Store with field axis..." writes, held like the difference.
                batch::holdFieldAxis(outputs_, kName, fs::path(step.value), dialog_.axisTable());
                return;
            case Kind::integrate:
                press(kIntegrateButton, "--integrate");
                out_ << "doubleIntegral=" << record().doubleIntegral << "\n";
                return;
            case Kind::gAt:
                readGValue(step.point);
                return;
        }
    }

  private:
    Record& record() { return dialog_.parameters(); }

    void check(const std::string& step) {
        if (dialog_.lastRefusal() == EditorRefusal::notReadable) {
            throw batch::UsageError(std::string(kName) + ": " + step + ": " +
                                    dialog_.lastReadReason());
        }
        if (dialog_.lastRefusal() != EditorRefusal::none) {
            throw batch::UsageError(std::string(kName) + ": " + step + ": " +
                                    describe(dialog_.lastRefusal()));
        }
    }

    // A measured file has written its sweep into the MASTER or SLAVE boxes: the values of
    // those boxes given on the command line before it are typed again, so that they win.
    void giveAgain(std::string_view prefix) {
        for (const std::string_view field : {"Frequency", "FieldMin", "FieldMax"}) {
            const std::string name = std::string(prefix) + std::string(field);
            const auto last = std::find_if(given_.rbegin(), given_.rend(),
                                           [&](const auto& a) { return a.name == name; });
            if (last != given_.rend()) {
                give(*last);
            }
        }
    }
    void press(int button, std::string_view step) {
        input_.click(button);
        check(std::string(step));
    }
    void chooseAndPress(int button, std::string_view path) {
        input_.queueFileAnswer(std::string(path));
        input_.click(button);
    }

    // Moves an up-down to the position that stands for `point`, so that its box reports it.
    // When it stands there already it is stepped off and back, as a person would.
    void stepTo(int upDown, int point) {
        const int delta = point - kMiddlePoint - host_.upDownPosition(upDown);
        if (delta != 0) {
            input_.stepUpDown(upDown, delta);
            return;
        }
        const int away = host_.upDownPosition(upDown) < kHighestPosition ? 1 : -1;
        input_.stepUpDown(upDown, away);
        input_.stepUpDown(upDown, -away);
    }

    // The limits take effect only from the first "Get A spectrum" on: before it a value other
    // than the one held is refused, as the dialog would ignore it. After it the up-down is
    // always moved, so that its marker is drawn also for the value held.
    void give(const batch::CheckedAssignment& assignment) {
        const auto& parameter = requireParameter<Record>(hobbelinParameters(), assignment.name);
        if (parameter.kind != ParameterKind::position) {
            input_.enter(parameter.controlId, assignment.text);
            return;
        }
        if (!record().masterRequested) {
            if (parameter.get(record()) == assignment.value) {
                return;
            }
            throw batch::UsageError(std::string(kName) + ": " + std::string(assignment.name) +
                                    ": the limits take effect only after --master");
        }
        stepTo(parameter.controlId, static_cast<int>(assignment.value));
    }

    // What the "Store A-B difference" button writes, taken from the record and held until the
    // whole run has succeeded (the button writes at once, never replaces a file and adds its
    // extension to a name without one). Refused as the button refuses it, without a difference.
    void store(std::string_view path) {
        if (!(record().differenceRange > 0.0f)) {
            throw batch::UsageError(std::string(kName) + ": cannot store " + std::string(path) +
                                    ": " + describe(EditorRefusal::noDifference));
        }
        batch::holdSpectrum(outputs_, kName, fs::path(path), record().differenceTrace,
                            record().pointCount);
    }

    void readGValue(int point) {
        if (!record().masterRequested) {
            throw batch::UsageError(std::string(kName) +
                                    ": --g-at: the g cursor takes effect only after --master");
        }
        stepTo(kCursorUpDown, point);
        // The value the dialog has just shown in its g-value box, with more digits.
        const auto g = gValueAt(record(), record().gCursor);
        if (!g) {
            throw batch::UsageError(
                std::string(kName) +
                ": --g-at: no g value: masterFrequency must be above 0, masterFieldMax above "
                "masterFieldMin, and the field at the point above 0");
        }
        out_ << "g=" << *g << "\n";
    }

    platform::DialogHost& host_;
    platform::UserInput& input_;
    HobbelinDialog& dialog_;
    batch::PendingOutputs& outputs_;
    std::ostream& out_;
    std::vector<batch::CheckedAssignment> given_;  // the values given so far, in order
};

// The batch is the dialog driven without a window: each NAME=VALUE is typed into its box (or
// its up-down stepped), each action presses its button, and the files answer the open and save
// dialogs, all in the order given.
int run(std::span<const std::string_view> arguments, std::ostream& out) {
    const Arguments parsed = parseArguments(arguments);
    batch::PendingOutputs outputs(kName, parsed.force);
    for (const Step& step : parsed.steps) {
        if (step.kind == Step::Kind::master || step.kind == Step::Kind::slave) {
            outputs.input(step.kind == Step::Kind::master ? "--master" : "--slave",
                          fs::path(step.value));
        }
    }
    nameOutputs(parsed.steps, outputs);
    HobbelinDialog dialog;
    out << std::setprecision(kPrintedDigits);
    batch::runThroughDialog(
        hobbelinResources(), dialog, parsed.pictures,
        [&](platform::DialogHost& host, platform::UserInput& input) {
            Driver driver(host, input, dialog, outputs, out);
            for (const Step& step : parsed.steps) {
                driver.run(step);
            }
        },
        parsed.listFields ? &out : nullptr, outputs);
    outputs.commit(out);
    return 0;
}

void help(std::ostream& out) {
    out << "eprsim hobbelin [NAME=VALUE | ACTION ...] [--force] [--plot FILE.png]\n"
           "                [--screenshot FILE.png] [--screen WxH] [--fields]\n"
           "  Subtracts a baseline spectrum B from a sample spectrum A, computes the double\n"
           "  integral between two limits and reads out g values. Arguments run in the order\n"
           "  given, as the buttons would be pressed.\n\n"
           "Parameters (default, unit):\n";
    batch::printParameterHelp<Record>(out, hobbelinParameters());
    out << "\nActions:\n";
    batch::printOptions(out, kOptions);
    batch::printOptions(out, batch::kPictureOptions);
}

}  // namespace

const batch::Program& hobbelinBatch() {
    static const batch::Program program{
        kName, "difference of two spectra, double integral and g read-out", run, help};
    return program;
}

}  // namespace epr::editor
