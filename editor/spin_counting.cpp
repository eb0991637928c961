#include "editor/spin_counting.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/first_integral.hpp"

namespace epr::editor {

namespace {

// The read-out spaces the points by 1/1024 of the sweep (the resampling grid uses 1/1023).
constexpr double kReadOutSpacing = 0.0009765625;

}  // namespace

void setLeftLimit(EditorState& state, int index) {
    state.leftLimit = std::clamp(index, 1, kEditorPoints);
}

void setRightLimit(EditorState& state, int index) {
    const int right = index > state.leftLimit ? index : state.leftLimit + 1;
    state.rightLimit = std::clamp(right, 1, kEditorPoints);
}

void setGCursor(EditorState& state, int index) {
    state.gCursor = std::clamp(index, 1, kEditorPoints);
}

EditorRefusal integrateSpectrum(EditorState& state) {
    const SpectrumTrace* source = nullptr;
    if (state.differenceRange > 0.0f) {
        source = &state.differenceTrace;
    } else if (state.commonScale > 0.0f) {
        source = &state.masterTrace;
    } else {
        return EditorRefusal::nothingToIntegrate;
    }
    // The common scale turns the stored traces back into the offset-corrected file values.
    // Into a copy first: an integral beyond single precision is refused, nothing changed.
    SpectrumTrace integralTrace;
    const numerics::FirstIntegral integral = numerics::firstIntegral(
        state.leftLimit, state.rightLimit, source->values, state.commonScale, integralTrace.values);
    if (integral.tooLarge) {
        return EditorRefusal::outOfRange;
    }
    state.integralTrace.values = integralTrace.values;
    state.integralRange = integral.range;
    state.doubleIntegral = integral.area;
    return EditorRefusal::none;
}

std::optional<float> gValueAt(const EditorState& state, int index) {
    // The field in double: a sweep near the single-precision limit has a finite width there.
    // Where no finite g exists (no positive field, a field so small that g leaves single
    // precision) there is none.
    const SweepSettings& a = state.masterSweep;
    const double width = static_cast<double>(a.fieldMax) - a.fieldMin;
    if (!(a.frequency > 0.0f) || !(width > 0.0) || !std::isfinite(width)) {
        return std::nullopt;
    }
    const double field = a.fieldMin + width * (index - 1) * kReadOutSpacing;
    const double g = static_cast<double>(kResonanceConstant) * a.frequency / field;
    if (!(field > 0.0) || !(g > 0.0) || g > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(g);
}

}  // namespace epr::editor
