#pragma once

// "Get Exp File" on the readers: any readable file (one value per line as always, a
// spectrometer's file, a field/intensity table) into a program's experimental trace, and the
// file's field axis and frequency into the program's sweep fields, written into the controls as
// typing them would, so that the record follows through their change notifications and the user
// sees and can change them.

#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "importers/measured_trace.hpp"
#include "importers/sweep_axis.hpp"
#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/field_text.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::importers {

// Asks for a file with the open dialog and loads it into `trace` by the experimental spectrum's
// rules (pointCount replaced), then asks for a repaint. Returns what the file says about its
// sweep (nothing for a file of one value per line); what the reading left out shows in the
// status line. A cancelled dialog sounds the tone and repaints; a refused file sounds the tone
// and changes nothing; both return nothing.
std::optional<MeasuredSweep> loadMeasuredSpectrum(platform::DialogHost& host,
                                                  platform::FileDialogSettings& fileDialogSettings,
                                                  SpectrumTrace& trace, int& pointCount);

// The values to write into the three sweep fields; a value the sweep does not give is nothing.
struct SweepFieldValues {
    std::optional<double> fieldMin;
    std::optional<double> fieldMax;
    std::optional<double> frequency;
};
SweepFieldValues sweepFieldValues(const MeasuredSweep& sweep);

// Shows what a reading or the sweep fields left out in the status line; nothing for none.
void showReadingWarnings(platform::DialogHost& host, const std::vector<std::string>& warnings);

// The value a parameter's field holds once `value` is written into it in its format, or
// nothing when the format cannot show it (asterisks).
template <class Record>
std::optional<float> shownFieldValue(const ParameterDescription<Record>& parameter, double value) {
    if (parameter.kind == ParameterKind::count) {
        if (!(std::fabs(value) < 2.0e9)) {
            return std::nullopt;
        }
        return readRealFieldText(
            intFieldText(static_cast<int>(std::lround(value)), parameter.format));
    }
    return readRealFieldText(realFieldText(static_cast<float>(value), parameter.format));
}

// Writes one value into the control of `parameter` (the table's parameter of one part of the
// sweep), in its format; no parameter, or one without a control, is left alone.
template <class Record>
void writeSweepField(platform::DialogHost& host, const ParameterDescription<Record>* parameter,
                     double value) {
    if (parameter == nullptr || parameter->controlId == 0) {
        return;
    }
    if (parameter->kind == ParameterKind::real) {
        writeRealField(host, parameter->controlId, static_cast<float>(value), parameter->format);
    } else if (parameter->kind == ParameterKind::count) {
        writeIntField(host, parameter->controlId, static_cast<int>(std::lround(value)),
                      parameter->format);
    }
}

// True when the field of `parameter` shows `value` (or there is no field to show it in).
template <class Record>
bool fieldShows(const ParameterDescription<Record>* parameter, double value) {
    return parameter == nullptr || parameter->controlId == 0 ||
           shownFieldValue(*parameter, value).has_value();
}

// Writes the file's first and last field into the sweep's low and high ends and its frequency
// into the sweep's fixed frequency, each into the parameter the table gives that part of the
// sweep (SweepPart). When the new low end lies above the high end shown, the high end is written
// first, so that the sweep rises after every single write. A value the fields cannot show
// (asterisks, or a sweep that would not rise once shown) is not written; the returned warnings
// say so.
template <class Record>
std::vector<std::string> writeMeasuredSweep(platform::DialogHost& host,
                                            std::span<const ParameterDescription<Record>> table,
                                            const MeasuredSweep& sweep) {
    std::vector<std::string> warnings;
    const SweepFieldValues values = sweepFieldValues(sweep);
    if (values.fieldMin && values.fieldMax) {
        const auto* minParameter = findSweepParameter(table, SweepPart::low);
        const auto* maxParameter = findSweepParameter(table, SweepPart::high);
        const auto shownLow = minParameter != nullptr && minParameter->controlId != 0
                                  ? shownFieldValue(*minParameter, *values.fieldMin)
                                  : std::optional<float>(static_cast<float>(*values.fieldMin));
        const auto shownHigh = maxParameter != nullptr && maxParameter->controlId != 0
                                   ? shownFieldValue(*maxParameter, *values.fieldMax)
                                   : std::optional<float>(static_cast<float>(*values.fieldMax));
        if (!shownLow || !shownHigh || !(*shownLow < *shownHigh)) {
            warnings.push_back("the field axis " + fieldText(*values.fieldMin) + " ... " +
                               fieldText(*values.fieldMax) +
                               " G does not show in the sweep fields: not used");
        } else {
            const auto shownMax = maxParameter != nullptr && maxParameter->controlId != 0
                                      ? readRealField(host, maxParameter->controlId)
                                      : std::nullopt;
            if (shownMax && *values.fieldMin >= *shownMax) {
                writeSweepField(host, maxParameter, *values.fieldMax);
                writeSweepField(host, minParameter, *values.fieldMin);
            } else {
                writeSweepField(host, minParameter, *values.fieldMin);
                writeSweepField(host, maxParameter, *values.fieldMax);
            }
        }
    }
    if (values.frequency) {
        const auto* frequencyParameter = findSweepParameter(table, SweepPart::fixed);
        if (fieldShows(frequencyParameter, *values.frequency)) {
            writeSweepField(host, frequencyParameter, *values.frequency);
        } else {
            warnings.push_back("the frequency " + fieldText(*values.frequency) +
                               " MHz does not show in the frequency field: not used");
        }
    }
    return warnings;
}

// "Get Exp File" of a simulator: the file loaded, then its sweep written into the fields. What
// the file brought (its field axis, its frequency), or nothing when nothing was loaded (the
// dialog cancelled, the file refused).
template <class Record>
std::optional<MeasuredSweep> loadMeasuredSpectrumAndSweep(
    platform::DialogHost& host, platform::FileDialogSettings& fileDialogSettings,
    std::span<const ParameterDescription<Record>> table, SpectrumTrace& trace, int& pointCount) {
    const auto sweep = loadMeasuredSpectrum(host, fileDialogSettings, trace, pointCount);
    if (sweep) {
        showReadingWarnings(host, writeMeasuredSweep(host, table, *sweep));
    }
    return sweep;
}

}  // namespace epr::importers
