#include "converter/derived_traces.hpp"

#include <algorithm>
#include <array>

#include "numerics/first_integral.hpp"

namespace epr::converter {

ConverterRefusal smoothedSecondDerivative(ConverterState& state) {
    const int n = state.filterWidth;
    if (n < kMinFilterWidth || n > kMaxFilterWidth) {
        return ConverterRefusal::filterDoesNotFit;
    }
    constexpr auto kPoints = static_cast<std::size_t>(kConvertedPoints);
    // The converted trace is a first derivative, so its derivative is the second.
    std::array<float, kPoints> w = state.convertedTrace.values;
    differentiateTrace(w, DerivativeForm::second);

    auto& s = state.secondDerivativeTrace.values;
    const auto h = static_cast<std::size_t>(n - 1);
    // Centres h ... 1023 - h (0-based); each sum runs from the lowest point upwards.
    for (std::size_t k = h; k + h < kPoints; ++k) {
        float sum = 0.0f;
        for (std::size_t j = k - h; j <= k + h; ++j) {
            sum += w[j];
        }
        s[k] = sum;
    }
    state.lastHalfWidth = n - 1;
    std::fill_n(s.begin(), h, s[h]);
    std::fill(s.end() - static_cast<std::ptrdiff_t>(h), s.end(), s[kPoints - 1 - h]);
    state.secondDerivativeRange = normaliseTrace(s);
    return ConverterRefusal::none;
}

namespace {

bool limitsUsable(const ConverterState& state) {
    const int l = state.leftLimit;
    const int r = state.rightLimit;
    return l >= 1 && l <= kConvertedPoints && r >= 1 && r <= kConvertedPoints && l != r;
}

}  // namespace

ConverterRefusal integrateConvertedTrace(ConverterState& state) {
    if (!limitsUsable(state)) {
        return ConverterRefusal::limitsNotUsable;
    }
    const numerics::FirstIntegral integral =
        numerics::firstIntegral(state.leftLimit, state.rightLimit, state.convertedTrace.values,
                                state.amplitudeFactor, state.integralTrace.values);
    state.integralRange = integral.range;
    return ConverterRefusal::none;
}

ConverterRefusal straightenThroughLimits(ConverterState& state) {
    if (!limitsUsable(state)) {
        return ConverterRefusal::limitsNotUsable;
    }
    const int l = state.leftLimit;
    const int r = state.rightLimit;
    SpectrumTrace& y = state.convertedTrace;
    const float slope = (y.point(r) - y.point(l)) / static_cast<float>(r - l);
    for (int i = 1; i <= kConvertedPoints; ++i) {
        y.point(i) -= static_cast<float>(i - l) * slope;
    }
    return ConverterRefusal::none;
}

}  // namespace epr::converter
