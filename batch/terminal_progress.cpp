#include "batch/terminal_progress.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>

namespace epr::batch {

namespace {

constexpr int kBarWidth = 40;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TerminalProgress::TerminalProgress(std::string_view program)
    : TerminalProgress(program, std::cerr, ::isatty(STDERR_FILENO) == 1, steadySeconds) {}

TerminalProgress::TerminalProgress(std::string_view program, std::ostream& out, bool shown,
                                   Clock clock)
    : program_(program), out_(out), shown_(shown), clock_(std::move(clock)) {}

TerminalProgress::~TerminalProgress() {
    finish();
}

Progress TerminalProgress::watcher() {
    Progress progress;
    if (!shown_) {
        return progress;
    }
    progress.setRange = [this](int first, int last) { start(first, last); };
    progress.reach = [this](int stage, int position) { reach(stage, position); };
    return progress;
}

void TerminalProgress::start(int first, int last) {
    if (!running_) {
        started_ = clock_();
        running_ = true;
    }
    first_ = first;
    last_ = last;
}

void TerminalProgress::reach(int stage, int position) {
    if (!running_ || last_ <= first_ || clock_() - started_ < kProgressDelaySeconds) {
        return;
    }
    const double fraction = std::clamp(
        static_cast<double>(position - first_) / static_cast<double>(last_ - first_), 0.0, 1.0);
    const int percent = static_cast<int>(fraction * 100.0);
    if (percent == drawnPercent_ && stage == drawnStage_) {
        return;
    }
    const int filled = static_cast<int>(fraction * kBarWidth);
    out_ << '\r' << program_ << (stage > 0 ? " part " + std::to_string(stage + 1) : "") << " ["
         << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '-') << "] " << percent
         << "%\x1b[K" << std::flush;
    drawn_ = true;
    drawnPercent_ = percent;
    drawnStage_ = stage;
}

void TerminalProgress::finish() {
    if (drawn_) {
        out_ << "\r\x1b[K" << std::flush;
    }
    drawn_ = false;
    running_ = false;
    drawnPercent_ = -1;
    drawnStage_ = -1;
}

}  // namespace epr::batch
