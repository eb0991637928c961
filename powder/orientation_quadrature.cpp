#include "powder/orientation_quadrature.hpp"

#include <algorithm>
#include <array>
#include <numbers>

namespace epr::powder {

namespace {

// The positive roots of the Legendre polynomial of degree n, largest first, with the weights
// of the n-point rule on [-1, 1]. Newton's method from the asymptotic guess converges in two or
// three steps to full double precision; the recurrence runs on coefficients worked out once.
template <class Visit>
void legendreRoots(int n, Visit&& visit) {
    std::array<double, 2 * QuadratureNodes::kMaxCount + 1> a{};
    std::array<double, 2 * QuadratureNodes::kMaxCount + 1> b{};
    for (int degree = 2; degree <= n; ++degree) {
        a[static_cast<std::size_t>(degree)] = (2.0 * degree - 1.0) / degree;
        b[static_cast<std::size_t>(degree)] = (degree - 1.0) / degree;
    }
    // P_n(x) and P_n-1(x).
    const auto legendre = [&](double x, double& below) {
        double previous = 1.0;
        double current = x;
        for (int degree = 2; degree <= n; ++degree) {
            const auto d = static_cast<std::size_t>(degree);
            const double next = a[d] * x * current - b[d] * previous;
            previous = current;
            current = next;
        }
        below = previous;
        return current;
    };
    const double nn = static_cast<double>(n) * n;
    for (int k = 1; k <= n / 2 + n % 2; ++k) {
        double x = (1.0 - 1.0 / (8.0 * nn) + 1.0 / (8.0 * nn * n)) *
                   std::cos(std::numbers::pi * (k - 0.25) / (n + 0.5));
        double derivative = 1.0;
        for (int iteration = 0; iteration < 8; ++iteration) {
            double below = 0.0;
            const double value = legendre(x, below);
            derivative = n * (x * value - below) / (x * x - 1.0);
            const double dx = value / derivative;
            x -= dx;
            if (std::abs(dx) < 1e-15) {
                break;
            }
        }
        visit(x, 2.0 / ((1.0 - x * x) * derivative * derivative));
    }
}

int clampCount(int count) {
    return std::clamp(count, 1, QuadratureNodes::kMaxCount);
}

}  // namespace

QuadratureNodes gaussLegendre(int count) {
    QuadratureNodes rule;
    const int n = clampCount(count);
    rule.count = n;
    int k = 0;
    legendreRoots(n, [&](double x, double w) {
        // x and -x map to (1 +- x) / 2; the middle root of an odd rule (x = 0) only once.
        const auto low = static_cast<std::size_t>(k);
        const auto high = static_cast<std::size_t>(n - 1 - k);
        rule.position[low] = 0.5 * (1.0 - x);
        rule.weight[low] = 0.5 * w;
        rule.position[high] = 0.5 * (1.0 + x);
        rule.weight[high] = 0.5 * w;
        ++k;
    });
    return rule;
}

QuadratureNodes evenGaussLegendre(int count) {
    QuadratureNodes rule;
    const int n = clampCount(count);
    rule.count = n;
    int k = 0;
    legendreRoots(2 * n, [&](double x, double w) {
        // Each positive root stands for itself and its mirror image: the weights on [0, 1] are
        // those on [-1, 1], which add up to 2 over both halves.
        rule.position[static_cast<std::size_t>(k)] = x;
        rule.weight[static_cast<std::size_t>(k)] = w;
        ++k;
    });
    return rule;
}

QuadratureNodes midpointNodes(int count, double range) {
    QuadratureNodes rule;
    const int n = clampCount(count);
    rule.count = n;
    for (int j = 0; j < n; ++j) {
        rule.position[static_cast<std::size_t>(j)] = range * (j + 0.5) / n;
        rule.weight[static_cast<std::size_t>(j)] = 1.0 / n;
    }
    return rule;
}

}  // namespace epr::powder
