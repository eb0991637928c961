#include "shell/spectrum_overflow.hpp"

#include <algorithm>

#include "shell/spectrum_file.hpp"

namespace epr {

std::size_t valuesWrittenAsAsterisks(std::span<const float> values) {
    return static_cast<std::size_t>(std::count_if(values.begin(), values.end(), [](float value) {
        return spectrumValueText(value).front() == '*';
    }));
}

std::string asteriskNotice(std::span<const float> values) {
    const std::size_t lost = valuesWrittenAsAsterisks(values);
    if (lost == 0) {
        return {};
    }
    return std::to_string(lost) + " of the " + std::to_string(values.size()) +
           " values do not fit the spectrum file's 7-character lines and are written as asterisks";
}

}  // namespace epr
