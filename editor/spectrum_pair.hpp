#pragma once

// The arithmetic on the master (A) and slave (B) spectra: reading them onto one common scale,
// exchanging them, resampling B onto A's field axis, subtracting and storing the difference.

#include <filesystem>
#include <optional>

#include "editor/editor_state.hpp"

namespace epr::editor {

struct SpectrumFileReading {
    EditorRefusal refusal = EditorRefusal::none;
    float range = 0.0f;  // maximum minus minimum of the offset-corrected values, both from 0
};

// Reads a spectrum text file of at most 1024 values into the first points of `target` (the later
// points keep their values), sets pointCount and subtracts the first value. Accepted when the file
// ends (any count, also none) or after 1024 values; a bad line before that is refused and nothing
// changes.
SpectrumFileReading readSpectrumFile(const std::filesystem::path& path, SpectrumTrace& target,
                                     int& pointCount);

// "Get A spectrum" with the chosen file (nothing: the dialog was cancelled). Clears the
// difference and integral marks and sets masterRequested first, whatever follows. A becomes the
// file divided by its range, and B is carried into the new scale.
EditorRefusal loadMaster(EditorState& state, const std::optional<std::filesystem::path>& chosen);

// A master spectrum with a non-zero range is loaded: "Get B spectrum" may run.
bool hasMaster(const EditorState& state);

// "Get B spectrum": refused without a master spectrum; otherwise as loadMaster, and both traces
// end in the scale of the larger range.
EditorRefusal loadSlave(EditorState& state, const std::optional<std::filesystem::path>& chosen);

// Swaps A and B with their scales and sweeps; twice restores the state. Refused without B.
EditorRefusal exchangeSpectra(EditorState& state);

// Resamples B onto A's field axis after scaling B's axis by the frequency ratio FA / FB; the
// points before and after the covered part repeat the nearest computed point. B's sweep becomes
// A's. Refused unless both sweeps are usable and the scaled slave axis reaches a master point.
EditorRefusal adjustSlaveToMaster(EditorState& state);

// The difference A + k B over pointCount points and its range; not normalised.
EditorRefusal subtractSlave(EditorState& state);

// Writes the difference as a new spectrum text file of pointCount lines; refused while the
// difference is zero.
EditorRefusal storeDifference(const EditorState& state, const std::filesystem::path& path,
                              bool replaceExisting = false);

}  // namespace epr::editor
