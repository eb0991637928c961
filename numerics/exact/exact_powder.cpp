#include "numerics/exact/exact_powder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "powder/orientation_quadrature.hpp"

namespace epr::exact {

namespace {

using powder::evenGaussLegendre;
using powder::kFewestNodes;
using powder::midpointNodes;
using powder::QuadratureNodes;

constexpr double kQuarterTurn = std::numbers::pi / 2.0;

bool diagonal(const Tensor& t) {
    const double scale = t.cwiseAbs().maxCoeff();
    const double off = std::max({std::abs(t(0, 1)), std::abs(t(0, 2)), std::abs(t(1, 2)),
                                 std::abs(t(1, 0)), std::abs(t(2, 0)), std::abs(t(2, 1))});
    return off <= 1e-12 * scale;
}

bool axialAboutZ(const Tensor& t) {
    const double scale = t.cwiseAbs().maxCoeff();
    return diagonal(t) && std::abs(t(0, 0) - t(1, 1)) <= 1e-12 * scale;
}

Direction directionAt(double theta, double phi) {
    return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
}

// One transition at one node: its level pair and which of that pair's resonances (by field).
struct TrackValue {
    long key = 0;
    double field = 0.0;
    double intensity = 0.0;
};

long trackKey(int lower, int upper, int rank, int dimension) {
    return (static_cast<long>(lower) * dimension + upper) * 8 + std::min(rank, 7);
}

// The resonances of one orientation as track values, ordered by key.
std::vector<TrackValue> tracksOf(std::vector<Resonance>& found, int dimension) {
    std::sort(found.begin(), found.end(), [](const Resonance& a, const Resonance& b) {
        return a.lower != b.lower   ? a.lower < b.lower
               : a.upper != b.upper ? a.upper < b.upper
                                    : a.position < b.position;
    });
    std::vector<TrackValue> tracks;
    tracks.reserve(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        int rank = 0;
        while (rank < static_cast<int>(i) &&
               found[i - 1 - static_cast<std::size_t>(rank)].lower == found[i].lower &&
               found[i - 1 - static_cast<std::size_t>(rank)].upper == found[i].upper) {
            ++rank;
        }
        tracks.push_back({trackKey(found[i].lower, found[i].upper, rank, dimension),
                          found[i].position, found[i].intensity()});
    }
    return tracks;
}

// Weights of the cubic through the four positions x at `at`.
std::array<double, 4> lagrangeWeights(const std::array<double, 4>& x, double at) {
    std::array<double, 4> w{};
    for (std::size_t a = 0; a < 4; ++a) {
        double product = 1.0;
        for (std::size_t b = 0; b < 4; ++b) {
            if (b != a) {
                product *= (at - x[b]) / (x[a] - x[b]);
            }
        }
        w[a] = product;
    }
    return w;
}

// How an interpolation met the resonances solved at a node between its stencil's nodes.
enum class Fit {
    good,      // every transition within the tolerances
    off,       // some field or intensity beyond them
    mismatch,  // the nodes do not hold the same transitions
};

// Four neighbouring nodes along one axis of the grid: where each lies (ghosts beyond the ends
// at their mirrored or periodic positions), which stored node it stands for, and whether that
// node is to be read on the opposite column (the hemisphere's theta ghosts: (-theta, phi) is
// (theta, phi + pi), and (pi/2 + d, phi) is (pi/2 - d, phi + pi)).
struct Stencil {
    std::array<double, 4> position{};
    std::array<int, 4> index{};
    std::array<bool, 4> opposite{};
};

// The coarse grid: rows of theta in [0, pi/2] by columns of phi (one column when axial; [0,
// pi/2] for the octant; the whole turn for the hemisphere, where every column has its opposite
// phi + pi), refined by rows and columns.
class CoarseGrid {
  public:
    using Solve = std::function<std::vector<TrackValue>(double theta, double phi)>;

