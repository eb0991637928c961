#pragma once

// Files a run has made beside its targets (hidden files, placeholders that claim a name) and
// must not leave behind when SIGINT, SIGTERM or SIGHUP ends it. Once the handlers are
// installed, such a signal removes every registered file that is still the one that was made
// (same device and inode; a placeholder only while it is empty, so that nothing another program
// wrote into it is lost) and ends the process with status 128 + the signal.
//
// The registry is the one piece of process-wide state here: a signal handler can reach nothing
// else. It is a fixed table written with atomics only, so the handler never sees a half-made
// entry and never needs a lock.

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace epr {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of what `path` names itself (a symbolic link is not followed), or nothing.
std::optional<FileIdentity> identityOfName(const std::filesystem::path& path);
// The identity of the file `path` leads to (following symbolic links), or nothing.
std::optional<FileIdentity> identityOfFile(const std::filesystem::path& path);

// One registered file. Going out of scope (or forget) takes it off the registry; it never
// removes the file itself.
class RemovedOnSignal {
  public:
    RemovedOnSignal() = default;
    // `onlyWhileEmpty`: a placeholder, removed only while nothing has been written into it.
    RemovedOnSignal(const std::filesystem::path& path, FileIdentity identity, bool onlyWhileEmpty);
    ~RemovedOnSignal();
    RemovedOnSignal(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal& operator=(RemovedOnSignal&& other) noexcept;
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    void forget();

  private:
    int slot_ = -1;
    std::unique_ptr<char[]> path_;  // the absolute name the handler removes
};

// While one lives, the ending signals wait on this thread, and a handler that runs on another
// thread waits (briefly) for it to end. A file made and registered in its scope is therefore
// either not made yet or registered when a handler looks.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t before_{};
};

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (a signal the process was started with
// ignored, as under nohup, stays ignored).
void removeRegisteredFilesOnEndingSignals();

}  // namespace epr
