#pragma once

// A computation off the interface thread: it runs on a worker with its own copy of the record,
// reports progress and its result back to the interface thread through the host, and can be
// cancelled. The windows stay responsive meanwhile. The headless host runs it on the calling
// thread to its end, so tests stay deterministic.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/host.hpp"
#include "shell/progress.hpp"

namespace epr {

template <class Record, class Result>
struct WorkRequest {
    Record record;  // the worker's own copy
    std::function<Result(Record&, const Progress&)> compute;
    // On the interface thread. Progress comes coalesced: only the latest report of those made
    // since the last delivery.
    std::function<void(int first, int last)> onRange;
    std::function<void(int stage, int position)> onProgress;
    // On the interface thread once the computation has returned: its result, or nothing when
    // it was cancelled.
    std::function<void(std::optional<Result>)> onDone;
};

class BackgroundWork {
  public:
    BackgroundWork() = default;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    // Cancels the work and waits for the worker; nothing more is delivered.
    ~BackgroundWork() { finish(); }

    template <class Record, class Result>
    void start(platform::DialogHost& host, WorkRequest<Record, Result> request);

    // Asks the computation to stop at its next check; its result is dropped.
    void cancel() { shared_->cancel = true; }
    // True from start until the result (or the cancellation) has been delivered.
    bool running() const { return shared_->running; }
    // Cancels the work, waits for the worker and drops every delivery still on its way: after
    // it the work touches neither the host nor the callbacks. For the program's end, before
    // the host goes.
    void finish() {
        cancel();
        shared_->alive = false;
        wait();
        shared_->running = false;
    }
    // Waits until the worker has returned (its deliveries may still be queued).
    void wait() {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

  private:
    struct Shared {
        std::atomic<bool> cancel{false};
        std::atomic<bool> alive{true};
        std::atomic<bool> running{false};
        std::atomic<bool> progressPosted{false};
        std::atomic<int> stage{0};
        std::atomic<int> position{0};
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread worker_;
};

template <class Record, class Result>
void BackgroundWork::start(platform::DialogHost& host, WorkRequest<Record, Result> request) {
    wait();
    shared_->cancel = false;
    shared_->running = true;
    auto shared = shared_;
    auto job = [&host, shared, request = std::move(request)]() mutable {
        Progress progress;
        progress.setRange = [&host, shared, onRange = request.onRange](int first, int last) {
            host.postToInterface([shared, onRange, first, last] {
                if (shared->alive && onRange) {
                    onRange(first, last);
                }
            });
        };
        progress.reach = [&host, shared, onProgress = request.onProgress](int stage, int at) {
            shared->stage = stage;
            shared->position = at;
            if (shared->progressPosted.exchange(true)) {
                return;  // a delivery is on its way and will carry this report
            }
            host.postToInterface([shared, onProgress] {
                shared->progressPosted = false;
                if (shared->alive && onProgress) {
                    onProgress(shared->stage, shared->position);
                }
            });
        };
        progress.cancelled = [shared] { return shared->cancel.load(); };
        std::optional<Result> result = request.compute(request.record, progress);
        if (shared->cancel) {
            result.reset();
        }
        host.postToInterface([shared, onDone = request.onDone, result = std::move(result)] {
            shared->running = false;
            if (shared->alive && onDone) {
                onDone(result);
            }
        });
    };
    if (host.runsWorkInline()) {
        job();
    } else {
        worker_ = std::thread(std::move(job));
    }
}

}  // namespace epr
