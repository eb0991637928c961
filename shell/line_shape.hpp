#pragma once

#include <array>
#include <span>

#include "shell/spectrum_trace.hpp"

namespace epr {

// Half-extent of a stored line in half widths at half height.
inline constexpr float kTableReach = 3.65f;
// -ln 2 in single precision.
inline constexpr float kMinusLn2 = -0.6931472f;

// A Gaussian absorption line sampled once: 15000 elements on each side of the centre (which
// lies between elements 20003 and 20004) and 5000 zeros of margin beyond each end.
struct LineShapeTable {
    static constexpr int kSize = 40004;
    static constexpr int kHalfSamples = 15000;
    static constexpr int kBuiltMarker = 9999;
    std::array<float, kSize> elements{};

    bool isBuilt() const;
};

// Fills the table for lines reaching `reach` half widths; does nothing when it is built already.
void buildLineShapeTable(LineShapeTable& table, float reach = kTableReach);

// Adds Gaussian absorption lines into points 1 ... pointCount of `values`, each line adding the
// same area for the same weight. What depends only on the sweep is worked out once, and what
// depends only on the half width once per group of lines of that width (a multiplet), since
// simulators add hundreds of thousands of lines per spectrum. Writes never go beyond `values`.
class GaussianLineAdder {
  public:
    GaussianLineAdder(const LineShapeTable& table, std::span<float> values,
                      const SweepSettings& sweep, int endMargin, float reach = kTableReach);

    // Lines of one half width (gauss); a half width <= 0 adds nothing.
    class SameWidth {
      public:
        void addLine(float centre, float weight) const;

      private:
        friend class GaussianLineAdder;
        const GaussianLineAdder* adder_ = nullptr;
        double reachGauss_ = 0.0;        // half width x table reach
        double elementsPerPoint_ = 0.0;  // table elements per trace point
        double spanPoints_ = 0.0;        // the line's whole extent in points
        bool empty_ = true;
    };

    SameWidth withHalfWidth(float halfWidth) const;

  private:
    const LineShapeTable* table_;
    std::span<float> values_;
    double fieldMin_ = 0.0;
    double step_ = 0.0;
    double reach_ = kTableReach;
    int pointLimit_ = 0;
    int endMargin_ = 0;
    bool usable_ = false;
};

// Adds one line of the given centre and half width (gauss). The last `endMargin` points of the
// line are left out.
void addGaussianLine(const LineShapeTable& table, std::span<float> values, float centre,
                     float halfWidth, float weight, const SweepSettings& sweep, int endMargin,
                     float reach = kTableReach);

}  // namespace epr
