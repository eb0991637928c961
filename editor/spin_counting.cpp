#include "editor/spin_counting.hpp"

#include <algorithm>
#include <cmath>

#include "converter/first_integral.hpp"

namespace epr::editor {

namespace {

// The read-out spaces the points by 1/1024 of the sweep (the resampling grid uses 1/1023).
constexpr float kReadOutSpacing = 0.0009765625f;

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
    const converter::FirstIntegral integral =
        converter::firstIntegral(state.leftLimit, state.rightLimit, source->values,
                                 state.commonScale, state.integralTrace.values);
    state.integralRange = integral.range;
    state.doubleIntegral = integral.area;
    return EditorRefusal::none;
}

std::optional<float> gValueAt(const EditorState& state, int index) {
    const SweepSettings& a = state.masterSweep;
    const float width = a.fieldMax - a.fieldMin;
    if (!(a.frequency > 0.0f) || !(width > 0.0f)) {
        return std::nullopt;
    }
    const float field = a.fieldMin + width * static_cast<float>(index - 1) * kReadOutSpacing;
    const float g = gValueAtField(a.frequency, field);
    if (!(field > 0.0f) || !std::isfinite(g)) {
        return std::nullopt;
    }
    return g;
}

}  // namespace epr::editor
