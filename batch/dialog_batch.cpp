#include "batch/dialog_batch.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "shell/reason_text.hpp"
#include "shell/spectrum_file.hpp"
#include "shell/spectrum_overflow.hpp"

#include "platform/headless_host.hpp"

namespace epr::batch {

namespace {

constexpr int kSmallestScreen = 320;
constexpr int kLargestScreen = 8192;

platform::ScreenSize parseScreen(std::string_view text) {
    const std::size_t x = text.find('x');
    int width = 0;
    int height = 0;
    const auto parse = [](std::string_view part, int& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && !part.empty();
    };
    if (x == std::string_view::npos || !parse(text.substr(0, x), width) ||
        !parse(text.substr(x + 1), height)) {
        throw UsageError("bad value for --screen: '" + std::string(text) +
                         "' (use WIDTHxHEIGHT, e.g. 1280x1024)");
    }
    requireRange("--screen width", width, kSmallestScreen, kLargestScreen);
    requireRange("--screen height", height, kSmallestScreen, kLargestScreen);
    return {width, height};
}

void requirePng(std::string_view option, std::string_view file) {
    if (file.size() < 4 ||
        (file.substr(file.size() - 4) != ".png" && file.substr(file.size() - 4) != ".PNG")) {
        throw UsageError(std::string(option) + " needs a file name ending in .png, not '" +
                         std::string(file) + "'");
    }
}

using platform::kLargestFigureDpi;
using platform::kLargestFigureMm;
using platform::kLargestPngSide;
using platform::kSmallestFigureDpi;
using platform::kSmallestFigureMm;

void parseFigureSize(std::string_view text, platform::FigureOptions& options) {
    const std::size_t x = text.find('x');
    const auto parse = [](std::string_view part, double& value) {
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        return error == std::errc() && end == part.data() + part.size() && !part.empty() &&
               std::isfinite(value);
    };
    double width = 0.0;
    double height = 0.0;
    if (x == std::string_view::npos || !parse(text.substr(0, x), width) ||
        !parse(text.substr(x + 1), height)) {
        throw UsageError("bad value for --figure-size: '" + std::string(text) +
                         "' (use WIDTHxHEIGHT in millimetres, e.g. 160x100)");
    }
    requireRange("--figure-size width", width, kSmallestFigureMm, kLargestFigureMm);
    requireRange("--figure-size height", height, kSmallestFigureMm, kLargestFigureMm);
    options.widthMm = width;
    options.heightMm = height;
}

// Takes the figure's options; false when `argument` is none of them.
bool takeFigureOption(ArgumentCursor& cursor, std::string_view argument,
                      platform::PictureRequest& request) {
    platform::FigureOptions& options = request.figureOptions;
    if (argument == "--figure") {
        const std::string_view file = cursor.valueOf(argument);
        const auto format = platform::figureFormatOf(std::filesystem::path(file));
        if (!format) {
            throw UsageError("--figure needs a file name ending in .svg, .pdf or .png, not '" +
                             std::string(file) + "'");
        }
        if (request.figure) {
            throw UsageError(std::string(cursor.program()) + ": --figure is given twice ('" +
                             request.figure->string() + "' and '" + std::string(file) + "')");
        }
        request.figure = std::filesystem::path(file);
        options.format = *format;
        return true;
    }
    if (argument == "--figure-unit") {
        const std::string_view unit = cursor.valueOf(argument, "a unit");
        if (unit != "G" && unit != "mT") {
            throw UsageError("bad value for --figure-unit: '" + std::string(unit) +
                             "' (use G or mT)");
        }
        options.unit = unit == "G" ? platform::FigureUnit::gauss : platform::FigureUnit::millitesla;
        return true;
    }
    if (argument == "--figure-g-scale") {
        options.gScale = true;
        return true;
    }
    if (argument == "--figure-size") {
        parseFigureSize(cursor.valueOf(argument, "a size"), options);
        return true;
    }
    if (argument == "--figure-dpi") {
        const std::string_view text = cursor.valueOf(argument, "a number");
        int dpi = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), dpi);
        if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
            throw UsageError("bad value for --figure-dpi: '" + std::string(text) +
                             "' (a whole number of dots per inch, e.g. 300)");
        }
        requireRange("--figure-dpi", dpi, kSmallestFigureDpi, kLargestFigureDpi);
        options.dpi = dpi;
        return true;
    }
    return false;
}

