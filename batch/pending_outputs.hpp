#pragma once

// Every file a batch run writes, held back until the whole run has succeeded. The outputs are
// named and checked before anything is computed: only a regular file (replaced with `force`)
// or a name that does not exist can be an output, never a file the run reads, and its folder
// must take a new file. Their texts are kept until the end; then each is written to a hidden
// file beside its target, every target is checked once more (a name another program has taken
// meanwhile is never replaced), and all are moved into place together. A run that fails, is
// raced or is ended by SIGINT, SIGTERM or SIGHUP leaves no output and no hidden file behind.
//
// No placeholder claims a target during the run: one would be left, empty, under the target's
// name by a run that is killed outright.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/batch_pictures.hpp"
#include "shell/file_store.hpp"
#include "shell/signal_cleanup.hpp"

namespace epr::batch {

class PendingOutputs {
  public:
    // `force`: the outputs may replace existing files.
    PendingOutputs(std::string_view program, bool force);
    ~PendingOutputs();
    PendingOutputs(const PendingOutputs&) = delete;
    PendingOutputs& operator=(const PendingOutputs&) = delete;

    // Names the output of `option` (--out, --plot, ...). An error (UsageError) when the name is
    // empty or too long, another output names the same file, its folder does not exist or
    // cannot take a new file (not writable, full), it names a symbolic link, folder, fifo,
    // socket or device, it is a file the run reads, or the file exists and `force` was not
    // given.
    void name(std::string_view option, const std::filesystem::path& path);
    void name(std::string_view option, const std::optional<std::string_view>& path);

    // A file the run reads through `option` (a spectrometer's file counts with the other file
    // of its pair): no output may be that file under any of its names. An input that does not
    // exist is left to its reader to refuse.
    void input(std::string_view option, const std::filesystem::path& path);
    void input(std::string_view option, const std::optional<std::string_view>& path);

    // Names the pictures of `request` (--plot, --screenshot, --figure) as outputs.
    void namePictures(const platform::PictureRequest& request);

    // The text of a named output, written at `commit`; `message` is printed once it is there.
    void hold(const std::filesystem::path& path, std::string text, std::string message);

    // The pictures of `request`, named as outputs, redirected to hidden files beside their
    // targets (created now, empty) that `commit` moves into place. The figure is only named:
    // its bytes are held (holdFigure) once it is drawn.
    platform::PictureRequest holdPictures(const platform::PictureRequest& request);

    // The bytes of the --figure file (named by holdPictures or namePictures), written at
    // `commit` with the line that says where the figure was drawn.
    void holdFigure(const std::filesystem::path& path, std::string bytes);

    // `message` with each hidden file's name replaced by its target's.
    std::string withTargetNames(std::string message) const;

    // Writes every held text to its hidden file, checks that no other program has taken a new
    // name or put something other than a file in place meanwhile, then moves each into place
    // and prints the messages. A file that cannot be written or a target taken is an error
    // before any is moved (with the system's reason where it gave one). New names are placed
    // first and taken back if a later one fails; a replacement that fails is an error that
    // names the files already replaced.
    void commit(std::ostream& out);

  private:
    struct Output {
        std::string option;
        std::filesystem::path path;
        std::filesystem::path identity;        // the path made absolute, to compare outputs
        std::optional<FileIdentity> existing;  // the file `force` replaces
        TemporaryFile hidden;
        RemovedOnSignal hiddenGuard;
        std::optional<std::string> text;
        bool drawn = false;  // a picture: the renderer writes its hidden file by name
        std::string message;
    };
    struct Input {
        std::string option;
        std::string shown;  // the name as given
        FileIdentity identity;
    };
    Output* find(const std::filesystem::path& path);
    // The output of `path` when `option` named it, else nothing.
    Output* findNamed(std::string_view option, const std::filesystem::path& path);
    void check(Output& output) const;
    void refuseIfInput(const Output& output, const FileIdentity& identity) const;
    void makeHidden(Output& output);
    void checkStillFree(const Output& output) const;
    void place(std::ostream& out);
    static void discard(Output& output);
    void removeTemporaries();

    std::string program_;
    bool force_;
    std::vector<Output> outputs_;
    std::vector<Input> inputs_;
};

}  // namespace epr::batch
