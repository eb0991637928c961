#include "fitpanel/fit_panel_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace epr::fitpanel {

namespace {

// Solves the symmetric system a x = b of size k <= 3 by Gaussian elimination with pivoting;
// false when it is singular.
bool solve(std::array<std::array<double, 3>, 3> a, std::array<double, 3>& b, std::size_t k) {
    for (std::size_t c = 0; c < k; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < k; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (std::fabs(a[pivot][c]) < 1e-300) {
            return false;
        }
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = 0; r < k; ++r) {
            if (r != c) {
                const double f = a[r][c] / a[c][c];
                for (std::size_t j = c; j < k; ++j) {
                    a[r][j] -= f * a[c][j];
                }
                b[r] -= f * b[c];
            }
        }
    }
    for (std::size_t c = 0; c < k; ++c) {
        b[c] /= a[c][c];
    }
    return true;
}

}  // namespace

ResidualFit residualOf(std::span<const double> measured, std::span<const double> simulated,
                       const std::vector<bool>& included, fitting::Baseline baseline) {
    const std::size_t n = std::min(measured.size(), simulated.size());
    const std::size_t k = baseline == fitting::Baseline::none       ? 1
                          : baseline == fitting::Baseline::constant ? 2
                                                                    : 3;
    const auto sees = [&](std::size_t i) { return included.empty() || included[i]; };
    // The columns: the simulation, 1 and the point's place -1 ... 1, as the fit has them.
    const auto column = [&](std::size_t c, std::size_t i) {
        if (c == 0) {
            return simulated[i];
        }
        if (c == 1) {
            return 1.0;
        }
        return n > 1 ? 2.0 * static_cast<double>(i) / static_cast<double>(n - 1) - 1.0 : 0.0;
    };
    std::array<std::array<double, 3>, 3> normal{};
    std::array<double, 3> right{};
    std::size_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!sees(i)) {
            continue;
        }
        ++used;
        for (std::size_t r = 0; r < k; ++r) {
            right[r] += column(r, i) * measured[i];
            for (std::size_t c = 0; c < k; ++c) {
                normal[r][c] += column(r, i) * column(c, i);
            }
        }
    }
    ResidualFit fit;
    fit.rms = std::numeric_limits<double>::infinity();
    std::array<double, 3> coefficients = right;
    if (used == 0 || !solve(normal, coefficients, k)) {
        // A flat simulation: only the baseline (or nothing) can follow the spectrum.
        coefficients = {};
    }
    fit.model.resize(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        double value = 0.0;
        for (std::size_t c = 0; c < k; ++c) {
            value += coefficients[c] * column(c, i);
        }
        fit.model[i] = value;
        if (sees(i)) {
            sum += (measured[i] - value) * (measured[i] - value);
        }
    }
    if (used > 0 && std::isfinite(sum)) {
        fit.rms = std::sqrt(sum / static_cast<double>(used));
    }
    return fit;
}

std::vector<bool> pointsInRange(const SweepSettings& sweep, int pointCount, double low,
                                double high) {
    const std::size_t n = static_cast<std::size_t>(std::max(pointCount, 0));
    std::vector<bool> included(n, false);
    const double from = std::min(low, high);
    const double to = std::max(low, high);
    const double step =
        n > 1 ? (static_cast<double>(sweep.fieldMax) - sweep.fieldMin) / static_cast<double>(n - 1)
              : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double field = sweep.fieldMin + step * static_cast<double>(i);
        included[i] = field >= from && field <= to;
    }
    return included;
}

std::string valueText(double value) {
    if (!std::isfinite(value)) {
        return "-";
    }
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.6g", value);
    return buffer.data();
}

std::string boundText(double value) {
    return std::isfinite(value) ? valueText(value) : std::string();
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
