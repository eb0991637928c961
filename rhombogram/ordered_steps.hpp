#pragma once

// Many independent steps shared out over threads, their results taken in the order of the
// steps, so that whatever is added up from them comes out the same for any number of threads.

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace epr::rhombogram {

// Threads a computation of many steps uses when it is not told: those the processor has.
inline int availableThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 64u));
}

// Runs compute(k, slot) for the steps k = 0 ... count - 1 on up to `threads` threads, every step
// into a slot of its own (made by makeSlot), and hands each finished slot to take(k, slot) on
// the calling thread in the order of k. take returns false to stop: no further step is started,
// the running ones are waited for, and the call returns false. Two slots per thread are kept
// (one being computed, one waiting for its turn), so the memory does not grow with the step
// count. compute runs on several threads at once: it must change nothing but its slot.
template <class Slot>
bool runStepsInOrder(int count, int threads, const std::function<Slot()>& makeSlot,
                     const std::function<void(int step, Slot& slot)>& compute,
                     const std::function<bool(int step, const Slot& slot)>& take) {
    if (count <= 0) {
        return true;
    }
    const int workers = std::clamp(threads, 1, count);
    if (workers == 1) {
        Slot slot = makeSlot();
        for (int k = 0; k < count; ++k) {
            compute(k, slot);
            if (!take(k, slot)) {
                return false;
            }
        }
        return true;
    }
    const int slotCount = 2 * workers;
    std::vector<Slot> slots;
    slots.reserve(static_cast<std::size_t>(slotCount));
    for (int i = 0; i < slotCount; ++i) {
        slots.push_back(makeSlot());
    }
    const auto slotOf = [&](int k) -> Slot& {
        return slots[static_cast<std::size_t>(k % slotCount)];
    };
    // Shared by the workers and the calling thread, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    int nextStep = 0;  // the next step a worker takes
    int taken = 0;     // steps handed to take() so far
    bool stop = false;
    std::vector<char> finished(static_cast<std::size_t>(slotCount), 0);
    std::exception_ptr failure;
    const auto work = [&] {
        for (;;) {
            int k = 0;
            {
                std::unique_lock lock(mutex);
                // A step may start once the slot it reuses has been taken.
                changed.wait(lock, [&] {
                    return stop || nextStep >= count || nextStep < taken + slotCount;
                });
                if (stop || nextStep >= count) {
                    return;
                }
                k = nextStep++;
            }
            try {
                compute(k, slotOf(k));
            } catch (...) {
                const std::lock_guard lock(mutex);
                failure = std::current_exception();
                stop = true;
            }
            {
                const std::lock_guard lock(mutex);
                finished[static_cast<std::size_t>(k % slotCount)] = 1;
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        pool.emplace_back(work);
    }
    bool completed = true;
    for (int k = 0; k < count && completed; ++k) {
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] {
                return failure != nullptr || finished[static_cast<std::size_t>(k % slotCount)] != 0;
            });
            if (failure != nullptr) {
                break;
            }
        }
        completed = take(k, slotOf(k));
        {
            const std::lock_guard lock(mutex);
            finished[static_cast<std::size_t>(k % slotCount)] = 0;
            taken = k + 1;
            stop = stop || !completed;
        }
        changed.notify_all();
    }
    {
        const std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& worker : pool) {
        worker.join();
    }
    if (failure != nullptr) {
        std::rethrow_exception(failure);
    }
    return completed;
}

}  // namespace epr::rhombogram