// A PNG figure larger than the picture module draws is refused before the run.
void checkFigure(const platform::PictureRequest& pictures) {
    const platform::FigureOptions& options = pictures.figureOptions;
    if (!pictures.figure || options.format != platform::FigureFormat::png) {
        return;
    }
    const double side = platform::pngSide(options);
    if (side > kLargestPngSide) {
        throw UsageError(
            "--figure " + pictures.figure->string() + " at " + std::to_string(options.dpi) +
            " dpi would be " + std::to_string(static_cast<long>(std::lround(side))) +
            " pixels wide; at most 20000 (give a smaller --figure-dpi or --figure-size)");
    }
}

// The figure of what the program shows now, held for the end of the run.
void holdFigure(platform::DialogHost& host, platform::DialogProcedure& procedure,
                const platform::PictureRequest& pictures, PendingOutputs& outputs) {
    bool drawn = false;
    auto bytes = host.renderFigure(pictures.figureOptions, [&](platform::Canvas& canvas) {
        drawn = procedure.drawFigure(canvas, pictures.figureOptions);
    });
    if (!drawn) {
        throw UsageError("--figure: this program draws no figure");
    }
    if (!bytes) {
        throw UsageError("cannot draw the figure " + pictures.figure->string());
    }
    outputs.holdFigure(*pictures.figure, std::move(*bytes));
}

}  // namespace

bool takePictureOption(ArgumentCursor& cursor, std::string_view argument,
                       platform::PictureRequest& request) {
    if (argument == "--plot" || argument == "--screenshot") {
        const std::string_view file = cursor.valueOf(argument);
        requirePng(argument, file);
        auto& picture = argument == "--plot" ? request.plot : request.screenshot;
        if (picture) {
            throw UsageError(std::string(cursor.program()) + ": " + std::string(argument) +
                             " is given twice ('" + picture->string() + "' and '" +
                             std::string(file) + "')");
        }
        picture = std::filesystem::path(file);
        return true;
    }
    if (argument == "--screen") {
        request.screen = parseScreen(cursor.valueOf(argument, "a size"));
        return true;
    }
    return takeFigureOption(cursor, argument, request);
}

bool takeFieldsOption(std::string_view argument, bool& listFields) {
    if (argument != "--fields") {
        return false;
    }
    listFields = true;
    return true;
}

void printFields(std::ostream& out, const platform::DialogHost& host,
                 const platform::ProgramResources& resources) {
    for (const auto& control : resources.dialog.controls) {
        if (control.id == platform::kStaticId || !host.isVisible(control.id)) {
            continue;
        }
        if (control.kind == platform::ControlKind::edit) {
            out << control.id << " \"" << control.label << "\" \"" << host.text(control.id)
                << "\"\n";
        } else if (control.kind == platform::ControlKind::comboBox) {
            // A combo box shows its chosen item.
            const auto items = host.choiceItems(control.id);
            const auto chosen = static_cast<std::size_t>(host.choiceIndex(control.id));
            out << control.id << " \"" << control.label << "\" \""
                << (chosen < items.size() ? items[chosen] : std::string()) << "\"\n";
        }
    }
}

