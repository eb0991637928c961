#pragma once

// Pictures for the batch command: the plot of the main window and the whole program window,
// rendered offscreen (no display needed) after the batch has applied its assignments.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/dialog_procedure.hpp"
#include "platform/figure_file.hpp"
#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"

namespace epr::platform {

struct PictureRequest {
    std::optional<std::filesystem::path> plot;        // what the main window's plot shows
    std::optional<std::filesystem::path> screenshot;  // the dialog over the main window
    ScreenSize screen{1280, 1024};
    // The publication figure of the plot (--figure): drawn by the program's drawFigure on the
    // program window's host, after the scenario, and stored by the batch with its outputs.
    std::optional<std::filesystem::path> figure;
    FigureOptions figureOptions;

    bool any() const { return plot.has_value() || screenshot.has_value() || figure.has_value(); }
};

// What the batch does to the program once it runs: typing, pressing, loading, as a person
// would through `input`.
using Scenario = std::function<void(DialogHost& host, UserInput& input)>;

// Starts the program window offscreen with `procedure`, runs `scenario` on it and writes the
// requested PNG files, through the picture module loaded at run time (so that a run without
// pictures never loads Qt). Returns nothing on success, else a one-line reason. The scenario's
// exceptions pass through.
std::optional<std::string> renderPictures(const ProgramResources& resources,
                                          DialogProcedure& procedure, const Scenario& scenario,
                                          const PictureRequest& request);

// True when the picture module (built with the Qt windows) is found beside the executable
// and loads.
bool picturesAvailable();

}  // namespace epr::platform
