#include "numerics/resampling.hpp"

#include <algorithm>

namespace epr::numerics {

namespace {

template <typename Real>
bool resampleLinearInto(std::span<const Real> in, std::span<Real> out) {
    const std::size_t inCount = in.size();
    const std::size_t outCount = out.size();
    if (inCount < 2 || outCount < 2) {
        return false;
    }
    // Output point i (0-based here) lies at input position i * ratio; the last output point is
    // set to the last input point, so the interpolation never needs an element beyond it.
    const double ratio = static_cast<double>(inCount - 1) / static_cast<double>(outCount - 1);
    for (std::size_t i = 0; i + 1 < outCount; ++i) {
        const double position = static_cast<double>(i) * ratio;
        const std::size_t j = std::min(static_cast<std::size_t>(position), inCount - 2);
        const double f = position - static_cast<double>(j);
        out[i] = static_cast<Real>((1.0 - f) * static_cast<double>(in[j]) +
                                   f * static_cast<double>(in[j + 1]));
    }
    out[outCount - 1] = in[inCount - 1];
    return true;
}

template <typename Real>
bool resampleInPlace(std::span<Real> values, int count, int target, std::span<Real> scratch) {
    if (count < 2 || target < 2 || static_cast<std::size_t>(count) > values.size() ||
        static_cast<std::size_t>(target) > values.size() ||
        static_cast<std::size_t>(count) > scratch.size()) {
        return false;
    }
    const auto step = [&](int from, int to) {
        const auto fromCount = static_cast<std::size_t>(from);
        std::copy_n(values.begin(), fromCount, scratch.begin());
        resampleLinearInto<Real>(scratch.first(fromCount),
                                 values.first(static_cast<std::size_t>(to)));
    };
    int current = count;
    const int first = firstResamplingCount(count, target);
    if (first != current) {
        step(current, first);
        current = first;
    }
    while (current > target) {
        step(current, current / 2);
        current /= 2;
    }
    return true;
}

}  // namespace

bool resampleLinear(std::span<const float> in, std::span<float> out) {
    return resampleLinearInto(in, out);
}

bool resampleLinear(std::span<const double> in, std::span<double> out) {
    return resampleLinearInto(in, out);
}

bool resampleLinear(std::span<float> values, int nIn, int nOut, std::span<float> scratch) {
    if (nIn < 2 || nOut < 2 || static_cast<std::size_t>(nIn) > scratch.size() ||
        static_cast<std::size_t>(nIn) > values.size() ||
        static_cast<std::size_t>(nOut) > values.size()) {
        return false;
    }
    const auto inCount = static_cast<std::size_t>(nIn);
    std::copy_n(values.begin(), inCount, scratch.begin());
    return resampleLinearInto(std::span<const float>(scratch.first(inCount)),
                              values.first(static_cast<std::size_t>(nOut)));
}

int firstResamplingCount(int count, int target) {
    if (count < 2 || target < 2) {
        return count;
    }
    if (count <= target) {
        return target;
    }
    int multiple = target;
    while (multiple <= count / 2) {
        multiple *= 2;
    }
    return multiple;
}

bool resampleToCount(std::span<float> values, int count, int target, std::span<float> scratch) {
    return resampleInPlace(values, count, target, scratch);
}

bool resampleToCount(std::span<double> values, int count, int target, std::span<double> scratch) {
    return resampleInPlace(values, count, target, scratch);
}

}  // namespace epr::numerics
