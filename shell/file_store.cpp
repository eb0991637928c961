#include "shell/file_store.hpp"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "shell/signal_cleanup.hpp"

namespace epr {

namespace {

constexpr std::string_view kTemporaryMark = ".partial-XXXXXX";

// Permissions a new file gets from the process's file-creation mask, as an ordinary open gives.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// A write beyond the process's file-size limit raises SIGXFSZ, whose default action ends the
// process with the partial file left behind. While one is alive the signal is held back for its
// thread, so that the write fails with EFBIG like one on a full disk, and a signal it raised is
// taken off before the thread's mask is restored.
class FileSizeSignalHeld {
  public:
    FileSizeSignalHeld() {
        ::sigemptyset(&held_);
        ::sigaddset(&held_, SIGXFSZ);
        ::pthread_sigmask(SIG_BLOCK, &held_, &before_);
    }
    ~FileSizeSignalHeld() {
        const timespec noWait{};
        while (::sigtimedwait(&held_, nullptr, &noWait) == SIGXFSZ) {
        }
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
    FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

  private:
    sigset_t held_{};
    sigset_t before_{};
};

// 0, or the reason of the write that failed.
int writeAll(int fd, std::string_view text) {
    off_t offset = 0;
    while (!text.empty()) {
        const ssize_t written = ::pwrite(fd, text.data(), text.size(), offset);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
    return 0;
}

// Puts the finished file in place under its name without ever replacing one that exists.
StoreOutcome linkIntoPlace(const std::filesystem::path& partial,
                           const std::filesystem::path& path) {
    if (::link(partial.c_str(), path.c_str()) == 0) {
        return {};
    }
    if (errno == EEXIST) {
        return {StoreFailure::exists, EEXIST};
    }
    // A file system without hard links: a rename that refuses an existing name.
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    const int error = errno;
    return {error == EEXIST ? StoreFailure::exists : StoreFailure::cannotCreate, error};
}

}  // namespace

std::string_view describe(StoreFailure failure) {
    switch (failure) {
        case StoreFailure::none:
            return "stored";
        case StoreFailure::exists:
            return "a file of that name exists and is never replaced";
        case StoreFailure::notAFile:
            return "the name is not a regular file and is never replaced";
        case StoreFailure::cannotCreate:
            return "the file cannot be created";
        case StoreFailure::writeFailed:
            return "writing the file failed";
    }
    return "not stored";
}

std::string describe(const StoreOutcome& outcome) {
    std::string text(describe(outcome.failure));
    if (outcome.systemError != 0 && outcome.failure != StoreFailure::exists) {
        text += ": ";
        text += std::strerror(outcome.systemError);
    }
    return text;
}

TargetKind targetKind(const std::filesystem::path& path, int* systemError) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return TargetKind::missing;
        }
        if (systemError != nullptr) {
            *systemError = errno;
        }
        return TargetKind::unknown;
    }
    switch (status.st_mode & S_IFMT) {
        case S_IFREG:
            return TargetKind::regular;
        case S_IFLNK:
            return TargetKind::symbolicLink;
        case S_IFDIR:
            return TargetKind::folder;
        case S_IFIFO:
            return TargetKind::fifo;
        case S_IFSOCK:
            return TargetKind::socket;
        case S_IFCHR:
        case S_IFBLK:
            return TargetKind::device;
        default:
            return TargetKind::unknown;
    }
}

