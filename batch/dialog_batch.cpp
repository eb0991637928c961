#include "batch/dialog_batch.hpp"

#include <charconv>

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

}  // namespace

bool takePictureOption(ArgumentCursor& cursor, std::string_view argument,
                       platform::PictureRequest& request) {
    if (argument == "--plot" || argument == "--screenshot") {
        const std::string_view file = cursor.valueOf(argument);
        requirePng(argument, file);
        (argument == "--plot" ? request.plot : request.screenshot) = std::filesystem::path(file);
        return true;
    }
    if (argument == "--screen") {
        request.screen = parseScreen(cursor.valueOf(argument));
        return true;
    }
    return false;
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
        if (control.kind == platform::ControlKind::edit && control.id != platform::kStaticId &&
            host.isVisible(control.id)) {
            out << control.id << " \"" << control.label << "\" \"" << host.text(control.id)
                << "\"\n";
        }
    }
}

void runThroughDialog(const platform::ProgramResources& resources,
                      platform::DialogProcedure& procedure,
                      const platform::PictureRequest& pictures, const platform::Scenario& scenario,
                      std::ostream* fields) {
    const platform::Scenario run = [&](platform::DialogHost& host, platform::UserInput& input) {
        scenario(host, input);
        if (fields != nullptr) {
            printFields(*fields, host, resources);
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
    if (const auto failure = platform::renderPictures(resources, procedure, run, pictures)) {
        throw UsageError(*failure);
    }
}

void computeAndStore(std::ostream& out, std::string_view program, platform::DialogHost& host,
                     platform::DialogProcedure& procedure, int computeCommand,
                     const SpectrumOptions& options, const SpectrumTrace& simulated,
                     int pointCount) {
    procedure.command(host, computeCommand, platform::Notification::clicked);
    storeOutputOption(out, program, options, simulated, pointCount);
}

void reportPictures(std::ostream& out, std::string_view program,
                    const platform::PictureRequest& pictures) {
    if (pictures.plot) {
        out << program << ": plot drawn in " << pictures.plot->string() << "\n";
    }
    if (pictures.screenshot) {
        out << program << ": window drawn in " << pictures.screenshot->string() << "\n";
    }
}

}  // namespace epr::batch
