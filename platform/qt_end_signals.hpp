#pragma once

// SIGTERM, SIGINT and SIGHUP end a program window as its Exit does: the handler only writes a
// byte into a pipe, and the event loop, woken by it, ends the program through the host (the
// work off the interface thread stopped and waited for first).

#include <memory>

namespace epr::platform {

class QtHost;

class EndOnSignals {
  public:
    // Only one at a time; the signals' previous handlers come back with its destruction.
    explicit EndOnSignals(QtHost& host);
    ~EndOnSignals();
    EndOnSignals(const EndOnSignals&) = delete;
    EndOnSignals& operator=(const EndOnSignals&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace epr::platform
