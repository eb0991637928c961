#include "batch/pending_outputs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "batch/batch.hpp"
#include "importers/format_table.hpp"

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

// A picture writer picks its format by the extension: the hidden file keeps a short one.
std::string suffixOf(const fs::path& path) {
    constexpr std::size_t kLongestKept = 8;
    const std::string extension = path.extension().string();
    return extension.size() <= kLongestKept ? extension : std::string();
}

[[noreturn]] void refuseStore(const fs::path& path, const std::string& reason) {
    throw UsageError("cannot store " + path.string() + ": " + reason);
}

std::string systemReason(int error) {
    return std::strerror(error);
}

// What an error creating a file beside `path` says: a folder that cannot be written is named.
std::string creationReason(const fs::path& path, int error) {
    if (error == EACCES || error == EPERM || error == EROFS) {
        return "the folder " + folderOf(path).string() + " cannot be written (" +
               systemReason(error) + ")";
    }
    return systemReason(error);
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
    if (shown.empty()) {
        throw UsageError(program_ + ": " + std::string(option) +
                         " needs a file name, not an empty one");
    }
    const fs::path identity = identityOf(path);
    for (const Output& other : outputs_) {
        if (other.identity == identity) {
            throw UsageError(program_ + ": " + other.option + " and " + std::string(option) +
                             " name the same file " + shown);
        }
    }
    std::error_code error;
    if (!fs::is_directory(folderOf(path), error)) {
        refuseStore(path, "the folder " + folderOf(path).string() + " does not exist");
    }
    Output output;
    output.option = option;
    output.path = path;
    output.identity = identity;
    check(output);
    outputs_.push_back(std::move(output));
}

void PendingOutputs::check(Output& output) const {
    const fs::path& path = output.path;
    if (path.filename().string().size() > longestName(folderOf(path))) {
        refuseStore(path, systemReason(ENAMETOOLONG));
    }
    int lookError = 0;
    const TargetKind kind = targetKind(path, &lookError);
    if (lookError != 0) {
        refuseStore(path, systemReason(lookError));
    }
    if (kind == TargetKind::folder) {
        refuseStore(path, "it is a folder");
    }
    if (kind != TargetKind::missing && kind != TargetKind::regular) {
        refuseStore(path, "it is " + std::string(describe(kind)) +
                              (kind == TargetKind::symbolicLink ? "; give the file itself"
                                                                : "; only a file is replaced"));
    }
    if (kind == TargetKind::regular) {
        const auto existing = identityOfName(path);
        if (existing) {
            refuseIfInput(output, *existing);
        }
        if (!force_) {
            refuseStore(path, "the file exists (give --force to replace it)");
        }
        output.existing = existing;
    }
    // A folder that cannot be written, or a full disk, is known before anything is computed.
    if (const int error = probeNewFileBeside(path); error != 0) {
        refuseStore(path, creationReason(path, error));
    }
}

void PendingOutputs::makeHidden(Output& output) {
    // Made and registered with the ending signals held, so that a signal never finds a file of
    // the run it does not know.
    const EndingSignalsHeld held;
    output.hidden = createTemporaryBeside(output.path, suffixOf(output.path));
    if (output.hidden.fd < 0) {
        refuseStore(output.path, creationReason(output.path, output.hidden.systemError) +
                                     "; no output was stored");
    }
    struct stat status {};
    ::fstat(output.hidden.fd, &status);
    output.hiddenGuard =
        RemovedOnSignal(output.hidden.path, FileIdentity{status.st_dev, status.st_ino}, false);
}

void PendingOutputs::input(std::string_view option, const std::optional<std::string_view>& path) {
    if (path) {
        input(option, fs::path(*path));
    }
}

void PendingOutputs::input(std::string_view option, const fs::path& path) {
    for (const fs::path& file : importers::filesReadFor(path)) {
        const auto identity = identityOfFile(file);
        if (!identity) {
            continue;
        }
        inputs_.push_back({std::string(option), path.string(), *identity});
        for (const Output& output : outputs_) {
            if (output.existing == identity) {
                refuseIfInput(output, *identity);
            }
        }
    }
}

