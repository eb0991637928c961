#pragma once

// Writing a file so that no reader ever sees half of it: the text goes into a new hidden file
// beside the target, which takes the target's name only once it is complete. Only a regular
// file (or a name that does not exist yet) is ever a target; a symbolic link, a folder, a
// fifo, a socket or a device is never replaced.

#include <filesystem>
#include <string>
#include <string_view>

namespace epr {

enum class StoreFailure {
    none,
    exists,        // a file of that name exists: it is never replaced
    notAFile,      // the name is a symbolic link, folder, fifo, socket or device
    cannotCreate,  // the file could not be created
    writeFailed,   // writing or closing failed; nothing is left behind
};
std::string_view describe(StoreFailure failure);

// How a store went, with the system's reason (an errno value) where it gave one.
struct StoreOutcome {
    StoreFailure failure = StoreFailure::none;
    int systemError = 0;
    friend bool operator==(const StoreOutcome& outcome, StoreFailure expected) {
        return outcome.failure == expected;
    }
};
// "writing the file failed: No space left on device".
std::string describe(const StoreOutcome& outcome);

// What a name stands for, without following a symbolic link. `unknown` when the system cannot
// tell (its reason, an errno value, into `systemError` where given) or for another kind.
enum class TargetKind { missing, regular, symbolicLink, folder, fifo, socket, device, unknown };
TargetKind targetKind(const std::filesystem::path& path, int* systemError = nullptr);
// "a symbolic link", "a folder", ...
std::string_view describe(TargetKind kind);

// The folder a name lies in ("." for a bare name).
std::filesystem::path folderOf(const std::filesystem::path& path);

// The longest name the folder takes (NAME_MAX where the system does not tell).
std::size_t longestName(const std::filesystem::path& folder);

// Whether a new file of at least one block can be made beside `path` (the folder exists, may
// be written and has room): 0, or the system's reason. Nothing is left behind.
int probeNewFileBeside(const std::filesystem::path& path);

// The pattern of a hidden file beside `path`: ".NAME.partial-XXXXXX" and `suffix`, with the
// NAME part shortened (at a character boundary) so that the whole stays within the folder's
// limit on a name's length. The target's own name is never shortened.
std::filesystem::path temporaryPatternBeside(const std::filesystem::path& path,
                                             std::string_view suffix);

// A new, empty hidden file beside its target, open for writing, with the permissions an
// ordinary new file gets from the process's file-creation mask.
struct TemporaryFile {
    std::filesystem::path path;
    int fd = -1;          // -1 when it could not be made, or once closed
    int systemError = 0;  // why it could not be made
};
// `suffix` keeps an extension a writer may look at.
TemporaryFile createTemporaryBeside(const std::filesystem::path& path,
                                    std::string_view suffix = {});

// Writes `text` as the whole content of `file` and closes it; 0 or the system's reason. A
// write beyond the file-size limit fails with EFBIG instead of ending the process.
int writeAndClose(TemporaryFile& file, std::string_view text);

// Gives the finished `temporary` the name `path`: an existing file is replaced only with
// `replaceExisting` (and only a regular file), else the move fails with `exists`. The
// temporary is gone afterwards.
StoreOutcome moveIntoPlace(const std::filesystem::path& temporary,
                           const std::filesystem::path& path, bool replaceExisting);

// Writes `text` as a new file. An existing file is left untouched unless `replaceExisting` is
// set; what is not a regular file is never replaced.
StoreOutcome storeTextFile(const std::filesystem::path& path, std::string_view text,
                           bool replaceExisting = false);

}  // namespace epr
