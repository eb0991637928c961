#pragma once

#include "editor/editor_state.hpp"
#include "shell/parameter_description.hpp"

namespace epr::editor {

// The sweep boxes show two decimals in a field of 8, the B-amplitude three: 10 * width + decimals,
// written without surrounding blanks.
inline constexpr int kSweepFormat = 82;
inline constexpr int kBAmplitudeFormat = 83;

// Hobbelin's parameters: the six sweep values and the B-amplitude, typed into their boxes, and
// the two integration limits, set by their up-downs. A limit is described by its point index;
// its up-down's position (the number its box shows) is the index minus kMiddlePoint.
const ParameterTable<EditorState>& hobbelinParameters();

}  // namespace epr::editor
