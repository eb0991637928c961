#include "lineshape/broadening.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "lineshape/real_transform.hpp"

namespace epr::lineshape {

namespace {

// Measured with bench/lineshape: a multiply-add of the direct sum takes about 0.3 ns, one
// transform about 1.2 ns per length * log2(length).
constexpr double kDirectCostPerTransformCost = 0.25;

// The profile at offsets -reach ... reach points: element reach + d holds offset d.
std::vector<double> sampledKernel(const LineProfile& profile, double step, std::size_t reach) {
    std::vector<double> kernel(2 * reach + 1);
    const double parity = profile.harmonic() == 1 ? -1.0 : 1.0;
    for (std::size_t d = 0; d <= reach; ++d) {
        const double v = profile.value(static_cast<double>(d) * step);
        kernel[reach + d] = v;
        kernel[reach - d] = parity * v;
    }
    return kernel;
}

std::size_t reachInPoints(const LineProfile& profile, double step, std::size_t size) {
    const double points = std::floor(profile.reach() / step);
    const double longest = static_cast<double>(size - 1);
    return static_cast<std::size_t>(std::min(points, longest));
}

void sumDirectly(std::span<const double> sticks, std::span<const double> kernel, std::size_t reach,
                 std::vector<double>& sums) {
    const std::size_t n = sticks.size();
    for (std::size_t j = 0; j < n; ++j) {
        const double s = sticks[j];
        if (s == 0.0) {
            continue;
        }
        const std::size_t first = j >= reach ? j - reach : 0;
        const std::size_t last = std::min(n - 1, j + reach);
        // kernel[reach + i - j] is the offset i - j.
        const double* k = kernel.data() + (reach + first - j);
        double* out = sums.data() + first;
        for (std::size_t i = 0; i <= last - first; ++i) {
            out[i] += s * k[i];
        }
    }
}

// The circular convolution over a length of at least n + reach is the linear one on the
// first n points: an offset of the kernel's and one of the trace's never meet at the same
// place.
void sumByTransform(std::span<const double> sticks, std::span<const double> kernel,
                    std::size_t reach, std::vector<double>& sums) {
    const std::size_t n = sticks.size();
    RealTransform transform(transformLength(n + reach));
    const std::size_t length = transform.length();
    std::vector<double> padded(length, 0.0);
    std::copy(sticks.begin(), sticks.end(), padded.begin());
    std::vector<double> wrapped(length, 0.0);
    for (std::size_t d = 0; d <= reach; ++d) {
        wrapped[d] = kernel[reach + d];
        if (d > 0) {
            wrapped[length - d] = kernel[reach - d];
        }
    }
    std::vector<std::complex<double>> a(transform.bins());
    std::vector<std::complex<double>> b(transform.bins());
    transform.forward(padded, a);
    transform.forward(wrapped, b);
    for (std::size_t m = 0; m < a.size(); ++m) {
        a[m] *= b[m];
    }
    transform.inverse(a, padded);
    std::copy(padded.begin(), padded.begin() + static_cast<std::ptrdiff_t>(n), sums.begin());
}

bool useDirectSum(std::span<const double> sticks, std::size_t reach) {
    const auto nonZero = static_cast<double>(
        std::count_if(sticks.begin(), sticks.end(), [](double s) { return s != 0.0; }));
    const double length = static_cast<double>(transformLength(sticks.size() + reach));
    const double directCost = nonZero * static_cast<double>(2 * reach + 1);
    // Three transforms.
    const double transformCost = 3.0 * length * std::log2(length);
    return directCost * kDirectCostPerTransformCost <= transformCost;
}

ShapeRefusal broaden(std::span<const double> source, double factor, const SampleGrid& grid,
                     const LineProfile& profile, std::span<double> result,
                     BroadeningMethod method) {
    if (const ShapeRefusal g = checkGrid(grid); g != ShapeRefusal::none) {
        return g;
    }
    if (result.size() != source.size()) {
        return ShapeRefusal::lengthsDiffer;
    }
    if (source.size() > kLongestTrace) {
        return ShapeRefusal::traceTooLong;
    }
    if (!std::all_of(source.begin(), source.end(), [](double v) { return std::isfinite(v); })) {
        return ShapeRefusal::valueNotFinite;
    }
    if (source.empty()) {
        return ShapeRefusal::none;
    }
    const std::size_t reach = reachInPoints(profile, grid.step, source.size());
    std::vector<double> kernel = sampledKernel(profile, grid.step, reach);
    for (double& k : kernel) {
        k *= factor;
    }
    std::vector<double> sums(source.size(), 0.0);
    const bool direct = method == BroadeningMethod::direct ||
                        (method == BroadeningMethod::automatic && useDirectSum(source, reach));
    if (direct) {
        sumDirectly(source, kernel, reach, sums);
    } else {
        sumByTransform(source, kernel, reach, sums);
    }
    std::copy(sums.begin(), sums.end(), result.begin());
    return ShapeRefusal::none;
}

}  // namespace

ShapeRefusal binSticks(std::span<const Stick> sticks, const SampleGrid& grid,
                       std::span<double> binned) {
    if (const ShapeRefusal g = checkGrid(grid); g != ShapeRefusal::none) {
        return g;
    }
    if (binned.empty()) {
        return ShapeRefusal::none;
    }
    const double last = static_cast<double>(binned.size() - 1);
    for (const Stick& stick : sticks) {
        const double u = (stick.position - grid.first) / grid.step;
        if (!std::isfinite(stick.area) || !(u >= 0.0 && u <= last)) {
            continue;
        }
        const double below = std::min(std::floor(u), std::max(last - 1.0, 0.0));
        const auto k = static_cast<std::size_t>(below);
        const double t = u - below;
        binned[k] += (1.0 - t) * stick.area;
        if (t > 0.0) {
            binned[k + 1] += t * stick.area;
        }
    }
    return ShapeRefusal::none;
}

ShapeRefusal broadenSticks(std::span<const double> sticks, const SampleGrid& grid,
                           const LineProfile& profile, std::span<double> result,
                           BroadeningMethod method) {
    return broaden(sticks, 1.0, grid, profile, result, method);
}

ShapeRefusal broadenAbsorption(std::span<const double> absorption, const SampleGrid& grid,
                               const LineProfile& profile, std::span<double> result,
                               BroadeningMethod method) {
    return broaden(absorption, grid.step, grid, profile, result, method);
}

}  // namespace epr::lineshape
