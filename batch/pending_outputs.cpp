#include "batch/pending_outputs.hpp"

#include <unistd.h>

#include "batch/batch.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::batch {

namespace fs = std::filesystem;

namespace {

fs::path identityOf(const fs::path& path) {
    // Made absolute first: a relative name whose folder part does not exist would otherwise
    // come back unchanged, and "X" and "./X" would look like two files.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    const fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute : canonical;
}

fs::path folderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

}  // namespace

PendingOutputs::PendingOutputs(std::string_view program, bool force)
    : program_(program), force_(force) {}

PendingOutputs::~PendingOutputs() {
    removeTemporaries();
}

void PendingOutputs::name(std::string_view option, const std::optional<std::string_view>& path) {
    if (path) {
        name(option, fs::path(*path));
    }
}

void PendingOutputs::name(std::string_view option, const fs::path& path) {
    const std::string shown = path.string();
    const fs::path identity = identityOf(path);
    for (const Output& other : outputs_) {
        if (other.identity == identity) {
            throw UsageError(program_ + ": " + other.option + " and " + std::string(option) +
                             " name the same file " + shown);
        }
    }
    std::error_code error;
    if (shown.empty() || !fs::is_directory(folderOf(path), error)) {
        throw UsageError("cannot store " + shown + ": the folder " + folderOf(path).string() +
                         " does not exist");
    }
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_directory(status)) {
        throw UsageError("cannot store " + shown + ": it is a folder");
    }
    if (!force_ && status.type() != fs::file_type::not_found) {
        throw UsageError("cannot store " + shown +
                         ": the file exists (give --force to replace it)");
    }
    outputs_.push_back({std::string(option), path, identity, std::nullopt, std::nullopt, {}});
}

void PendingOutputs::namePictures(const platform::PictureRequest& request) {
    if (request.plot && findNamed("--plot", *request.plot) == nullptr) {
        name("--plot", *request.plot);
    }
    if (request.screenshot && findNamed("--screenshot", *request.screenshot) == nullptr) {
        name("--screenshot", *request.screenshot);
    }
    if (request.figure && findNamed("--figure", *request.figure) == nullptr) {
        name("--figure", *request.figure);
    }
}

void PendingOutputs::holdFigure(const fs::path& path, std::string bytes) {
    hold(path, std::move(bytes), program_ + ": figure drawn in " + path.string());
}

PendingOutputs::Output* PendingOutputs::findNamed(std::string_view option, const fs::path& path) {
    Output* output = find(path);
    return output != nullptr && output->option == option ? output : nullptr;
}

PendingOutputs::Output* PendingOutputs::find(const fs::path& path) {
    for (Output& output : outputs_) {
        if (output.path == path) {
            return &output;
        }
    }
    return nullptr;
}

void PendingOutputs::hold(const fs::path& path, std::string text, std::string message) {
    Output* output = find(path);
    if (output == nullptr) {
        name("an output", path);
        output = &outputs_.back();
    }
    output->text = std::move(text);
    output->message = std::move(message);
}

std::string PendingOutputs::withTargetNames(std::string message) const {
    for (const Output& output : outputs_) {
        if (!output.temporary) {
            continue;
        }
        const std::string hidden = output.temporary->string();
        for (std::size_t at = message.find(hidden); at != std::string::npos;
             at = message.find(hidden)) {
            message.replace(at, hidden.size(), output.path.string());
        }
    }
    return message;
}

platform::PictureRequest PendingOutputs::holdPictures(const platform::PictureRequest& request) {
    platform::PictureRequest redirected = request;
    const auto redirect = [&](std::optional<fs::path>& picture, std::string_view option,
                              std::string_view what) {
        if (!picture) {
            return;
        }
        // A picture named by its own option before is held here; any other output of the same
        // file is refused by name(), so that two pictures never share one hidden file.
        Output* output = findNamed(option, *picture);
        if (output == nullptr) {
            name(option, *picture);
            output = &outputs_.back();
        }
        // The writer picks the format by the extension: the hidden file keeps it.
        output->temporary = writeTemporaryBeside(*picture, {}, picture->extension().string());
        if (!output->temporary) {
            throw UsageError("cannot store " + picture->string() + ": the file cannot be created");
        }
        output->message = program_ + ": " + std::string(what) + " drawn in " + picture->string();
        picture = *output->temporary;
    };
    redirect(redirected.plot, "--plot", "plot");
    redirect(redirected.screenshot, "--screenshot", "window");
    if (request.figure && findNamed("--figure", *request.figure) == nullptr) {
        name("--figure", *request.figure);
    }
    return redirected;
}

void PendingOutputs::commit(std::ostream& out) {
    for (Output& output : outputs_) {
        if (!output.text) {
            continue;
        }
        output.temporary = writeTemporaryBeside(output.path, *output.text);
        if (!output.temporary) {
            removeTemporaries();
            throw UsageError("cannot store " + output.path.string() +
                             ": writing the file failed; no output was stored");
        }
    }
    std::vector<std::string> placed;
    for (Output& output : outputs_) {
        if (!output.temporary) {
            continue;  // named, but the run had nothing to put there
        }
        const fs::path temporary = *output.temporary;
        output.temporary.reset();
        const StoreFailure failure = moveIntoPlace(temporary, output.path, force_);
        if (failure != StoreFailure::none) {
            removeTemporaries();
            std::string already;
            for (const auto& name : placed) {
                already += (already.empty() ? "" : ", ") + name;
            }
            throw UsageError(
                "cannot store " + output.path.string() + ": " +
                std::string(failure == StoreFailure::exists
                                ? "the file exists (give --force to replace it)"
                                : describe(failure)) +
                (placed.empty() ? "; no output was stored" : "; already stored: " + already));
        }
        placed.push_back(output.path.string());
    }
    for (const Output& output : outputs_) {
        if (!output.message.empty()) {
            out << output.message << "\n";
        }
    }
    outputs_.clear();
}

void PendingOutputs::removeTemporaries() {
    for (Output& output : outputs_) {
        if (output.temporary) {
            ::unlink(output.temporary->c_str());
            output.temporary.reset();
        }
    }
}

}  // namespace epr::batch
