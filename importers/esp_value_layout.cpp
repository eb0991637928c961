#include "importers/esp_value_layout.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace epr::importers {

namespace {

// A float of a measured spectrum lies within these magnitudes (zero apart): integers read as
// floats are denormal, not a number or far below; wrongly ordered bytes scatter the exponent.
constexpr double kSmallestPlausible = 1.0e-30;
constexpr double kLargestPlausible = 1.0e30;
// ... and within this many decades of the typical magnitude of the spectrum's values.
constexpr double kPlausibleDecades = 15.0;
// Readings whose shares of implausible values differ by less than this count as equally
// plausible; then the smoothness decides.
constexpr double kEquallyPlausible = 0.05;
// A later reading replaces an earlier one of equal plausibility only when clearly smoother.
constexpr double kClearlySmoother = 0.8;
// More values than this are judged on an evenly spaced selection of this many.
constexpr std::size_t kJudgedValues = std::size_t{1} << 18;

bool inPlausibleMagnitude(double value) {
    const double magnitude = std::fabs(value);
    return magnitude >= kSmallestPlausible && magnitude <= kLargestPlausible;
}

// The float that the bits of an integer value stand for.
double floatOfBits(double integer) {
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(integer));
    return static_cast<double>(std::bit_cast<float>(bits));
}

double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The share of the values that are not zero and implausible for a reading of this type.
double implausibleShare(const std::vector<double>& values, ValueType type) {
    std::vector<double> decades;
    for (const double v : values) {
        if (type == ValueType::float32 && std::isfinite(v) && v != 0.0 && inPlausibleMagnitude(v)) {
            decades.push_back(std::log10(std::fabs(v)));
        }
    }
    const double typical = medianOf(decades);
    std::size_t counted = 0;
    std::size_t implausible = 0;
    for (const double v : values) {
        if (v == 0.0) {
            continue;
        }
        ++counted;
        if (type == ValueType::float32) {
            implausible += !std::isfinite(v) || !inPlausibleMagnitude(v) ||
                           std::fabs(std::log10(std::fabs(v)) - typical) > kPlausibleDecades;
        } else {
            implausible += inPlausibleMagnitude(floatOfBits(v));
        }
    }
    return counted == 0 ? 0.0 : static_cast<double>(implausible) / static_cast<double>(counted);
}

// The mean step between neighbours as a share of the values' spread (from the first to the
// 99th percentile, each step counted at most as the spread): small for a spectrum, large for
// values that jump at random, and not made small by a few outliers. Values that are not finite
// are passed over.
double roughness(const std::vector<double>& values) {
    std::vector<double> finite;
    std::copy_if(values.begin(), values.end(), std::back_inserter(finite),
                 [](double v) { return std::isfinite(v); });
    if (finite.size() < 2) {
        return 0.0;
    }
    std::vector<double> sorted = finite;
    const auto at = [&sorted](double share) {
        const auto k = sorted.begin() +
                       static_cast<std::ptrdiff_t>(share * static_cast<double>(sorted.size() - 1));
        std::nth_element(sorted.begin(), k, sorted.end());
        return *k;
    };
    const double spread = at(0.99) - at(0.01);
    if (!(spread > 0.0) || !std::isfinite(spread)) {
        return 0.0;
    }
    double steps = 0.0;
    for (std::size_t i = 1; i < finite.size(); ++i) {
        steps += std::min(std::fabs(finite[i] - finite[i - 1]), spread);
    }
    return steps / (spread * static_cast<double>(finite.size() - 1));
}

// The values of one reading that the guess looks at.
std::vector<double> judgedValues(std::string_view data, std::size_t count,
                                 const EspValueLayout& layout) {
    const std::size_t stride =
        std::max<std::size_t>(1, (count + kJudgedValues - 1) / kJudgedValues);
    std::vector<double> values;
    values.reserve(count / stride + 1);
    for (std::size_t i = 0; i < count; i += stride) {
        values.push_back(decodeValueAt(data, i, layout.type, layout.order));
    }
    return values;
}

}  // namespace

EspValueLayout guessEspValueLayout(std::string_view data, std::size_t count,
                                   bool declaresLittleEndianFloats) {
    constexpr std::array<EspValueLayout, 4> bigFirst = {{{ValueType::int32, ByteOrder::big},
                                                         {ValueType::float32, ByteOrder::big},
                                                         {ValueType::float32, ByteOrder::little},
                                                         {ValueType::int32, ByteOrder::little}}};
    constexpr std::array<EspValueLayout, 4> littleFirst = {{{ValueType::float32, ByteOrder::little},
                                                            {ValueType::int32, ByteOrder::little},
                                                            {ValueType::float32, ByteOrder::big},
                                                            {ValueType::int32, ByteOrder::big}}};
    const auto& order = declaresLittleEndianFloats ? littleFirst : bigFirst;
    if (count == 0 || count > data.size() / valueSize(ValueType::int32)) {
        return order[0];
    }
    std::array<double, 4> shares{};
    std::array<double, 4> rough{};
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::vector<double> values = judgedValues(data, count, order[k]);
        shares[k] = implausibleShare(values, order[k].type);
        rough[k] = roughness(values);
    }
    const double fewest = *std::min_element(shares.begin(), shares.end());
    std::size_t best = order.size();
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (shares[k] > fewest + kEquallyPlausible) {
            continue;
        }
        if (best == order.size() || rough[k] < kClearlySmoother * rough[best]) {
            best = k;
        }
    }
    return order[best];
}

}  // namespace epr::importers
