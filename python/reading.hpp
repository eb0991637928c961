#pragma once

// A measured spectrum read from Python by the suite's readers: every format of the readers'
// table, and the suite's own files of one value per line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "importers/measured_spectrum.hpp"

namespace epr::python {

struct ReadSpectrum {
    std::vector<double> values;  // as stored in the file
    std::optional<importers::FieldAxis> axis;
    std::optional<double> frequencyMHz;
    std::string format;
    std::vector<std::string> warnings;
};

// Reads `path`; a refused file is a batch::UsageError "cannot load PATH: REASON" with the
// reader's reason.
ReadSpectrum readSpectrum(const std::filesystem::path& path);

}  // namespace epr::python
