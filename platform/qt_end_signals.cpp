#include "platform/qt_end_signals.hpp"

#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/qt_host.hpp"

namespace epr::platform {

namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's write end for the handler; -1 while no EndOnSignals exists.
std::atomic<int> signalWriteEnd{-1};

extern "C" void writeSignalByte(int) {
    const int fd = signalWriteEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

}  // namespace

struct EndOnSignals::Impl {
    std::array<int, 2> pipe{-1, -1};
    std::array<struct sigaction, kEndSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> notifier;
};

EndOnSignals::EndOnSignals(QtHost& host) : impl_(std::make_unique<Impl>()) {
    if (::pipe(impl_->pipe.data()) != 0) {
        return;
    }
    for (const int fd : impl_->pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    signalWriteEnd = impl_->pipe[1];
    struct sigaction action {};
    action.sa_handler = writeSignalByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &action, &impl_->previous[i]);
    }
    impl_->notifier = std::make_unique<QSocketNotifier>(impl_->pipe[0], QSocketNotifier::Read);
    QObject::connect(impl_->notifier.get(), &QSocketNotifier::activated, impl_->notifier.get(),
                     [&host, fd = impl_->pipe[0]] {
                         char bytes[16];
                         while (::read(fd, bytes, sizeof bytes) > 0) {
                         }
                         host.quit();
                     });
}

EndOnSignals::~EndOnSignals() {
    if (impl_->pipe[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &impl_->previous[i], nullptr);
    }
    signalWriteEnd = -1;
    impl_->notifier.reset();
    for (const int fd : impl_->pipe) {
        ::close(fd);
    }
}

}  // namespace epr::platform
