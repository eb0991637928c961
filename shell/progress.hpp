#pragma once

// How a long computation tells its caller how far it has come and learns that it should stop.
// A kernel never ends the process: asked to stop, it returns at its next check and says so.

#include <functional>

namespace epr {

struct Progress {
    // The positions the computation will report run over first ... last.
    std::function<void(int first, int last)> setRange;
    // Stage `stage` has reached `position`. A computation of one stage reports stage 0; one
    // with a display per part (a component, say) numbers its parts from 0.
    std::function<void(int stage, int position)> reach;
    // Asked between steps; true stops the computation.
    std::function<bool()> cancelled;

    void range(int first, int last) const {
        if (setRange) {
            setRange(first, last);
        }
    }
    void report(int stage, int position) const {
        if (reach) {
            reach(stage, position);
        }
    }
    bool stopRequested() const { return cancelled && cancelled(); }
};

enum class Completion { finished, cancelled };

}  // namespace epr
