#pragma once

// "Get Exp File" on the readers: any readable file (one value per line as always, a
// spectrometer's file, a field/intensity table) into a program's experimental trace, and the
// file's field axis and frequency into the program's sweep fields, written into the controls as
// typing them would, so that the record follows through their change notifications and the user
// sees and can change them.

#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "importers/measured_trace.hpp"
#include "platform/file_dialog.hpp"
#include "platform/host.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_trace.hpp"

namespace epr::importers {

// The names of the sweep parameters in every simulator's description table.
inline constexpr std::string_view kFieldMinName = "fieldMin";
inline constexpr std::string_view kFieldMaxName = "fieldMax";
inline constexpr std::string_view kFrequencyName = "frequency";

// Asks for a file with the open dialog and loads it into `trace` by the experimental spectrum's
// rules (pointCount replaced), then asks for a repaint. Returns what the file says about its
// sweep (nothing for a file of one value per line). A cancelled dialog sounds the tone and
// repaints; a refused file sounds the tone and changes nothing; both return nothing.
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

// Writes one value into the control of the parameter named `name`, in its format; a table
// without that parameter, or one without a control, is left alone.
template <class Record>
void writeNamedField(platform::DialogHost& host,
                     std::span<const ParameterDescription<Record>> table, std::string_view name,
                     double value) {
    const auto* parameter = findParameter(table, name);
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

// Writes the file's first and last field into fieldMin and fieldMax and its frequency into
// frequency. When the new low end lies above the high end shown, the high end is written first,
// so that the sweep rises after every single write.
template <class Record>
void writeMeasuredSweep(platform::DialogHost& host,
                        std::span<const ParameterDescription<Record>> table,
                        const MeasuredSweep& sweep) {
    const SweepFieldValues values = sweepFieldValues(sweep);
    if (values.fieldMin && values.fieldMax) {
        const auto* maxParameter = findParameter(table, kFieldMaxName);
        const auto shownMax = maxParameter != nullptr && maxParameter->controlId != 0
                                  ? readRealField(host, maxParameter->controlId)
                                  : std::nullopt;
        if (shownMax && *values.fieldMin >= *shownMax) {
            writeNamedField(host, table, kFieldMaxName, *values.fieldMax);
            writeNamedField(host, table, kFieldMinName, *values.fieldMin);
        } else {
            writeNamedField(host, table, kFieldMinName, *values.fieldMin);
            writeNamedField(host, table, kFieldMaxName, *values.fieldMax);
        }
    }
    if (values.frequency) {
        writeNamedField(host, table, kFrequencyName, *values.frequency);
    }
}

// "Get Exp File" of a simulator: the file loaded, then its sweep written into the fields.
template <class Record>
void loadMeasuredSpectrumAndSweep(platform::DialogHost& host,
                                  platform::FileDialogSettings& fileDialogSettings,
                                  std::span<const ParameterDescription<Record>> table,
                                  SpectrumTrace& trace, int& pointCount) {
    if (const auto sweep = loadMeasuredSpectrum(host, fileDialogSettings, trace, pointCount)) {
        writeMeasuredSweep(host, table, *sweep);
    }
}

}  // namespace epr::importers
