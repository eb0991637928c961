#pragma once

#include <span>

#include "shell/line_shape.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::hyperfine {

// Adds Gaussian lines into a trace exactly as addGaussianLine does (same first and last points,
// same table elements), but with what depends only on the sweep computed once, and with each
// table position found from the line's start instead of by a running sum, so that the points of
// a line do not wait on one another. Brannock adds hundreds of thousands of lines per spectrum.
class LineAdder {
  public:
    LineAdder(const LineShapeTable& table, std::span<float> values, const SweepSettings& sweep);

    // Lines of one half width (gauss), added one after another with addLine.
    class SameWidth {
      public:
        void addLine(float centre, float weight) const;

      private:
        friend class LineAdder;
        const LineAdder* adder_ = nullptr;
        double reachGauss_ = 0.0;        // half width x table reach
        double elementsPerPoint_ = 0.0;  // s
        double spanPoints_ = 0.0;        // 2 h / step
        bool empty_ = true;              // half width <= 0: the lines add nothing
    };

    SameWidth withHalfWidth(float halfWidth) const;

  private:
    const LineShapeTable* table_;
    std::span<float> values_;
    double fieldMin_ = 0.0;
    double step_ = 0.0;
    int pointLimit_ = 0;
    bool usable_ = false;
};

}  // namespace epr::hyperfine
