#pragma once

// Every file a batch run writes, held back until the whole run has succeeded. The outputs are
// named (and checked) before anything is computed; their texts are kept until the end; then
// each is written to a hidden file beside its target and all are moved into place together. A
// run that fails on the way leaves no output behind.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/batch_pictures.hpp"

namespace epr::batch {

class PendingOutputs {
  public:
    // `force`: the outputs may replace existing files.
    PendingOutputs(std::string_view program, bool force);
    ~PendingOutputs();
    PendingOutputs(const PendingOutputs&) = delete;
    PendingOutputs& operator=(const PendingOutputs&) = delete;

    // Names the output of `option` (--out, --plot, ...). An error (UsageError) when another
    // output names the same file, when its folder does not exist, when it names a folder, or
    // when the file exists and `force` was not given.
    void name(std::string_view option, const std::filesystem::path& path);
    void name(std::string_view option, const std::optional<std::string_view>& path);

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

    // Writes every held text to its hidden file, then moves each into place and prints the
    // messages. A file that cannot be written is an error before any is moved; a move that
    // fails is an error that names the files already in place, and the rest are removed.
    void commit(std::ostream& out);

  private:
    struct Output {
        std::string option;
        std::filesystem::path path;
        std::filesystem::path identity;  // the path made absolute, to compare outputs
        std::optional<std::string> text;
        std::optional<std::filesystem::path> temporary;
        std::string message;
    };
    Output* find(const std::filesystem::path& path);
    // The output of `path` when `option` named it, else nothing.
    Output* findNamed(std::string_view option, const std::filesystem::path& path);
    void removeTemporaries();

    std::string program_;
    bool force_;
    std::vector<Output> outputs_;
};

}  // namespace epr::batch