void PendingOutputs::refuseIfInput(const Output& output, const FileIdentity& identity) const {
    for (const Input& input : inputs_) {
        if (input.identity == identity) {
            refuseStore(output.path,
                        "it is a file this run reads (" + input.option + " " + input.shown + ")");
        }
    }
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
        if (!output.drawn) {
            continue;
        }
        const std::string hidden = output.hidden.path.string();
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
        // The renderer writes the hidden file by its name (and keeps its extension).
        makeHidden(*output);
        ::close(output->hidden.fd);
        output->hidden.fd = -1;
        output->drawn = true;
        output->message = program_ + ": " + std::string(what) + " drawn in " + picture->string();
        picture = output->hidden.path;
    };
    redirect(redirected.plot, "--plot", "plot");
    redirect(redirected.screenshot, "--screenshot", "window");
    if (request.figure && findNamed("--figure", *request.figure) == nullptr) {
        name("--figure", *request.figure);
    }
    return redirected;
}

void PendingOutputs::checkStillFree(const Output& output) const {
    const TargetKind kind = targetKind(output.path);
    if (kind != TargetKind::missing && kind != TargetKind::regular) {
        refuseStore(output.path, "it became " + std::string(describe(kind)) +
                                     " during the run; no output was stored");
    }
    if (kind == TargetKind::regular && !output.existing && !force_) {
        refuseStore(output.path,
                    "another program made the file during the run; no output was stored");
    }
}

void PendingOutputs::commit(std::ostream& out) {
    try {
        place(out);
    } catch (...) {
        removeTemporaries();  // a failed run leaves nothing, not even until it has ended
        outputs_.clear();
        throw;
    }
}

void PendingOutputs::place(std::ostream& out) {
    const auto placed = [](const Output& output) { return output.text || output.drawn; };
    for (Output& output : outputs_) {
        if (!output.text) {
            continue;
        }
        makeHidden(output);
        if (const int error = writeAndClose(output.hidden, *output.text); error != 0) {
            refuseStore(output.path, "writing the file failed (" + systemReason(error) +
                                         "); no output was stored");
        }
    }
    for (const Output& output : outputs_) {
        if (placed(output)) {
            checkStillFree(output);
        }
    }
    // New names first, each linked in only while the name is free, so that one taken in the
    // last instant is found before any file is replaced, and those placed are taken back.
    std::vector<const Output*> linked;
    std::vector<Output*> replacing;
    const auto takeBackLinked = [&] {
        for (const Output* output : linked) {
            const auto now = identityOfName(output->path);
            if (now && now == identityOfName(output->hidden.path)) {
                ::unlink(output->path.c_str());
            }
        }
    };
    for (Output& output : outputs_) {
        if (!placed(output)) {
            continue;  // named, but the run had nothing to put there
        }
        if (output.existing) {
            replacing.push_back(&output);
            continue;
        }
        if (::link(output.hidden.path.c_str(), output.path.c_str()) == 0) {
            linked.push_back(&output);
            continue;
        }
        const int error = errno;
        if (error == EEXIST && force_) {
            replacing.push_back(&output);
            continue;
        }
        if (error == EEXIST || (error != EPERM && error != EOPNOTSUPP)) {
            takeBackLinked();
            refuseStore(output.path,
                        (error == EEXIST ? "another program made the file during the run"
                                         : systemReason(error)) +
                            std::string("; no output was stored"));
        }
        replacing.push_back(&output);  // a file system without hard links
    }
    std::vector<std::string> replaced;
    for (Output* output : replacing) {
        const int flags = output->existing || force_ ? 0 : RENAME_NOREPLACE;
        if (::renameat2(AT_FDCWD, output->hidden.path.c_str(), AT_FDCWD, output->path.c_str(),
                        static_cast<unsigned>(flags)) != 0) {
            const int error = errno;
            takeBackLinked();
            std::string already;
            for (const auto& name : replaced) {
                already += (already.empty() ? "" : ", ") + name;
            }
            refuseStore(
                output->path,
                (error == EEXIST ? std::string("another program made the file during the run")
                                 : systemReason(error)) +
                    (replaced.empty() ? "; no output was stored" : "; already stored: " + already));
        }
        output->hiddenGuard.forget();
        output->hidden.path.clear();
        replaced.push_back(output->path.string());
    }
    for (const Output& output : outputs_) {
        if (!output.message.empty() && placed(output)) {
            out << output.message << "\n";
        }
    }
    removeTemporaries();  // the hidden names of the linked files
    outputs_.clear();
}

void PendingOutputs::discard(Output& output) {
    if (output.hidden.fd >= 0) {
        ::close(output.hidden.fd);
        output.hidden.fd = -1;
    }
    if (!output.hidden.path.empty()) {
        ::unlink(output.hidden.path.c_str());
        output.hidden.path.clear();
    }
    output.hiddenGuard.forget();
}

void PendingOutputs::removeTemporaries() {
    for (Output& output : outputs_) {
        discard(output);
    }
}

}  // namespace epr::batch
