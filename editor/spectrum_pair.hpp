#pragma once

// The arithmetic on the master (A) and slave (B) spectra: reading them onto one common scale,
// exchanging them, resampling B onto A's field axis, subtracting and storing the difference.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"
#include "importers/measured_trace.hpp"

namespace epr::editor {

struct SpectrumFileReading {
    EditorRefusal refusal = EditorRefusal::none;
    float range = 0.0f;  // maximum minus minimum of the offset-corrected values, both from 0
    importers::MeasuredSweep sweep;     // the axis and frequency a measured file carries
    std::string reason;                 // why a spectrometer's file was refused
    std::vector<std::string> warnings;  // what the reading left out, one line each
};

// Reads a spectrum text file of at most 1024 values into the first points of `target` (the later
// points keep their values), sets pointCount and subtracts the first value. Accepted when the file
// ends (any count, also none) or after 1024 values; a bad line before that is refused and nothing
// changes. A spectrometer's file (BES3T, ESP) or a field/intensity table is read by the readers
// (more than 1024 points brought to 1024 by the converter's rule) and taken the same way, with
// its axis and frequency.
SpectrumFileReading readSpectrumFile(const std::filesystem::path& path, SpectrumTrace& target,
                                     int& pointCount);

// What a measured file gives a MASTER or SLAVE sweep: its first field as Bmin, and as Bmax the
// field where the editor's grid puts point 1024 (the editor spaces a trace's points by
// (Bmax - Bmin) / 1023, so a file of fewer points reaches its last field at its last point); its
// frequency. Nothing where the file has no axis or no frequency.
struct EditorSweepValues {
    std::optional<float> frequency;
    std::optional<float> fieldMin;
    std::optional<float> fieldMax;
};
EditorSweepValues editorSweepValues(const importers::MeasuredSweep& sweep);

// "Get A spectrum" with the chosen file (nothing: the dialog was cancelled). Clears the
// difference and integral marks and sets masterRequested first, whatever follows. A becomes the
// file divided by its range, and B is carried into the new scale. `reading`, when given, gets the
// file's sweep (or the reason of a refusal); the caller writes it into the sweep boxes.
EditorRefusal loadMaster(EditorState& state, const std::optional<std::filesystem::path>& chosen,
                         SpectrumFileReading* reading = nullptr);

// A master spectrum with a non-zero range is loaded: "Get B spectrum" may run.
bool hasMaster(const EditorState& state);

// "Get B spectrum": refused without a master spectrum; otherwise as loadMaster, and both traces
// end in the scale of the larger range.
EditorRefusal loadSlave(EditorState& state, const std::optional<std::filesystem::path>& chosen,
                        SpectrumFileReading* reading = nullptr);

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