    CoarseGrid(PowderSymmetry symmetry, int thetaIntervals, int phiIntervalsPerQuarter, Solve solve)
        : symmetry_(symmetry), solve_(std::move(solve)) {
        const int rows = std::max(thetaIntervals, 2) + 1;
        for (int k = 0; k < rows; ++k) {
            theta_.push_back(kQuarterTurn * k / (rows - 1));
        }
        if (symmetry == PowderSymmetry::axial) {
            phi_.push_back(0.0);
        } else if (symmetry == PowderSymmetry::octant) {
            const int columns = std::max(phiIntervalsPerQuarter, 2) + 1;
            for (int l = 0; l < columns; ++l) {
                phi_.push_back(kQuarterTurn * l / (columns - 1));
            }
        } else {
            const int columns = 4 * std::max(phiIntervalsPerQuarter, 1);
            for (int l = 0; l < columns; ++l) {
                phi_.push_back(4.0 * kQuarterTurn * l / columns);
            }
        }
        nodes_.resize(theta_.size());
        for (std::size_t k = 0; k < theta_.size(); ++k) {
            nodes_[k] = solveRow(theta_[k]);
        }
    }

    int rows() const { return static_cast<int>(theta_.size()); }
    int columns() const { return static_cast<int>(phi_.size()); }
    double theta(int k) const { return theta_[static_cast<std::size_t>(k)]; }
    double phi(int l) const { return phi_[static_cast<std::size_t>(l)]; }
    bool axial() const { return symmetry_ == PowderSymmetry::axial; }
    bool hemisphere() const { return symmetry_ == PowderSymmetry::hemisphere; }
    int solved() const { return solved_; }
    const std::vector<TrackValue>& at(int k, int l) const {
        return nodes_[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)];
    }
    // The column of phi + pi (the hemisphere's columns come in opposite pairs).
    int opposite(int l) const { return (l + columns() / 2) % columns(); }

    // The cell of theta (rows k and k + 1) with its stencil.
    Stencil thetaStencil(int k) const {
        const int last = rows() - 1;
        Stencil s;
        for (int a = 0; a < 4; ++a) {
            const int i = k - 1 + a;
            const auto ia = static_cast<std::size_t>(a);
            if (i < 0) {
                s.index[ia] = -i;
                s.position[ia] = -theta(-i);
                s.opposite[ia] = hemisphere();
            } else if (i > last) {
                s.index[ia] = 2 * last - i;
                s.position[ia] = 2.0 * kQuarterTurn - theta(2 * last - i);
                s.opposite[ia] = hemisphere();
            } else {
                s.index[ia] = i;
                s.position[ia] = theta(i);
            }
        }
        return s;
    }
    Stencil phiStencil(int l) const {
        const int count = columns();
        Stencil s;
        for (int b = 0; b < 4; ++b) {
            const int i = l - 1 + b;
            const auto ib = static_cast<std::size_t>(b);
            if (hemisphere()) {
                const int wrapped = ((i % count) + count) % count;
                s.index[ib] = wrapped;
                s.position[ib] =
                    phi(wrapped) + 4.0 * kQuarterTurn * std::floor(static_cast<double>(i) / count);
            } else if (i < 0) {
                s.index[ib] = -i;
                s.position[ib] = -phi(-i);
            } else if (i > count - 1) {
                s.index[ib] = 2 * (count - 1) - i;
                s.position[ib] = 2.0 * kQuarterTurn - phi(2 * (count - 1) - i);
            } else {
                s.index[ib] = i;
                s.position[ib] = phi(i);
            }
        }
        return s;
    }
    // The row cell and column cell holding (theta, phi).
    int thetaCell(double theta) const {
        const auto at = std::upper_bound(theta_.begin(), theta_.end(), theta);
        return std::clamp(static_cast<int>(at - theta_.begin()) - 1, 0, rows() - 2);
    }
    int phiCell(double phi) const {
        if (axial()) {
            return 0;
        }
        const auto at = std::upper_bound(phi_.begin(), phi_.end(), phi);
        const int cells = hemisphere() ? columns() : columns() - 1;
        return std::clamp(static_cast<int>(at - phi_.begin()) - 1, 0, cells - 1);
    }

