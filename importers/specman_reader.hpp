#pragma once

// SpecMan files: the data (.d01, little-endian) and the experiment's description beside
// it (.exp, an ini text of [sections] and "key = value" lines).
// The .d01: the number of data streams (uint32: 1 real, 2 the real and imaginary parts, more
// for more channels) and the value type (uint32: 0 double, 1 float), then per stream its
// number of dimensions, four dimension sizes and its value count (int32 each), then every
// stream's values one stream after the other.
// The .exp: [sweep] lists the axes (transient = T,1024,1,a; sweep0 = X,256,1,B0: type, size,
// repetitions, the swept parameters), [params] each parameter's values ("3300 G step 1 G",
// "3300 G to 3500 G", "10 ns, 20 ns, 30 ns", "... logto ..."), [streams] triggers the first
// axis's multiple, [SOURCE] Frequency the microwave frequency.
// Read: one axis of more than one point whose parameter is a field (G, kG, mT, T): cw and
// echo-detected field sweeps; of complex data the real part.
// Refused: 2-D data, a time axis (the transient, or a swept time), a swept frequency (ENDOR,
// ...) or any other swept parameter, an axis without values, a data file shorter than its
// streams, values that are not finite.

#include <filesystem>
#include <string_view>

#include "importers/measured_spectrum.hpp"

namespace epr::importers {

// True when `start` begins like a SpecMan experiment description.
bool looksLikeSpecManDescription(std::string_view start);

ImportResult readSpecMan(std::string_view data, std::string_view description);

// Reads the pair of which `path` names either (.d01 or .exp, any case).
ImportResult readSpecManFiles(const std::filesystem::path& path);

}  // namespace epr::importers
