#pragma once

// Fallowmere's parameters, each described once: the heading lines to skip, the column mode,
// the filter window and the two limits (as point indices; their boxes show the index minus 512).

#include <optional>
#include <string_view>

#include "converter/converter_state.hpp"
#include "shell/parameter_description.hpp"

namespace epr::converter {

// Heading lines are counted as lines of the file; far more than any file needs.
inline constexpr int kMaxSkipLines = 1000000;

// A skip count is a whole number of lines, 0 ... 1000000; anything else keeps the previous one.
Coerced skipLinesRule(double typed, double previous);
// A limit is a point of the converted trace, 1 ... 1024.
Coerced limitRule(double typed, double previous);

// The number a limit box holds: an integer with an optional sign and blanks around it, as the
// up-down writes it. Any other text is not a limit (the previous one stays).
std::optional<long long> limitBoxNumber(std::string_view text);

const ParameterTable<ConverterState>& fallowmereParameters();

}  // namespace epr::converter
