#include "numerics/exact/resonances.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>

namespace epr::exact {

namespace {

using Complex = std::complex<double>;

// The cubic Hermite polynomial on t in [0, 1] with values f0, f1 and derivatives d0, d1 (per
// unit t) at its ends, as c0 + c1 t + c2 t^2 + c3 t^3.
struct Cubic {
    double c0, c1, c2, c3;

    static Cubic hermite(double f0, double d0, double f1, double d1) {
        return {f0, d0, -3.0 * f0 - 2.0 * d0 + 3.0 * f1 - d1, 2.0 * f0 + d0 - 2.0 * f1 + d1};
    }
    double at(double t) const { return c0 + t * (c1 + t * (c2 + t * c3)); }
    double slope(double t) const { return c1 + t * (2.0 * c2 + t * 3.0 * c3); }
};

// The roots of the cubic in [0, 1): each monotone stretch whose ends differ in sign holds one,
// found by bisection (the refinement on the levels follows). The right end counts when asked.
int cubicRoots(const Cubic& p, bool includeRightEnd, std::array<double, 3>& roots) {
    std::array<double, 4> breaks{0.0, 0.0, 0.0, 0.0};
    int count = 0;
    breaks[static_cast<std::size_t>(count++)] = 0.0;
    // Turning points: roots of 3 c3 t^2 + 2 c2 t + c1 inside (0, 1).
    const double qa = 3.0 * p.c3;
    const double qb = 2.0 * p.c2;
    const double qc = p.c1;
    std::array<double, 2> turning{};
    int turns = 0;
    if (qa != 0.0) {
        const double discriminant = qb * qb - 4.0 * qa * qc;
        if (discriminant > 0.0) {
            const double root = std::sqrt(discriminant);
            // The stable pair of quadratic roots.
            const double q = -0.5 * (qb + std::copysign(root, qb));
            turning[static_cast<std::size_t>(turns++)] = q / qa;
            if (q != 0.0) {
                turning[static_cast<std::size_t>(turns++)] = qc / q;
            }
        }
    } else if (qb != 0.0) {
        turning[static_cast<std::size_t>(turns++)] = -qc / qb;
    }
    std::sort(turning.begin(), turning.begin() + turns);
    for (int k = 0; k < turns; ++k) {
        const double t = turning[static_cast<std::size_t>(k)];
        if (t > 0.0 && t < 1.0) {
            breaks[static_cast<std::size_t>(count++)] = t;
        }
    }
    breaks[static_cast<std::size_t>(count++)] = 1.0;

    int found = 0;
    for (int k = 0; k + 1 < count; ++k) {
        double low = breaks[static_cast<std::size_t>(k)];
        double high = breaks[static_cast<std::size_t>(k + 1)];
        double fLow = p.at(low);
        const double fHigh = p.at(high);
        const bool last = k + 2 == count;
        if (fLow == 0.0) {
            roots[static_cast<std::size_t>(found++)] = low;
            continue;
        }
        if (fHigh == 0.0) {
            if (last && includeRightEnd) {
                roots[static_cast<std::size_t>(found++)] = high;
            }
            continue;
        }
        if ((fLow < 0.0) == (fHigh < 0.0)) {
            continue;
        }
        // Newton steps on the cubic, kept inside the bracket by bisection where one would
        // leave it: the stretch is monotone, so a few steps reach 1e-13.
        double t = low + (high - low) * fLow / (fLow - fHigh);
        for (int step = 0; step < 60 && high - low > 1e-13; ++step) {
            const double f = p.at(t);
            if (f == 0.0) {
                low = high = t;
                break;
            }
            if ((f < 0.0) == (fLow < 0.0)) {
                low = t;
            } else {
                high = t;
            }
            const double slope = p.slope(t);
            double next = slope != 0.0 ? t - f / slope : 0.5 * (low + high);
            if (!(next > low && next < high)) {
                next = 0.5 * (low + high);
            }
            if (std::abs(next - t) <= 1e-13) {
                low = high = next;
                break;
            }
            t = next;
        }
        roots[static_cast<std::size_t>(found++)] = 0.5 * (low + high);
    }
    return found;
}

// |<u|b.g.S|v>|^2 for the pair of columns of `vectors`, averaged over the microwave field's
// directions of the detection mode.
double pairMoment(const SpinHamiltonian& h, const ComplexMatrix& vectors, int lower, int upper,
                  const Direction& n, Detection detection) {
    const auto u = vectors.col(lower);
    const auto v = vectors.col(upper);
    std::array<Complex, 3> m{};
    for (std::size_t k = 0; k < 3; ++k) {
        m[k] = u.dot(h.moment[k] * v);
    }
    const double along = std::norm(n.x() * m[0] + n.y() * m[1] + n.z() * m[2]);
    if (detection == Detection::parallel) {
        return along;
    }
    return 0.5 * (std::norm(m[0]) + std::norm(m[1]) + std::norm(m[2]) - along);
}

// Boltzmann population of level `lower` minus that of `upper`.
template <class Energies>
double populationDifference(const Energies& e, int lower, int upper, double temperature) {
    if (!(temperature > 0.0)) {
        return 1.0;
    }
    const double scale = kKelvinPerMHz / temperature;
    double sum = 0.0;
    for (Eigen::Index i = 0; i < e.size(); ++i) {
        sum += std::exp(-(e(i) - e(0)) * scale);
    }
    return (std::exp(-(e(lower) - e(0)) * scale) - std::exp(-(e(upper) - e(0)) * scale)) / sum;
}

}  // namespace

ResonanceFinder::ResonanceFinder(const SpinHamiltonian& hamiltonian)
    : h_(hamiltonian), solver_(hamiltonian.dimension) {}

bool ResonanceFinder::solveAt(double field) {
    if (field == solvedField_) {
        return solvedFinite_;
    }
    matrix_ = h_.fieldFree;
    matrix_ += field * zeeman_;
    solvedFinite_ = solver_.solve(matrix_);
    failed_ = failed_ || !solvedFinite_;
    solvedField_ = field;
    ++diagonalisations_;
    return solvedFinite_;
}

ResonanceFinder::FieldPoint ResonanceFinder::pointAt(double field) {
    solveAt(field);
    FieldPoint point;
    point.field = field;
    point.energies = solver_.values();
    point.vectors = solver_.vectors();
    product_.noalias() = zeeman_ * point.vectors;
    point.slopes.resize(h_.dimension);
    for (int i = 0; i < h_.dimension; ++i) {
        point.slopes(i) = point.vectors.col(i).dot(product_.col(i)).real();
    }
    return point;
}

Eigen::VectorXd ResonanceFinder::levels(const Direction& n, double field) {
    zeeman_ = h_.zeemanAlong(n);
    solvedField_ = std::numeric_limits<double>::quiet_NaN();
    solveAt(field);
    return solver_.values();
}

Resonance ResonanceFinder::solvedResonance(const Direction& n, int lower, int upper,
                                           double position, bool fieldSweep,
                                           const ResonanceOptions& options) {
    const ComplexMatrix& vectors = solver_.vectors();
    Resonance r;
    r.position = position;
    r.lower = lower;
    r.upper = upper;
    r.moment = pairMoment(h_, vectors, lower, upper, n, options.detection);
    if (fieldSweep) {
        const auto u = vectors.col(lower);
        const auto v = vectors.col(upper);
        const double slope = std::abs(v.dot(zeeman_ * v).real() - u.dot(zeeman_ * u).real());
        r.jacobian = slope > 0.0 ? 1.0 / slope : 0.0;
    }
    r.population = populationDifference(solver_.values(), lower, upper, options.temperature);
    return r;
}

bool ResonanceFinder::refineRoot(int lower, int upper, double guess, double low, double high,
                                 double tolerance, const Sweep& sweep, double& root) {
    // Newton steps on E_upper - E_lower - nu; a step may leave the stretch the guess came from
    // by one stretch's length at most, else the crossing was one of the interpolation only.
    const double reach = high - low;
    double field = guess;
    for (int iteration = 0; iteration < 40; ++iteration) {
        solveAt(field);
        const ComplexMatrix& vectors = solver_.vectors();
        const Eigen::VectorXd& e = solver_.values();
        const auto u = vectors.col(lower);
        const auto v = vectors.col(upper);
        const double slope = v.dot(zeeman_ * v).real() - u.dot(zeeman_ * u).real();
        const double value = e(upper) - e(lower) - sweep.frequency;
        if (slope == 0.0 || !std::isfinite(slope)) {
            return false;
        }
        const double step = -value / slope;
        const double next = field + step;
        if (next < low - reach || next > high + reach || next < 0.0) {
            return false;
        }
        if (std::abs(step) <= tolerance) {
            root = next;
            return true;
        }
        field = next;
    }
    return false;
}

void ResonanceFinder::searchPiece(const FieldPoint& a, const FieldPoint& b, double errorEstimate,
                                  int depth, bool includeRightEnd, const Sweep& sweep) {
    const ResonanceOptions& options = *sweep.options;
    const double width = b.field - a.field;
    constexpr double kLargestHermiteTerm = 4.0 / 27.0;
    struct Candidate {
        int lower;
        int upper;
        double t;
        Cubic pair;
    };
    // Few crossings share a stretch; more than this many make the stretch be halved.
    constexpr int kMostCandidates = 64;
    std::array<Candidate, kMostCandidates> candidates;
    int count = 0;
    bool crowded = false;
    double weakestSlope = std::numeric_limits<double>::infinity();  // MHz per gauss
    for (int i = 0; i < h_.dimension; ++i) {
        for (int j = i + 1; j < h_.dimension; ++j) {
            const double f0 = a.energies(j) - a.energies(i) - sweep.frequency;
            const double f1 = b.energies(j) - b.energies(i) - sweep.frequency;
            const double d0 = (a.slopes(j) - a.slopes(i)) * width;
            const double d1 = (b.slopes(j) - b.slopes(i)) * width;
            // The slope terms move the polynomial by at most 4/27 of each slope from the line
            // between its end values: a pair far from resonance needs no root search.
            const double wobble = kLargestHermiteTerm * (std::abs(d0) + std::abs(d1));
            if (std::min(f0, f1) - wobble > 0.0 || std::max(f0, f1) + wobble < 0.0) {
                continue;
            }
            const Cubic pair = Cubic::hermite(f0, d0, f1, d1);
            std::array<double, 3> roots{};
            const int found = cubicRoots(pair, includeRightEnd, roots);
            for (int k = 0; k < found; ++k) {
                const double t = roots[static_cast<std::size_t>(k)];
                if (count == kMostCandidates) {
                    crowded = true;
                    break;
                }
                candidates[static_cast<std::size_t>(count++)] = {i, j, t, pair};
                const double slope = std::abs(pair.slope(t)) / width;
                weakestSlope = std::min(weakestSlope, slope);
            }
        }
    }
    if (count == 0) {
        return;
    }
    // The interpolation's error in energy moves a crossing by error / slope. Moments vary slowly
    // with the field: across a short stretch they are interpolated from its ends.
    const bool accurate = !crowded && errorEstimate <= options.fieldTolerance * weakestSlope;
    const bool shortStretch = width <= sweep.width / 16.0;
    if ((!accurate || !shortStretch) && depth < options.deepestHalving) {
        const FieldPoint mid = pointAt(a.field + 0.5 * width);
        double error = 0.0;
        for (int i = 0; i < h_.dimension; ++i) {
            const double predicted =
                0.5 * (a.energies(i) + b.energies(i)) + 0.125 * width * (a.slopes(i) - b.slopes(i));
            error = std::max(error, std::abs(predicted - mid.energies(i)));
        }
        // A cubic interpolation's error falls with the fourth power of the stretch.
        searchPiece(a, mid, error / 16.0, depth + 1, false, sweep);
        searchPiece(mid, b, error / 16.0, depth + 1, includeRightEnd, sweep);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const Candidate& c = candidates[static_cast<std::size_t>(k)];
        const double guess = a.field + c.t * width;
        if (!accurate) {
            double root = 0.0;
            if (refineRoot(c.lower, c.upper, guess, a.field, b.field, 1e-3 * options.fieldTolerance,
                           sweep, root)) {
                sweep.out->push_back(
                    solvedResonance(*sweep.n, c.lower, c.upper, root, true, options));
            }
            continue;
        }
        Resonance r;
        r.position = guess;
        r.lower = c.lower;
        r.upper = c.upper;
        const double ma = pairMoment(h_, a.vectors, c.lower, c.upper, *sweep.n, options.detection);
        const double mb = pairMoment(h_, b.vectors, c.lower, c.upper, *sweep.n, options.detection);
        r.moment = (1.0 - c.t) * ma + c.t * mb;
        const double slope = std::abs(c.pair.slope(c.t)) / width;
        r.jacobian = slope > 0.0 ? 1.0 / slope : 0.0;
        if (options.temperature > 0.0) {
            Eigen::VectorXd e(h_.dimension);
            for (int i = 0; i < h_.dimension; ++i) {
                e(i) = Cubic::hermite(a.energies(i), a.slopes(i) * width, b.energies(i),
                                      b.slopes(i) * width)
                           .at(c.t);
            }
            r.population = populationDifference(e, c.lower, c.upper, options.temperature);
        }
        sweep.out->push_back(r);
    }
}

void ResonanceFinder::fieldResonances(const Direction& n, double frequency, double fieldMin,
                                      double fieldMax, const ResonanceOptions& options,
                                      std::vector<Resonance>& out) {
    zeeman_ = h_.zeemanAlong(n);
    solvedField_ = std::numeric_limits<double>::quiet_NaN();
    const double low = std::max(fieldMin, 0.0);
    const double high = fieldMax;
    if (!(high > low) || !std::isfinite(high) || !(frequency > 0.0)) {
        return;
    }
    const std::size_t first = out.size();
    failed_ = false;
    const Sweep sweep{&n, frequency, high - low, &options, &out};
    const int intervals = std::max(options.initialIntervals, 1);
    // Each interval is halved until the interpolated levels agree with the computed ones at its
    // midpoint; the two halves are then searched for crossings.
    struct Span {
        FieldPoint a, b;
        int depth;
        bool last;
    };
    FieldPoint left = pointAt(low);
    for (int k = 0; k < intervals; ++k) {
        FieldPoint right = pointAt(low + (high - low) * (k + 1) / intervals);
        std::vector<Span> pending;
        pending.push_back({left, right, 0, k + 1 == intervals});
        while (!pending.empty()) {
            Span span = std::move(pending.back());
            pending.pop_back();
            const double w = span.b.field - span.a.field;
            FieldPoint mid = pointAt(span.a.field + 0.5 * w);
            double error = 0.0;
            for (int i = 0; i < h_.dimension; ++i) {
                const double predicted = 0.5 * (span.a.energies(i) + span.b.energies(i)) +
                                         0.125 * w * (span.a.slopes(i) - span.b.slopes(i));
                error = std::max(error, std::abs(predicted - mid.energies(i)));
            }
            if (error > options.energyTolerance && span.depth < options.deepestHalving) {
                // The right half goes on the stack first, so the left half is searched first.
                pending.push_back({mid, span.b, span.depth + 1, span.last});
                pending.push_back({span.a, std::move(mid), span.depth + 1, false});
                continue;
            }
            searchPiece(span.a, mid, error / 16.0, span.depth + 1, false, sweep);
            searchPiece(mid, span.b, error / 16.0, span.depth + 1, span.last, sweep);
        }
        left = std::move(right);
    }
    tidy(out, first, low, high, options);
}

std::size_t ResonanceFinder::tidy(std::vector<Resonance>& out, std::size_t first, double low,
                                  double high, const ResonanceOptions& options) const {
    // Roots refined from neighbouring stretches may meet on one field: keep one of each.
    std::sort(out.begin() + static_cast<long>(first), out.end(),
              [](const Resonance& x, const Resonance& y) {
                  return x.lower != y.lower   ? x.lower < y.lower
                         : x.upper != y.upper ? x.upper < y.upper
                                              : x.position < y.position;
              });
    const double same = 10.0 * options.fieldTolerance;
    const auto end = std::unique(out.begin() + static_cast<long>(first), out.end(),
                                 [same](const Resonance& x, const Resonance& y) {
                                     return x.lower == y.lower && x.upper == y.upper &&
                                            std::abs(x.position - y.position) < same;
                                 });
    const auto met = static_cast<std::size_t>(out.end() - end);
    out.erase(end, out.end());
    // A Hamiltonian that is not finite somewhere has no resonances to give.
    if (failed_) {
        out.resize(first);
        return met;
    }
    // Inside the sweep only (a refined root may have stepped just outside it).
    out.erase(
        std::remove_if(out.begin() + static_cast<long>(first), out.end(),
                       [&](const Resonance& r) { return r.position < low || r.position > high; }),
        out.end());
    return met;
}

bool ResonanceFinder::followResonances(const Direction& n, double frequency, double fieldMin,
                                       double fieldMax, const ResonanceOptions& options,
                                       std::span<const ResonanceSeed> seeds,
                                       std::vector<Resonance>& out) {
    zeeman_ = h_.zeemanAlong(n);
    solvedField_ = std::numeric_limits<double>::quiet_NaN();
    const double low = std::max(fieldMin, 0.0);
    const double high = fieldMax;
    if (!(high > low) || !std::isfinite(high) || !(frequency > 0.0)) {
        return true;
    }
    const std::size_t first = out.size();
    failed_ = false;
    const Sweep sweep{&n, frequency, high - low, &options, &out};
    bool settled = true;
    for (const ResonanceSeed& seed : seeds) {
        if (seed.lower < 0 || seed.upper <= seed.lower || seed.upper >= h_.dimension ||
            !std::isfinite(seed.field)) {
            continue;
        }
        // A seed a little outside the sweep may still lead into it; one far outside may not.
        const double guess = std::clamp(seed.field, low, high);
        double root = 0.0;
        // Newton's steps shrink quadratically: once one is below the tolerance the root is
        // good to far better.
        if (refineRoot(seed.lower, seed.upper, guess, low, high, options.fieldTolerance, sweep,
                       root)) {
            out.push_back(solvedResonance(n, seed.lower, seed.upper, root, true, options));
        } else {
            settled = false;
        }
    }
    const std::size_t met = tidy(out, first, low, high, options);
    return settled && met == 0 && !failed_;
}

void ResonanceFinder::frequencyResonances(const Direction& n, double field, double frequencyMin,
                                          double frequencyMax, const ResonanceOptions& options,
                                          std::vector<Resonance>& out) {
    zeeman_ = h_.zeemanAlong(n);
    solvedField_ = std::numeric_limits<double>::quiet_NaN();
    if (!solveAt(field)) {
        return;
    }
    const Eigen::VectorXd e = solver_.values();
    for (int i = 0; i < h_.dimension; ++i) {
        for (int j = i + 1; j < h_.dimension; ++j) {
            const double separation = e(j) - e(i);
            if (separation >= frequencyMin && separation <= frequencyMax) {
                out.push_back(solvedResonance(n, i, j, separation, false, options));
            }
        }
    }
}

}  // namespace epr::exact