    // Adds rows halfway through every interval of theta whose interpolation misses the new row
    // (`fits` says how), until none does or the intervals reach the finest step for how they
    // missed: a change in which transitions there are is left to the exact fine nodes sooner.
    template <class Fits>
    void refineRows(const Fits& fits, double finest, double finestMismatch, int passes) {
        std::vector<double> limit(theta_.size() - 1, 0.0);  // 0: not yet checked
        for (int pass = 0; pass < passes; ++pass) {
            bool added = false;
            for (int k = rows() - 2; k >= 0; --k) {
                const auto kk = static_cast<std::size_t>(k);
                const double step = theta(k + 1) - theta(k);
                if (limit[kk] > 0.0 && step <= limit[kk]) {
                    continue;
                }
                const double middle = 0.5 * (theta(k) + theta(k + 1));
                std::vector<std::vector<TrackValue>> row = solveRow(middle);
                const Stencil s = thetaStencil(k);
                const std::array<double, 4> w = lagrangeWeights(s.position, middle);
                Fit worst = Fit::good;
                for (int l = 0; l < columns(); ++l) {
                    std::array<const std::vector<TrackValue>*, 4> stencil{};
                    for (std::size_t a = 0; a < 4; ++a) {
                        stencil[a] = &at(s.index[a], s.opposite[a] ? opposite(l) : l);
                    }
                    worst = std::max(worst, fits(stencil, w, row[static_cast<std::size_t>(l)]));
                }
                const double next = limitFor(worst, step, finest, finestMismatch);
                theta_.insert(theta_.begin() + k + 1, middle);
                nodes_.insert(nodes_.begin() + k + 1, std::move(row));
                limit[kk] = next;
                limit.insert(limit.begin() + k + 1, next);
                added = true;
            }
            if (!added) {
                break;
            }
        }
    }

    // The same along phi; in the hemisphere a column and its opposite are checked and added
    // together, so that every column keeps its opposite.
    template <class Fits>
    void refineColumns(const Fits& fits, double finest, double finestMismatch, int passes) {
        if (axial()) {
            return;
        }
        std::vector<double> limit(
            static_cast<std::size_t>(hemisphere() ? columns() / 2 : columns() - 1), 0.0);
        for (int pass = 0; pass < passes; ++pass) {
            bool added = false;
            for (int l = static_cast<int>(limit.size()) - 1; l >= 0; --l) {
                const auto ll = static_cast<std::size_t>(l);
                const double step = phi(l + 1) - phi(l);
                if (limit[ll] > 0.0 && step <= limit[ll]) {
                    continue;
                }
                const double middle = 0.5 * (phi(l) + phi(l + 1));
                std::vector<std::vector<TrackValue>> column = solveColumn(middle);
                Fit worst = columnFit(fits, l, middle, column);
                std::vector<std::vector<TrackValue>> across;
                const int half = columns() / 2;
                if (hemisphere()) {
                    across = solveColumn(middle + 2.0 * kQuarterTurn);
                    worst = std::max(
                        worst, columnFit(fits, l + half, middle + 2.0 * kQuarterTurn, across));
                    insertColumn(l + half + 1, middle + 2.0 * kQuarterTurn, std::move(across));
                }
                insertColumn(l + 1, middle, std::move(column));
                const double next = limitFor(worst, step, finest, finestMismatch);
                limit[ll] = next;
                limit.insert(limit.begin() + l + 1, next);
                added = true;
            }
            if (!added) {
                break;
            }
        }
    }

