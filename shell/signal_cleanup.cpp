#include "shell/signal_cleanup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace epr {

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A run registers two files per output at most; the table is far larger than any run needs.
constexpr std::size_t kSlots = 256;

struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<std::uint64_t> device{0};
    std::atomic<std::uint64_t> inode{0};
    std::atomic<bool> onlyWhileEmpty{false};
    std::atomic<const char*> path{nullptr};  // set last: an entry is complete once it is seen
};

// Process-wide by necessity: the signal handler reaches nothing else.
std::array<Slot, kSlots> slots;
std::atomic<int> holders{0};        // EndingSignalsHeld alive on some thread
std::atomic<bool> cleaning{false};  // a handler has started
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

sigset_t endingSignalSet() {
    sigset_t set;
    ::sigemptyset(&set);
    for (const int signal : kEndingSignals) {
        ::sigaddset(&set, signal);
    }
    return set;
}

// Only async-signal-safe calls: lstat, unlink, nanosleep, _exit.
extern "C" void endOnSignal(int signal) {
    cleaning.store(true);
    // A file being made and registered on another thread right now is waited for, a little.
    constexpr timespec kPause{0, 1000000};
    for (int waited = 0; holders.load() > 0 && waited < 50; ++waited) {
        ::nanosleep(&kPause, nullptr);
    }
    for (const Slot& slot : slots) {
        const char* path = slot.path.load();
        if (path == nullptr) {
            continue;
        }
        struct stat status {};
        if (::lstat(path, &status) == 0 && S_ISREG(status.st_mode) &&
            static_cast<std::uint64_t>(status.st_dev) == slot.device.load() &&
            static_cast<std::uint64_t>(status.st_ino) == slot.inode.load() &&
            (!slot.onlyWhileEmpty.load() || status.st_size == 0)) {
            ::unlink(path);
        }
    }
    ::_exit(128 + signal);
}

std::optional<FileIdentity> identityFrom(int result, const struct stat& status) {
    if (result != 0) {
        return std::nullopt;
    }
    return FileIdentity{status.st_dev, status.st_ino};
}

}  // namespace

std::optional<FileIdentity> identityOfName(const std::filesystem::path& path) {
    struct stat status {};
    return identityFrom(::lstat(path.c_str(), &status), status);
}

std::optional<FileIdentity> identityOfFile(const std::filesystem::path& path) {
    struct stat status {};
    return identityFrom(::stat(path.c_str(), &status), status);
}

RemovedOnSignal::RemovedOnSignal(const std::filesystem::path& path, FileIdentity identity,
                                 bool onlyWhileEmpty) {
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) {
        return;
    }
    path_ = std::make_unique<char[]>(absolute.size() + 1);
    std::memcpy(path_.get(), absolute.c_str(), absolute.size() + 1);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool free = false;
        if (slots[i].taken.compare_exchange_strong(free, true)) {
            slots[i].device.store(static_cast<std::uint64_t>(identity.device));
            slots[i].inode.store(static_cast<std::uint64_t>(identity.inode));
            slots[i].onlyWhileEmpty.store(onlyWhileEmpty);
            slots[i].path.store(path_.get());
            slot_ = static_cast<int>(i);
            return;
        }
    }
}

RemovedOnSignal::~RemovedOnSignal() {
    forget();
}

RemovedOnSignal::RemovedOnSignal(RemovedOnSignal&& other) noexcept
    : slot_(other.slot_), path_(std::move(other.path_)) {
    other.slot_ = -1;
}

RemovedOnSignal& RemovedOnSignal::operator=(RemovedOnSignal&& other) noexcept {
    if (this != &other) {
        forget();
        slot_ = other.slot_;
        path_ = std::move(other.path_);
        other.slot_ = -1;
    }
    return *this;
}

void RemovedOnSignal::forget() {
    if (slot_ >= 0) {
        Slot& slot = slots[static_cast<std::size_t>(slot_)];
        slot.path.store(nullptr);
        // A handler on another thread may still be reading the name: it ends the process, so
        // this thread waits for that rather than free the name under it.
        while (cleaning.load()) {
            ::pause();
        }
        slot.taken.store(false);
        slot_ = -1;
    }
    path_.reset();
}

EndingSignalsHeld::EndingSignalsHeld() {
    const sigset_t ending = endingSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
    holders.fetch_add(1);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    holders.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void removeRegisteredFilesOnEndingSignals() {
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    action.sa_mask = endingSignalSet();  // one handler at a time on a thread
    for (const int signal : kEndingSignals) {
        struct sigaction before {};
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace epr
