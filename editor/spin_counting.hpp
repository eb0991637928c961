#pragma once

// The read-outs on Hobbelin's spectra: the double integral between two limits for spin
// counting, and the g value at a cursor on the master spectrum's field axis.

#include <optional>

#include "editor/editor_state.hpp"

namespace epr::editor {

// The limits and the cursor as their boxes set them, kept inside 1 ... 1024: the left limit
// without a check against the right one, the right one raised to one point right of the left
// one when not above it.
void setLeftLimit(EditorState& state, int index);
void setRightLimit(EditorState& state, int index);
void setGCursor(EditorState& state, int index);

// Integrates the difference (or, without one, the master spectrum) once between the limits,
// back in the units of the file values, with the straight baseline through the limits removed:
// integralTrace, integralRange and its area doubleIntegral. Refused with neither spectrum.
EditorRefusal integrateSpectrum(EditorState& state);

// The g value of master point `index` at fieldMin + (fieldMax - fieldMin) (index - 1) / 1024.
// Nothing without a positive master frequency and sweep width, or at a field not above 0.
std::optional<float> gValueAt(const EditorState& state, int index);

}  // namespace epr::editor