  private:
    std::vector<std::vector<TrackValue>> solveRow(double theta) {
        std::vector<std::vector<TrackValue>> row(phi_.size());
        for (std::size_t l = 0; l < phi_.size(); ++l) {
            // Along z every phi is the same orientation.
            if (theta == 0.0 && l > 0) {
                row[l] = row[0];
                continue;
            }
            row[l] = solve_(theta, phi_[l]);
            ++solved_;
        }
        return row;
    }
    std::vector<std::vector<TrackValue>> solveColumn(double phi) {
        std::vector<std::vector<TrackValue>> column(theta_.size());
        for (std::size_t k = 0; k < theta_.size(); ++k) {
            if (theta_[k] == 0.0) {
                column[k] = nodes_[k][0];  // along z every phi is the same orientation
                continue;
            }
            column[k] = solve_(theta_[k], phi);
            ++solved_;
        }
        return column;
    }
    template <class Fits>
    Fit columnFit(const Fits& fits, int l, double middle,
                  const std::vector<std::vector<TrackValue>>& column) const {
        const Stencil s = phiStencil(l);
        const std::array<double, 4> w = lagrangeWeights(s.position, middle);
        Fit worst = Fit::good;
        for (int k = 0; k < rows(); ++k) {
            std::array<const std::vector<TrackValue>*, 4> stencil{};
            for (std::size_t b = 0; b < 4; ++b) {
                stencil[b] = &at(k, s.index[b]);
            }
            worst = std::max(worst, fits(stencil, w, column[static_cast<std::size_t>(k)]));
        }
        return worst;
    }
    void insertColumn(int l, double position, std::vector<std::vector<TrackValue>> column) {
        phi_.insert(phi_.begin() + l, position);
        for (std::size_t k = 0; k < theta_.size(); ++k) {
            nodes_[k].insert(nodes_[k].begin() + l, std::move(column[k]));
        }
    }
    // How far an interval is halved again: not at all when it fitted.
    static double limitFor(Fit fit, double step, double finest, double finestMismatch) {
        switch (fit) {
            case Fit::good:
                return step;
            case Fit::off:
                return finest;
            case Fit::mismatch:
                break;
        }
        return finestMismatch;
    }

    PowderSymmetry symmetry_;
    Solve solve_;
    std::vector<double> theta_;
    std::vector<double> phi_;
    std::vector<std::vector<std::vector<TrackValue>>> nodes_;  // [row][column]
    int solved_ = 0;
};

bool sameTracks(const std::vector<TrackValue>& a, const std::vector<TrackValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key) {
            return false;
        }
    }
    return true;
}

int nodesFor(double rate, double range, double halfWidthsPerNode) {
    const double wanted = std::ceil(rate * range / halfWidthsPerNode);
    if (!(wanted > kFewestNodes)) {
        return kFewestNodes;
    }
    return wanted < QuadratureNodes::kMaxCount ? static_cast<int>(wanted)
                                               : QuadratureNodes::kMaxCount;
}

}  // namespace

long diagonalisationsFor(double work, int dimension) {
    constexpr double kFewest = 20000.0;
    const double cube = std::pow(std::max(dimension, 1), 3.0);
    return static_cast<long>(std::max(work / cube, kFewest));
}

PowderSymmetry powderSymmetry(const SpinSystem& system) {
    bool axial = axialAboutZ(system.g) && axialAboutZ(system.zeroField);
    bool octant = diagonal(system.g) && diagonal(system.zeroField);
    for (const Nucleus& nucleus : system.nuclei) {
        axial = axial && axialAboutZ(nucleus.hyperfine) && axialAboutZ(nucleus.quadrupole);
        octant = octant && diagonal(nucleus.hyperfine) && diagonal(nucleus.quadrupole);
    }
    return axial ? PowderSymmetry::axial
                 : (octant ? PowderSymmetry::octant : PowderSymmetry::hemisphere);
}