void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario,
                      std::ostream* fields, PendingOutputs& outputs) {
    checkFigure(pictures);
    const platform::Scenario run = [&](platform::DialogHost& host, platform::UserInput& input) {
        scenario(host, input);
        if (fields != nullptr) {
            printFields(*fields, host, resources);
        }
        if (pictures.figure) {
            holdFigure(host, procedure, pictures, outputs);
        }
    };
    if (!pictures.any()) {
        platform::HeadlessOptions options;
        options.screen = pictures.screen;
        platform::HeadlessHost host(resources, options);
        host.start(procedure);
        run(host, host);
        return;
    }
    const platform::PictureRequest hidden = outputs.holdPictures(pictures);
    if (const auto failure = platform::renderPictures(resources, procedure, run, hidden)) {
        throw UsageError(outputs.withTargetNames(*failure));
    }
}

void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario,
                      std::ostream* fields) {
    PendingOutputs outputs("eprsim", false);
    runThroughDialog(resources, procedure, pictures, scenario, fields, outputs);
    std::ostringstream messages;  // reportPictures says where they went
    outputs.commit(messages);
}

void computeAndStore(std::string_view program, platform::DialogHost& host,
                     platform::DialogProcedure& procedure, int computeCommand,
                     const SpectrumOptions& options, const SpectrumTrace& simulated,
                     const SweepSettings& sweep, PendingOutputs& outputs,
                     const std::function<std::string()>& flatReason, TerminalProgress& progress,
                     const std::function<AxisTable()>& axisTable, const ColumnsSink& columns) {
    procedure.command(host, computeCommand, platform::Notification::clicked);
    progress.finish();
    if (simulated.amplitude == 0.0f) {
        warnFlatSpectrum(program, flatReason ? flatReason() : std::string());
    }
    const int pointCount = sweep.pointCount;
    if (options.output) {
        holdSpectrum(outputs, program, *options.output, simulated, pointCount);
    }
    if (options.outputXy) {
        holdFieldAxis(outputs, program, *options.outputXy, axisTable());
    }
    if (columns) {
        columns(axisTable());
    }
}

void reportPictures(std::ostream& out, std::string_view program,
                    const platform::PictureRequest& pictures) {
    if (pictures.plot) {
        out << program << ": plot drawn in " << pictures.plot->string() << "\n";
    }
    if (pictures.screenshot) {
        out << program << ": window drawn in " << pictures.screenshot->string() << "\n";
    }
    if (pictures.figure) {
        out << program << ": figure drawn in " << pictures.figure->string() << "\n";
    }
}

void holdSpectrum(PendingOutputs& outputs, std::string_view program,
                  const std::filesystem::path& path, const SpectrumTrace& trace, int pointCount,
                  std::string_view what) {
    // The file keeps the layout every reader relies on; the values it cannot hold are told.
    const std::string notice = asteriskNotice(trace.first(pointCount));
    if (!notice.empty()) {
        warn(program, path.string() + ": " + notice + " (--out-xy stores them in full)");
    }
    outputs.hold(path, spectrumFileText(trace.first(pointCount)),
                 std::string(program) + ": stored " + std::to_string(pointCount) + " points" +
                     (what.empty() ? std::string() : " of the " + std::string(what)) + " in " +
                     path.string());
}

void holdFieldAxis(PendingOutputs& outputs, std::string_view program,
                   const std::filesystem::path& path, const AxisTable& table) {
    AxisTableText text = axisTableText(table);
    if (text.refusal != AxisTableRefusal::none) {
        throw UsageError("cannot store " + path.string() + ": " +
                         std::string(describe(text.refusal)));
    }
    outputs.hold(path, std::move(text.text),
                 std::string(program) + ": stored " + std::to_string(text.rows) + " points" +
                     (table.axis.unit == AxisUnit::point ? " with their point numbers"
                                                         : " with their fields") +
                     " in " + path.string());
}

void warn(std::string_view program, std::string_view text) {
    std::cerr << "eprsim: " << program << ": warning: " << text << "\n";
}

void warnFlatSpectrum(std::string_view program, std::string_view reason) {
    warn(program, flatSpectrumText(reason));
}

}  // namespace epr::batch
