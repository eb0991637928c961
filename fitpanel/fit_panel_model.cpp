#include "fitpanel/fit_panel_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace epr::fitpanel {

namespace {

std::string printed(const char* format, double value) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return buffer.data();
}

}  // namespace

std::string valueText(double value) {
    return std::isfinite(value) ? printed("%.6g", value) : std::string("-");
}

std::string boundText(double value) {
    return std::isfinite(value) ? valueText(value) : std::string();
}

std::string rmsText(double value) {
    return std::isfinite(value) ? printed("%.3g", value) : std::string("-");
}

std::string roundedWithUncertainty(double value, double uncertainty) {
    if (!std::isfinite(value)) {
        return "-";
    }
    if (!(uncertainty > 0.0) || !std::isfinite(uncertainty)) {
        return valueText(value);
    }
    // The uncertainty's leading three digits say how many of them are kept.
    int exponent = static_cast<int>(std::floor(std::log10(uncertainty)));
    const double leading = uncertainty / std::pow(10.0, exponent - 2);  // 100 ... 999
    int digits = leading < 355.0 ? 2 : 1;
    if (leading >= 949.5) {
        // 0.000096 rounds to 0.00010: two digits of the next decade.
        ++exponent;
        digits = 2;
    }
    const int place = exponent - digits + 1;  // the last kept digit is 10^place
    const int decimals = std::max(0, -place);
    if (decimals > 12) {
        // Far below the value's own digits: both in their own notation.
        return valueText(value) + " \xC2\xB1 " + printed("%.2g", uncertainty);
    }
    const double unit = std::pow(10.0, place);
    const double roundedUncertainty = std::round(uncertainty / unit) * unit;
    const double roundedValue = std::round(value / unit) * unit;
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*f \xC2\xB1 %.*f", decimals,
                  roundedValue == 0.0 ? 0.0 : roundedValue, decimals, roundedUncertainty);
    return buffer.data();
}

std::optional<double> fieldNumber(std::string_view text) {
    const std::string owned(text);
    const char* begin = owned.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value)) {
        return std::nullopt;
    }
    while (*end == ' ') {
        ++end;
    }
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

}  // namespace epr::fitpanel