PowderSummary averageOverPowder(const SpinHamiltonian& hamiltonian, PowderSymmetry symmetry,
                                const PowderSweep& sweep, const PowderOptions& options,
                                const std::function<void(std::span<const PowderLine>)>& add,
                                const Progress& progress) {
    PowderSummary summary;
    const double low = sweep.fieldMin - options.margin;
    const double high = sweep.fieldMax + options.margin;
    ResonanceFinder finder(hamiltonian);
    std::vector<Resonance> found;
    const int dimension = hamiltonian.dimension;
    const auto overBudget = [&] {
        return options.mostDiagonalisations > 0 &&
               finder.diagonalisations() > options.mostDiagonalisations;
    };
    const auto solve = [&](double theta, double phi) {
        found.clear();
        if (overBudget()) {
            return std::vector<TrackValue>{};
        }
        finder.fieldResonances(directionAt(theta, phi), sweep.frequency, low, high,
                               options.resonance, found);
        return tracksOf(found, dimension);
    };

    const auto stopped = [&] {
        summary.diagonalisations = finder.diagonalisations();
        summary.tooCostly = overBudget();
        summary.cancelled = summary.tooCostly || progress.stopRequested();
        return summary.cancelled;
    };
    CoarseGrid grid(symmetry, options.thetaIntervals, options.phiIntervalsPerQuarter, solve);
    if (stopped()) {
        summary.cancelled = true;
        return summary;
    }
    const double width = std::max(options.narrowestHalfWidth, 1e-6);
    const double fieldTolerance = options.interpolationWidths * width;
    // Whether the cubic through four stored nodes meets the resonances solved between them.
    const auto fits = [&](const std::array<const std::vector<TrackValue>*, 4>& stencil,
                          const std::array<double, 4>& w, const std::vector<TrackValue>& solved) {
        for (const auto* node : stencil) {
            if (!sameTracks(*node, solved)) {
                return Fit::mismatch;
            }
        }
        double strongest = 0.0;
        for (const TrackValue& t : solved) {
            strongest = std::max(strongest, t.intensity);
        }
        for (std::size_t t = 0; t < solved.size(); ++t) {
            double field = 0.0;
            double intensity = 0.0;
            for (std::size_t a = 0; a < 4; ++a) {
                field += w[a] * (*stencil[a])[t].field;
                intensity += w[a] * (*stencil[a])[t].intensity;
            }
            if (std::abs(field - solved[t].field) > fieldTolerance ||
                std::abs(intensity - solved[t].intensity) >
                    options.interpolationIntensity * strongest) {
                return Fit::off;
            }
        }
        return Fit::good;
    };
    constexpr int kRefinements = 12;
    // Where the transitions change, a few exact fine nodes cost less than a dense grid.
    const double finestMismatch = 16.0 * options.finestStep;
    grid.refineRows(fits, options.finestStep, finestMismatch, kRefinements);
    grid.refineColumns(fits, options.finestStep, finestMismatch, kRefinements);
    summary.coarseOrientations = grid.solved();
    if (stopped()) {
        return summary;
    }

    // How fast the tracks move, in narrowest half widths per radian, between neighbours that
    // hold the same transition.
    const auto movement = [](const std::vector<TrackValue>& a, const std::vector<TrackValue>& b) {
        double largest = 0.0;
        std::size_t j = 0;
        for (const TrackValue& t : a) {
            while (j < b.size() && b[j].key < t.key) {
                ++j;
            }
            if (j < b.size() && b[j].key == t.key) {
                largest = std::max(largest, std::abs(t.field - b[j].field));
            }
        }
        return largest;
    };
    double thetaRate = 0.0;
    double phiRate = 0.0;
    for (int k = 0; k < grid.rows(); ++k) {
        for (int l = 0; l < grid.columns(); ++l) {
            if (k + 1 < grid.rows()) {
                thetaRate = std::max(thetaRate, movement(grid.at(k, l), grid.at(k + 1, l)) /
                                                    (grid.theta(k + 1) - grid.theta(k)));
            }
            if (!grid.axial() && l + 1 < grid.columns()) {
                phiRate = std::max(phiRate, movement(grid.at(k, l), grid.at(k, l + 1)) /
                                                (grid.phi(l + 1) - grid.phi(l)));
            }
        }
    }
    const double phiRange =
        symmetry == PowderSymmetry::hemisphere ? 4.0 * kQuarterTurn : kQuarterTurn;
    int thetaNodes = nodesFor(thetaRate / width, kQuarterTurn, options.halfWidthsPerNode);
    int phiNodes =
        grid.axial() ? 1 : nodesFor(phiRate / width, phiRange, options.halfWidthsPerNode);
    const double orientations = static_cast<double>(thetaNodes) * phiNodes;
    if (orientations > options.mostOrientations) {
        const double shrink = std::sqrt(options.mostOrientations / orientations);
        thetaNodes = std::max(static_cast<int>(thetaNodes * shrink), kFewestNodes);
        phiNodes = grid.axial() ? 1 : std::max(static_cast<int>(phiNodes * shrink), 1);
    }
    summary.cosThetaNodes = thetaNodes;
    summary.phiNodes = phiNodes;
    const QuadratureNodes cosTheta = evenGaussLegendre(thetaNodes);
    const QuadratureNodes phi = midpointNodes(phiNodes, phiRange);

    // Each fine phi node's column cell and weights, worked out once.
    struct PhiPlace {
        int cell = 0;
        Stencil stencil;
        std::array<double, 4> weights{0.0, 1.0, 0.0, 0.0};
    };
    std::vector<PhiPlace> phiPlaces(static_cast<std::size_t>(phi.count));
    for (int j = 0; j < phi.count; ++j) {
        PhiPlace& place = phiPlaces[static_cast<std::size_t>(j)];
        if (!grid.axial()) {
            const double p = phi.position[static_cast<std::size_t>(j)];
            place.cell = grid.phiCell(p);
            place.stencil = grid.phiStencil(place.cell);
            place.weights = lagrangeWeights(place.stencil.position, p);
        } else {
            place.stencil.index = {0, 0, 0, 0};
        }
    }
    const int phiStencilSize = grid.axial() ? 1 : 4;

    progress.range(1, cosTheta.count);
    std::vector<PowderLine> row;
    std::vector<const std::vector<TrackValue>*> stencil(16);
    for (int i = 0; i < cosTheta.count; ++i) {
        const double c = cosTheta.position[static_cast<std::size_t>(i)];
        const double theta = std::acos(std::clamp(c, 0.0, 1.0));
        const int k = grid.thetaCell(theta);
        const Stencil ts = grid.thetaStencil(k);
        const std::array<double, 4> wt = lagrangeWeights(ts.position, theta);
        row.clear();
        for (int j = 0; j < phi.count; ++j) {
            const PhiPlace& place = phiPlaces[static_cast<std::size_t>(j)];
            const double p = phi.position[static_cast<std::size_t>(j)];
            const double weight = cosTheta.weight[static_cast<std::size_t>(i)] *
                                  phi.weight[static_cast<std::size_t>(j)];
            const Direction n = directionAt(theta, p);
            // The 4 x 4 stored nodes around the node (4 x 1 when axial).
            bool regular = true;
            for (std::size_t a = 0; a < 4; ++a) {
                for (int b = 0; b < phiStencilSize; ++b) {
                    const int column = place.stencil.index[static_cast<std::size_t>(b)];
                    stencil[a * 4 + static_cast<std::size_t>(b)] =
                        &grid.at(ts.index[a], ts.opposite[a] ? grid.opposite(column) : column);
                }
            }
            const std::vector<TrackValue>& corner = *stencil[1 * 4 + (grid.axial() ? 0 : 1)];
            for (std::size_t a = 0; a < 4 && regular; ++a) {
                for (int b = 0; b < phiStencilSize && regular; ++b) {
                    regular = sameTracks(corner, *stencil[a * 4 + static_cast<std::size_t>(b)]);
                }
            }
            if (!regular) {
                found.clear();
                finder.fieldResonances(n, sweep.frequency, low, high, options.resonance, found);
                ++summary.solvedFineOrientations;
                for (const Resonance& r : found) {
                    row.push_back({r.position, r.intensity() * weight, r.lower, r.upper, n});
                }
                continue;
            }
            for (std::size_t t = 0; t < corner.size(); ++t) {
                double field = 0.0;
                double intensity = 0.0;
                for (std::size_t a = 0; a < 4; ++a) {
                    for (int b = 0; b < phiStencilSize; ++b) {
                        const double w =
                            wt[a] *
                            (grid.axial() ? 1.0 : place.weights[static_cast<std::size_t>(b)]);
                        const TrackValue& v = (*stencil[a * 4 + static_cast<std::size_t>(b)])[t];
                        field += w * v.field;
                        intensity += w * v.intensity;
                    }
                }
                if (field < low || field > high) {
                    continue;
                }
                const auto lower = static_cast<int>(corner[t].key / 8 / dimension);
                const auto upper = static_cast<int>(corner[t].key / 8 % dimension);
                row.push_back({field, std::max(intensity, 0.0) * weight, lower, upper, n});
            }
        }
        if (overBudget()) {
            stopped();
            return summary;
        }
        add(row);
        progress.report(0, i + 1);
        if (stopped()) {
            return summary;
        }
    }
    summary.diagonalisations = finder.diagonalisations();
    return summary;
}

}  // namespace epr::exact