std::string_view describe(TargetKind kind) {
    switch (kind) {
        case TargetKind::missing:
            return "missing";
        case TargetKind::regular:
            return "a file";
        case TargetKind::symbolicLink:
            return "a symbolic link";
        case TargetKind::folder:
            return "a folder";
        case TargetKind::fifo:
            return "a fifo (named pipe)";
        case TargetKind::socket:
            return "a socket";
        case TargetKind::device:
            return "a device";
        case TargetKind::unknown:
            break;
    }
    return "not a file that can be replaced";
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::size_t longestName(const std::filesystem::path& folder) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

int probeNewFileBeside(const std::filesystem::path& path) {
    // An unnamed file in the folder, gone when it is closed (and when the process ends in any
    // way); a file system without them gets a hidden file, removed at once.
    int fd = ::open(folderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return errno;
    }
    if (fd < 0) {
        const EndingSignalsHeld held;
        TemporaryFile named = createTemporaryBeside(path);
        if (named.fd < 0) {
            return named.systemError;
        }
        ::unlink(named.path.c_str());
        fd = named.fd;
    }
    int error = 0;
    {
        const FileSizeSignalHeld holding;
        error = ::posix_fallocate(fd, 0, 1);
    }
    ::close(fd);
    // Only a lack of room says the store would fail; a file system that cannot allocate ahead
    // says nothing.
    return error == ENOSPC || error == EDQUOT || error == EFBIG ? error : 0;
}

std::filesystem::path temporaryPatternBeside(const std::filesystem::path& path,
                                             std::string_view suffix) {
    const std::filesystem::path folder = folderOf(path);
    std::string visible = path.filename().string();
    const std::size_t fixed = 1 + kTemporaryMark.size() + suffix.size();
    const std::size_t limit = longestName(folder);
    if (fixed + visible.size() > limit) {
        std::size_t keep = limit > fixed ? limit - fixed : 0;
        // Never half a character: back off over UTF-8 continuation bytes.
        while (keep > 0 && (static_cast<unsigned char>(visible[keep]) & 0xC0) == 0x80) {
            --keep;
        }
        visible.resize(keep);
    }
    return folder / ("." + visible + std::string(kTemporaryMark) + std::string(suffix));
}

TemporaryFile createTemporaryBeside(const std::filesystem::path& path, std::string_view suffix) {
    // A new file of its own beside the target (so that moving it there is a rename within one
    // folder), hidden by its leading dot.
    std::string pattern = temporaryPatternBeside(path, suffix).string();
    TemporaryFile file;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        file.systemError = errno;
        return file;
    }
    if (::fchmod(fd, newFileMode()) != 0) {
        file.systemError = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        return file;
    }
    file.path = std::move(pattern);
    file.fd = fd;
    return file;
}

int writeAndClose(TemporaryFile& file, std::string_view text) {
    // A write the file system cannot take (a full disk, a size limit) fails here or at close;
    // the file is not forced to the disk, which would cost milliseconds on every store.
    const FileSizeSignalHeld holding;
    int error = writeAll(file.fd, text);
    if (error == 0 && ::ftruncate(file.fd, static_cast<off_t>(text.size())) != 0) {
        error = errno;
    }
    if (::close(file.fd) != 0 && error == 0) {
        error = errno;
    }
    file.fd = -1;
    return error;
}

StoreOutcome moveIntoPlace(const std::filesystem::path& temporary,
                           const std::filesystem::path& path, bool replaceExisting) {
    StoreOutcome placed;
    if (!replaceExisting) {
        placed = linkIntoPlace(temporary, path);
    } else if (const TargetKind kind = targetKind(path);
               kind != TargetKind::missing && kind != TargetKind::regular) {
        placed = {StoreFailure::notAFile, 0};
    } else if (::rename(temporary.c_str(), path.c_str()) != 0) {
        placed = {StoreFailure::cannotCreate, errno};
    }
    ::unlink(temporary.c_str());
    return placed;
}

StoreOutcome storeTextFile(const std::filesystem::path& path, std::string_view text,
                           bool replaceExisting) {
    const TargetKind kind = targetKind(path);
    if (kind != TargetKind::missing && kind != TargetKind::regular) {
        return {StoreFailure::notAFile, 0};
    }
    if (kind == TargetKind::regular && !replaceExisting) {
        return {StoreFailure::exists, EEXIST};
    }
    // The text takes the target's name only once it is complete: a write that fails part-way (a
    // full disk, a size limit) leaves no file behind, and no reader ever sees half a file.
    struct stat folder {};
    if (::stat(folderOf(path).c_str(), &folder) != 0) {
        return {StoreFailure::cannotCreate, errno};
    }
    if (!S_ISDIR(folder.st_mode)) {
        return {StoreFailure::cannotCreate, ENOTDIR};
    }
    TemporaryFile partial = createTemporaryBeside(path);
    if (partial.fd < 0) {
        return {StoreFailure::cannotCreate, partial.systemError};
    }
    if (const int error = writeAndClose(partial, text); error != 0) {
        ::unlink(partial.path.c_str());
        return {StoreFailure::writeFailed, error};
    }
    return moveIntoPlace(partial.path, path, replaceExisting);
}

}  // namespace epr
