#pragma once

// Running a program's batch through its dialog procedure: NAME=VALUE types VALUE into the
// control whose field name is NAME, and the pictures show the program window.

#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "batch/batch.hpp"
#include "platform/batch_pictures.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"

namespace epr::batch {

inline constexpr OptionHelp kPictureOptions[] = {
    {"--plot FILE.png", "draw what the main window's plot shows into a PNG file"},
    {"--screenshot FILE.png", "draw the whole program window (dialog over the plot)"},
    {"--screen WxH", "screen size in pixels for the pictures (default 1280x1024)"},
};

// Takes --plot, --screenshot or --screen with its value; false when `argument` is none of them.
bool takePictureOption(ArgumentCursor& cursor, std::string_view argument,
                       platform::PictureRequest& request);

// The arguments of a program run through its dialog: assignments in their order (each checked
// on a scratch record, so a bad value is an error before anything runs), the spectrum options
// and the pictures.
struct DialogArguments {
    std::vector<Assignment> assignments;
    SpectrumOptions spectrum;
    platform::PictureRequest pictures;
};

template <class Record>
DialogArguments parseDialogArguments(std::string_view program,
                                     const std::vector<Parameter<Record>>& parameters,
                                     std::span<const std::string_view> arguments) {
    const auto scratch = std::make_unique<Record>();
    DialogArguments parsed;
    ArgumentCursor cursor(program, arguments);
    while (!cursor.done()) {
        const std::string_view argument = cursor.next();
        if (const auto assignment = splitAssignment(argument)) {
            assignParameter<Record>(parameters, *scratch, program, *assignment);
            parsed.assignments.push_back(*assignment);
        } else if (!takeSpectrumOption(cursor, argument, parsed.spectrum) &&
                   !takePictureOption(cursor, argument, parsed.pictures)) {
            unknownArgument(program, argument);
        }
    }
    return parsed;
}

// The end of a simulator's scenario, as a user finishes it: the --exp file into `experimental`
// (then a repaint), the compute command pressed, the --out file written from `simulated`.
void loadComputeAndStore(std::ostream& out, std::string_view program, platform::DialogHost& host,
                         platform::DialogProcedure& procedure, int computeCommand,
                         const SpectrumOptions& options, SpectrumTrace& experimental,
                         const SpectrumTrace& simulated, int& pointCount);

// Says where the pictures were drawn.
void reportPictures(std::ostream& out, std::string_view program,
                    const platform::PictureRequest& pictures);

// Types the value into the control whose field name is the assignment's name, as a user types
// it. A name that no control carries is an error.
void typeAssignment(platform::DialogHost& host, const platform::ProgramResources& resources,
                    std::string_view program, const Assignment& assignment);

// Starts the program with `procedure` and runs `scenario` on it: on the headless host, or,
// when pictures are asked for, on the program window offscreen, then writes them. A picture
// that cannot be drawn or written is an error.
void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario);

}  // namespace epr::batch
