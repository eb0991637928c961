#include "shell/spectrum_trace.hpp"

#include <algorithm>
#include <cmath>

namespace epr {

std::span<float> SpectrumTrace::first(int n) {
    return std::span<float>(values).first(
        static_cast<std::size_t>(std::clamp(n, 0, kTraceCapacity)));
}

std::span<const float> SpectrumTrace::first(int n) const {
    return std::span<const float>(values).first(
        static_cast<std::size_t>(std::clamp(n, 0, kTraceCapacity)));
}

float fieldStep(const SweepSettings& sweep) {
    return (sweep.fieldMax - sweep.fieldMin) / static_cast<float>(sweep.pointCount - 1);
}

int usablePointCount(const SweepSettings& sweep) {
    return std::clamp(sweep.pointCount, 0, kTraceCapacity);
}

bool isUsableSweep(const SweepSettings& sweep) {
    return sweep.pointCount >= 4 && sweep.pointCount <= kTraceCapacity &&
           std::isfinite(sweep.fieldMin) && std::isfinite(sweep.fieldMax) &&
           sweep.fieldMax > sweep.fieldMin && sweep.frequency > 0.0f &&
           std::isfinite(sweep.frequency);
}

float resonanceField(float frequency, float g) {
    return kResonanceConstant * frequency / g;
}

float gValueAtField(float frequency, float field) {
    return kResonanceConstant * frequency / field;
}

float normaliseTrace(std::span<float> values) {
    if (values.empty()) {
        return 0.0f;
    }
    float maximum = values[0];
    float minimum = values[0];
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] < minimum) {
            minimum = values[i];
        }
        if (values[i] > maximum) {
            maximum = values[i];
        }
    }
    const float peakToPeak = maximum - minimum;
    if (!(peakToPeak > 0.0f) || !std::isfinite(peakToPeak)) {
        return 0.0f;
    }
    for (float& v : values) {
        v /= peakToPeak;
    }
    return peakToPeak;
}

void differentiateTrace(std::span<float> values, DerivativeForm form) {
    const std::size_t n = values.size();
    if (n < 4) {
        return;
    }
    float& y1 = values[0];
    if (form == DerivativeForm::second) {
        y1 = 2.0f * values[1] - values[2];
    }
    // Central differences from the values before the call; the backward difference of each
    // point is the forward difference of the one before.
    float backward = values[1] - y1;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const float forward = values[k + 1] - values[k];
        values[k] = (backward + forward) * 0.5f;
        backward = forward;
    }
    values[0] = 2.0f * values[1] - values[2];
    values[n - 1] = 2.0f * values[n - 2] - values[n - 3];
}

}  // namespace epr
