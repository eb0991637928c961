#include "importers/jeol_reader.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "importers/axis_units.hpp"
#include "importers/binary_values.hpp"
#include "importers/measured_file.hpp"
#include "importers/sweep_axis.hpp"

namespace epr::importers {

namespace {

// Where the header, general and spectrometer blocks keep what the reader takes.
constexpr std::size_t kProcessType = 0;
constexpr std::size_t kProcessTypeLength = 16;
constexpr std::size_t kDataSets = 88;
constexpr std::size_t kDataLength = 92;
constexpr std::size_t kDataKind = 96;
constexpr std::size_t kDataKindLength = 15;
constexpr std::size_t kXOffset = 112;
constexpr std::size_t kXRange = 116;
constexpr std::size_t kXUnit = 120;
constexpr std::size_t kUnitLength = 16;
constexpr std::size_t kTitle = 4516;
constexpr std::size_t kSample = 4644;
constexpr std::size_t kTextLength = 128;
constexpr std::size_t kCentreField = 6396;
constexpr std::size_t kSweepWidth = 6412;
constexpr std::size_t kFrequency = 7156;
constexpr std::size_t kFrequencyUnit = 7172;
constexpr std::size_t kFrequencyUnitLength = 8;
// The data of a cw or pulse acquisition follow the process parameters; the files of these
// processes have no calculator block.
constexpr std::size_t kDataStart = 9500;
constexpr std::int64_t kMaxPoints = std::int64_t{1} << 28;

constexpr std::array<std::string_view, 8> kProcessTypes = {"spin",  "cAcqu", "endor", "pAcqu",
                                                           "cidep", "sod",   "iso",   "ani"};

ImportResult refused(const std::string& why) {
    return {std::nullopt, "JEOL: " + why};
}

// A C string of at most `length` bytes at `offset`, up to its NUL.
std::string_view cString(std::string_view bytes, std::size_t offset, std::size_t length) {
    const std::string_view field = bytes.substr(offset, length);
    return field.substr(0, field.find('\0'));
}

std::string trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::int32_t int32At(std::string_view bytes, std::size_t offset) {
    return std::bit_cast<std::int32_t>(
        static_cast<std::uint32_t>(unsignedAt(bytes, offset, 4, ByteOrder::little)));
}

double float32At(std::string_view bytes, std::size_t offset) {
    return static_cast<double>(std::bit_cast<float>(
        static_cast<std::uint32_t>(unsignedAt(bytes, offset, 4, ByteOrder::little))));
}

}  // namespace

bool looksLikeJeol(std::string_view start) {
    if (start.size() < kProcessTypeLength) {
        return false;
    }
    const std::string_view field = start.substr(kProcessType, kProcessTypeLength);
    const std::size_t end = field.find('\0');
    if (end == std::string_view::npos || end == 0) {
        return false;
    }
    for (const char c : field.substr(0, end)) {
        if (c < 0x21 || c > 0x7e) {
            return false;
        }
    }
    for (const std::string_view type : kProcessTypes) {
        if (field.starts_with(type)) {
            return true;
        }
    }
    return false;
}

ImportResult readJeol(std::string_view bytes) {
    if (bytes.size() < kDataStart) {
        return refused("the file ends inside its header (" + std::to_string(bytes.size()) +
                       " bytes)");
    }
    const std::string process(cString(bytes, kProcessType, kProcessTypeLength));
    if (process.starts_with("endor")) {
        return refused(
            "an ENDOR file: its x axis is a radio frequency; only field sweeps are "
            "read");
    }
    const std::int32_t dataSets = int32At(bytes, kDataSets);
    if (dataSets > 1) {
        return refused("2-D data (" + std::to_string(dataSets) +
                       " data sets): only 1-D spectra are read");
    }
    if (dataSets < 1) {
        return refused("the header names no data set");
    }
    const std::int32_t points = int32At(bytes, kDataLength);
    if (points < 1 || points > kMaxPoints) {
        return refused("the header's data length " + std::to_string(points) +
                       " is not a number of points");
    }
    const std::string kind = trimmed(cString(bytes, kDataKind, kDataKindLength));
    if (kind != "real" && kind != "complex") {
        return refused(kind == "imagi"
                           ? "only the imaginary part is stored: only real data are read"
                           : "unknown data kind '" + kind + "'");
    }
    // Of a cw acquisition's complex data the first channel, the real part, is the spectrum;
    // of another process's it is no cw spectrum.
    const bool cw = process.starts_with("cAcqu") || process.starts_with("spin");
    if (kind == "complex" && !cw) {
        return refused("complex data of a " + process +
                       " file: only the real part of a cw spectrum is read");
    }
    const std::size_t channels = kind == "complex" ? 2 : 1;
    const std::size_t count = static_cast<std::size_t>(points);
    if ((bytes.size() - kDataStart) / 4 < channels * count) {
        return refused("the file holds " + std::to_string((bytes.size() - kDataStart) / 4) +
                       " values, the header " + std::to_string(channels * count) + " (truncated)");
    }
    MeasuredSpectrum spectrum;
    spectrum.values =
        *decodeValues(bytes.substr(kDataStart), count, ValueType::float32, ByteOrder::little);
    if (const std::size_t bad = firstNonFinite(spectrum.values); bad != 0) {
        return refused("value " + std::to_string(bad) + " is not a finite number");
    }
    spectrum.format = "JEOL";

    const std::string unitName = trimmed(cString(bytes, kXUnit, kUnitLength));
    const auto unit = unitName.empty() ? axisUnitNamed("mT") : axisUnitNamed(unitName);
    if (unit && unit->quantity != AxisQuantity::field) {
        return refused("the x axis is " + std::string(describe(unit->quantity)) + " (unit " +
                       unitName + "): only field sweeps are read");
    }
    const double offset = float32At(bytes, kXOffset);
    const double range = float32At(bytes, kXRange);
    if (unit) {
        setLinearAxis(spectrum, offset * unit->gaussPerUnit, (offset + range) * unit->gaussPerUnit,
                      count);
    } else {
        spectrum.warnings.push_back("the x axis's unit '" + unitName +
                                    "' is not known: no field axis");
    }

    const std::string frequencyText = trimmed(cString(bytes, kFrequency, kUnitLength));
    const std::string frequencyUnit = trimmed(cString(bytes, kFrequencyUnit, kFrequencyUnitLength));
    if (const auto frequency = quantityText(frequencyText)) {
        const auto named =
            frequencyUnit.empty() ? axisUnitNamed("GHz") : axisUnitNamed(frequencyUnit);
        const auto megahertzValue = megahertz(frequency->value, named);
        if (megahertzValue && *megahertzValue > 0.0) {
            spectrum.frequencyMHz = megahertzValue;
        }
    }
    spectrum.headLines = {
        "process " + process,
        "title " + trimmed(cString(bytes, kTitle, kTextLength)),
        "sample " + trimmed(cString(bytes, kSample, kTextLength)),
        "centre field " + trimmed(cString(bytes, kCentreField, kUnitLength)),
        "sweep width " + trimmed(cString(bytes, kSweepWidth, kUnitLength)),
        "frequency " + frequencyText + " " + frequencyUnit,
        "points " + std::to_string(count) + (channels == 2 ? " (complex: the real part)" : ""),
    };
    return {std::move(spectrum), {}};
}

ImportResult readJeolFile(const std::filesystem::path& path) {
    const FileContent content = readMeasuredFile(path);
    if (!content.bytes) {
        return refused(content.reason);
    }
    return readJeol(*content.bytes);
}

}  // namespace epr::importers
