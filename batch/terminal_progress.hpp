#pragma once

// A progress bar on stderr for a batch computation that takes a while: shown only when stderr
// is a terminal and only once the computation has run for half a second, drawn on one line that
// is cleared again when the computation ends.

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "shell/progress.hpp"

namespace epr::batch {

inline constexpr double kProgressDelaySeconds = 0.5;

class TerminalProgress {
  public:
    using Clock = std::function<double()>;  // seconds from any fixed start

    // The bar for stderr, shown when it is a terminal.
    explicit TerminalProgress(std::string_view program);
    // The bar drawn on `out` (when `shown`) with the time of `clock`: for tests.
    TerminalProgress(std::string_view program, std::ostream& out, bool shown, Clock clock);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // What a kernel reports to: its range, each stage's position. Never asks to stop.
    Progress watcher();

    // The computation has ended: the bar, if drawn, is cleared.
    void finish();

  private:
    void start(int first, int last);
    void reach(int stage, int position);

    std::string program_;
    std::ostream& out_;
    bool shown_;
    Clock clock_;
    int first_ = 0;
    int last_ = 0;
    double started_ = 0.0;
    bool running_ = false;
    bool drawn_ = false;
    int drawnPercent_ = -1;
    int drawnStage_ = -1;
};

}  // namespace epr::batch
