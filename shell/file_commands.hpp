#pragma once

// The shared file commands of every simulator: read an experimental spectrum, store the
// simulated one. Every failure is signalled by the error tone, its reason in the status line.

#include <span>
#include <string_view>

#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "shell/field_axis_table.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr {

inline constexpr std::string_view kFileFilterDescription = "bio EPR data files (*.*)";
// "Store with field axis..." shows this filter (*.txt), whatever the spectrum files are.
inline constexpr std::string_view kFieldAxisFilterDescription = "Field-axis tables";
inline constexpr int kErrorToneHz = 40;
inline constexpr int kErrorToneMs = 20;

// The settings both file dialogs share: one filter, default extension txt, no name yet.
platform::FileDialogSettings initFileDialogs(
    std::string_view filterDescription = kFileFilterDescription);

// The short low tone of every file failure and refused command, after the status line has
// shown its one-line reason.
void errorBeep(platform::DialogHost& host, std::string_view reason);

// The reasons of a file dialog that gave no name.
inline constexpr std::string_view kNothingLoaded = "no file was chosen: nothing loaded";
inline constexpr std::string_view kNothingStored = "no file name was chosen: nothing stored";

// Asks for a file and reads it into `trace`: offset of the first value removed, normalised to
// unit peak-to-peak (its amplitude set), pointCount replaced, then a repaint. A cancelled dialog
// sounds the tone and repaints; a refused file sounds the tone and changes nothing.
void loadExperimentalSpectrum(platform::DialogHost& host,
                              platform::FileDialogSettings& fileDialogSettings,
                              SpectrumTrace& trace, int& pointCount);

// Asks for a new file name and writes points 1 ... pointCount of `trace`. An existing file is
// never replaced: choosing one sounds the tone and leaves it untouched. No repaint. Values the
// file's 7-character lines cannot hold are told in the status line (showAsteriskNotice).
void storeSimulatedSpectrum(platform::DialogHost& host,
                            platform::FileDialogSettings& fileDialogSettings,
                            const SpectrumTrace& trace, int pointCount);

// After a spectrum file of `values` is stored: the status line says how many of them were
// written as asterisks and that "Store with field axis..." keeps them whole; nothing when all fit.
void showAsteriskNotice(platform::DialogHost& host, std::span<const float> values);

// "Store with field axis...": the table's text (axisTableText) written as a new file chosen in
// the save dialog. A table that cannot be written (no trace, a value not finite) sounds the tone
// without asking for a name; a cancelled dialog or a file that cannot be created sounds it too.
// An existing file is never replaced. No repaint.
void storeAxisTable(platform::DialogHost& host, platform::FileDialogSettings& fileDialogSettings,
                    const AxisTable& table);

}  // namespace epr
