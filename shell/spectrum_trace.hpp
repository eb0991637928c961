#pragma once

#include <array>
#include <span>

namespace epr {

// Every trace of the suite holds at most this many points.
inline constexpr int kTraceCapacity = 1024;

// B = kResonanceConstant * frequency / g, with B in gauss and the frequency in MHz.
inline constexpr float kResonanceConstant = 0.714484f;

// What a spectrum is swept over. Every program sweeps the field today.
enum class SweepKind {
    field,      // the field from fieldMin to fieldMax at the fixed microwave frequency
    frequency,  // the frequency at a fixed field
};

// The sweep of a record's spectra: its kind, its ends, what stays fixed and the point count.
// The parameters that show it say which part they are (SweepPart of parameter_description.hpp).
struct Sweep {
    float fieldMin = 0.0f;   // gauss: the low end of a field sweep
    float fieldMax = 0.0f;   // gauss: its high end
    float frequency = 0.0f;  // MHz: the fixed microwave frequency of a field sweep
    int pointCount = kTraceCapacity;
    SweepKind kind = SweepKind::field;
};
// The name the sweep had before it had a kind.
using SweepSettings = Sweep;

// A spectrum sampled at pointCount equidistant fields. Point i (1-based) is values[i - 1].
struct SpectrumTrace {
    std::array<float, kTraceCapacity> values{};
    // Peak-to-peak before the last normalisation; a measured trace with amplitude 0 is not loaded.
    float amplitude = 0.0f;

    float& point(int i) { return values[static_cast<std::size_t>(i - 1)]; }
    float point(int i) const { return values[static_cast<std::size_t>(i - 1)]; }
    // The first n values, n clamped to 0 ... capacity.
    std::span<float> first(int n);
    std::span<const float> first(int n) const;
};

// Gauss per point: (fieldMax - fieldMin) / (pointCount - 1) in single precision.
float fieldStep(const SweepSettings& sweep);

// The point count clamped to what a trace can hold (0 ... 1024).
int usablePointCount(const SweepSettings& sweep);

// True when a simulation over this sweep has a usable grid: fieldMax > fieldMin, frequency > 0
// and 4 ... 1024 points.
bool isUsableSweep(const SweepSettings& sweep);

float resonanceField(float frequency, float g);
float gValueAtField(float frequency, float field);

// Divides the values by their peak-to-peak and returns it. A flat trace (peak-to-peak 0, or not
// finite) is left unchanged and 0 is returned.
float normaliseTrace(std::span<float> values);

enum class DerivativeForm {
    first,   // d(2) from y(1), y(2), y(3) as they are
    second,  // y(1) replaced by 2 y(2) - y(3) before d(2) is formed
};

// Replaces the values by their derivative with respect to the point index (central
// differences, both ends extrapolated linearly). Fewer than 4 values are left unchanged.
void differentiateTrace(std::span<float> values, DerivativeForm form = DerivativeForm::first);

}  // namespace epr
