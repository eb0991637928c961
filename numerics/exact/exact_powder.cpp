#include "numerics/exact/exact_powder.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <thread>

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

using Stencil4 = std::array<const std::vector<TrackValue>*, 4>;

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

// The tracks the cubic through four nodes gives at weights w, where the four hold the same
// transitions; nothing where they do not (the level structure changes there, and a node between
// them needs the full search).
std::optional<std::vector<TrackValue>> predictedTracks(const Stencil4& stencil,
                                                       const std::array<double, 4>& w) {
    for (const auto* node : stencil) {
        if (!sameTracks(*node, *stencil[0])) {
            return std::nullopt;
        }
    }
    std::vector<TrackValue> tracks = *stencil[0];
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        double field = 0.0;
        for (std::size_t a = 0; a < 4; ++a) {
            field += w[a] * (*stencil[a])[t].field;
        }
        tracks[t].field = field;
    }
    return tracks;
}

// The field band whose lines matter: the sweep with the margin, and around it the band the
// coarse nodes are searched over, so that a line leaving the sweep is still followed a while.
struct FieldBands {
    double low = 0.0;  // the sweep with its margin
    double high = 0.0;
    double nearLow = 0.0;  // a line beyond these is far from the sweep
    double nearHigh = 0.0;
    double searchLow = 0.0;  // the coarse nodes' search
    double searchHigh = 0.0;

    bool near(double field) const { return field >= nearLow && field <= nearHigh; }
};

// The index of `key` in a node's tracks (ordered by key), or -1.
long indexOf(const std::vector<TrackValue>& node, long key) {
    const auto at =
        std::lower_bound(node.begin(), node.end(), key,
                         [](const TrackValue& t, long wanted) { return t.key < wanted; });
    return at != node.end() && at->key == key ? at - node.begin() : -1;
}

// The keys every node holds, where the nodes differ only by level pairs far from the sweep
// (every resonance of a pair some node lacks lies beyond the near band wherever it is held):
// those pairs are left out. Nothing where a pair near the sweep comes or goes among the nodes.
std::optional<std::vector<long>> commonKeys(std::span<const std::vector<TrackValue>* const> nodes,
                                            const FieldBands& bands,
                                            std::vector<TrackValue>& scratch) {
    scratch.clear();
    for (const auto* node : nodes) {
        scratch.insert(scratch.end(), node->begin(), node->end());
    }
    std::sort(scratch.begin(), scratch.end(),
              [](const TrackValue& a, const TrackValue& b) { return a.key < b.key; });
    std::vector<long> keys;
    for (std::size_t i = 0; i < scratch.size();) {
        // One level pair: its resonances from i to j.
        std::size_t j = i;
        bool everywhere = true;
        bool near = false;
        while (j < scratch.size() && scratch[j].key / 8 == scratch[i].key / 8) {
            std::size_t k = j;
            while (k < scratch.size() && scratch[k].key == scratch[j].key) {
                near = near || bands.near(scratch[k].field);
                ++k;
            }
            everywhere = everywhere && k - j == nodes.size();
            j = k;
        }
        if (!everywhere && near) {
            return std::nullopt;
        }
        for (std::size_t k = i; k < j && everywhere; k += nodes.size()) {
            keys.push_back(scratch[k].key);
        }
        i = j;
    }
    return keys;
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
    // Solves one orientation: by the full search, or from the tracks predicted there by its
    // neighbours when they are given.
    using Solve = std::function<std::vector<TrackValue>(
        double theta, double phi, const std::optional<std::vector<TrackValue>>& predicted)>;
    using Guesses = std::vector<std::optional<std::vector<TrackValue>>>;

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
            nodes_[k] = solveRow(theta_[k], {});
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
                const Stencil s = thetaStencil(k);
                const std::array<double, 4> w = lagrangeWeights(s.position, middle);
                std::vector<Stencil4> stencils(static_cast<std::size_t>(columns()));
                Guesses guesses(stencils.size());
                for (int l = 0; l < columns(); ++l) {
                    Stencil4& stencil = stencils[static_cast<std::size_t>(l)];
                    for (std::size_t a = 0; a < 4; ++a) {
                        stencil[a] = &at(s.index[a], s.opposite[a] ? opposite(l) : l);
                    }
                    guesses[static_cast<std::size_t>(l)] = predictedTracks(stencil, w);
                }
                std::vector<std::vector<TrackValue>> row = solveRow(middle, guesses);
                Fit worst = Fit::good;
                for (int l = 0; l < columns(); ++l) {
                    const auto ll = static_cast<std::size_t>(l);
                    worst = std::max(worst, fits(stencils[ll], w, row[ll]));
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
                std::vector<std::vector<TrackValue>> column =
                    solveColumn(middle, columnGuesses(l, middle));
                Fit worst = columnFit(fits, l, middle, column);
                std::vector<std::vector<TrackValue>> across;
                const int half = columns() / 2;
                if (hemisphere()) {
                    const double far = middle + 2.0 * kQuarterTurn;
                    across = solveColumn(far, columnGuesses(l + half, far));
                    worst = std::max(worst, columnFit(fits, l + half, far, across));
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
    // A row's orientations, each from its guess where it has one (`guesses` may be empty).
    std::vector<std::vector<TrackValue>> solveRow(double theta, const Guesses& guesses) {
        std::vector<std::vector<TrackValue>> row(phi_.size());
        for (std::size_t l = 0; l < phi_.size(); ++l) {
            // Along z every phi is the same orientation.
            if (theta == 0.0 && l > 0) {
                row[l] = row[0];
                continue;
            }
            row[l] = solve_(theta, phi_[l], l < guesses.size() ? guesses[l] : std::nullopt);
            ++solved_;
        }
        return row;
    }
    std::vector<std::vector<TrackValue>> solveColumn(double phi, const Guesses& guesses) {
        std::vector<std::vector<TrackValue>> column(theta_.size());
        for (std::size_t k = 0; k < theta_.size(); ++k) {
            if (theta_[k] == 0.0) {
                column[k] = nodes_[k][0];  // along z every phi is the same orientation
                continue;
            }
            column[k] = solve_(theta_[k], phi, guesses[k]);
            ++solved_;
        }
        return column;
    }
    // What the columns around the cell l predict for each row at phi = middle.
    Guesses columnGuesses(int l, double middle) const {
        const Stencil s = phiStencil(l);
        const std::array<double, 4> w = lagrangeWeights(s.position, middle);
        Guesses guesses(theta_.size());
        for (int k = 0; k < rows(); ++k) {
            Stencil4 stencil{};
            for (std::size_t b = 0; b < 4; ++b) {
                stencil[b] = &at(k, s.index[b]);
            }
            guesses[static_cast<std::size_t>(k)] = predictedTracks(stencil, w);
        }
        return guesses;
    }
    template <class Fits>
    Fit columnFit(const Fits& fits, int l, double middle,
                  const std::vector<std::vector<TrackValue>>& column) const {
        const Stencil s = phiStencil(l);
        const std::array<double, 4> w = lagrangeWeights(s.position, middle);
        Fit worst = Fit::good;
        for (int k = 0; k < rows(); ++k) {
            Stencil4 stencil{};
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

// Diagonalisations spent on some kind of work, and how many pieces of it.
struct CostTally {
    long solves = 0;
    long count = 0;

    void add(long spent, long pieces) {
        solves += spent;
        count += pieces;
    }
    double mean() const {
        return count > 0 ? static_cast<double>(solves) / static_cast<double>(count) : 0.0;
    }
};

int nodesFor(double rate, double range, double halfWidthsPerNode) {
    const double wanted = std::ceil(rate * range / halfWidthsPerNode);
    if (!(wanted > kFewestNodes)) {
        return kFewestNodes;
    }
    return wanted < QuadratureNodes::kMaxCount ? static_cast<int>(wanted)
                                               : QuadratureNodes::kMaxCount;
}

}  // namespace

int availableThreads() {
    constexpr unsigned kMostThreads = 8;
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
}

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
    // Lines are followed a quarter of the sweep beyond its ends, so that where one leaves the
    // sweep the transitions of the nodes around still agree.
    const double beyond = options.searchBeyond * (high - low);
    const FieldBands bands{low,          high,         low - 0.5 * beyond, high + 0.5 * beyond,
                           low - beyond, high + beyond};
    std::vector<TrackValue> scratch;
    ResonanceFinder finder(hamiltonian);
    std::vector<Resonance> found;
    const int dimension = hamiltonian.dimension;
    long fineDiagonalisations = 0;  // by the fine quadrature's workers
    const auto overBudget = [&] {
        return options.mostDiagonalisations > 0 &&
               finder.diagonalisations() + fineDiagonalisations > options.mostDiagonalisations;
    };
    std::vector<ResonanceSeed> seeds;
    const auto setSeeds = [&](std::span<const TrackValue> tracks) {
        seeds.clear();
        for (const TrackValue& t : tracks) {
            const auto pair = t.key / 8;
            seeds.push_back(
                {static_cast<int>(pair / dimension), static_cast<int>(pair % dimension), t.field});
        }
    };
    // Following the lines from neighbours pays where few lines share many diagonalisations of
    // the search (a zero-field splitting near h nu), not where many lines share few (copper):
    // the costs met so far decide.
    CostTally searches;
    CostTally follows{.solves = 3, .count = 1};  // per line followed
    // The coarse nodes between neighbours that agree on their transitions follow the
    // neighbours' lines, where the costs met so far say that pays and every line settles on a
    // resonance of its own; the others are searched in full.
    const auto solve = [&](double theta, double phi,
                           const std::optional<std::vector<TrackValue>>& predicted) {
        found.clear();
        if (overBudget()) {
            return std::vector<TrackValue>{};
        }
        const Direction n = directionAt(theta, phi);
        const auto lines = static_cast<double>(predicted ? predicted->size() : 0);
        if (predicted && (searches.count == 0 || follows.mean() * lines < searches.mean())) {
            const long before = finder.diagonalisations();
            setSeeds(*predicted);
            const bool settled =
                finder.followResonances(n, sweep.frequency, bands.searchLow, bands.searchHigh,
                                        options.resonance, seeds, found);
            follows.add(finder.diagonalisations() - before, static_cast<long>(predicted->size()));
            if (settled) {
                return tracksOf(found, dimension);
            }
            found.clear();
        }
        const long before = finder.diagonalisations();
        finder.fieldResonances(n, sweep.frequency, bands.searchLow, bands.searchHigh,
                               options.resonance, found);
        searches.add(finder.diagonalisations() - before, 1);
        return tracksOf(found, dimension);
    };

    const auto tally = [&] {
        summary.diagonalisations = finder.diagonalisations() + fineDiagonalisations;
        summary.searchedOrientations = static_cast<int>(searches.count);
        summary.searchDiagonalisations = searches.solves;
    };
    const auto stopped = [&] {
        tally();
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
    // Lines far from the sweep need not fit.
    const auto fits = [&](const Stencil4& stencil, const std::array<double, 4>& w,
                          const std::vector<TrackValue>& solved) {
        const std::array<const std::vector<TrackValue>*, 5> nodes{stencil[0], stencil[1],
                                                                  stencil[2], stencil[3], &solved};
        const std::optional<std::vector<long>> keys = commonKeys(nodes, bands, scratch);
        if (!keys) {
            return Fit::mismatch;
        }
        double strongest = 0.0;
        for (const TrackValue& t : solved) {
            if (bands.near(t.field)) {
                strongest = std::max(strongest, t.intensity);
            }
        }
        for (const long key : *keys) {
            const TrackValue& exact = solved[static_cast<std::size_t>(indexOf(solved, key))];
            if (!bands.near(exact.field)) {
                continue;
            }
            double field = 0.0;
            double intensity = 0.0;
            for (std::size_t a = 0; a < 4; ++a) {
                const TrackValue& v =
                    (*stencil[a])[static_cast<std::size_t>(indexOf(*stencil[a], key))];
                field += w[a] * v.field;
                intensity += w[a] * v.intensity;
            }
            if (std::abs(field - exact.field) > fieldTolerance ||
                std::abs(intensity - exact.intensity) >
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
    const auto movement = [&](const std::vector<TrackValue>& a, const std::vector<TrackValue>& b) {
        double largest = 0.0;
        std::size_t j = 0;
        for (const TrackValue& t : a) {
            while (j < b.size() && b[j].key < t.key) {
                ++j;
            }
            const bool inside = t.field >= low && t.field <= high;
            if (j < b.size() && b[j].key == t.key &&
                (inside || (b[j].field >= low && b[j].field <= high))) {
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

    // The rows of the fine quadrature in blocks, each row computed into its own slot by one
    // worker (so the lines do not depend on how many there are), then handed over in order.
    struct FineWorker {
        explicit FineWorker(const SpinHamiltonian& h) : finder(h) {}
        ResonanceFinder finder;
        std::vector<Resonance> found;
        std::array<const std::vector<TrackValue>*, 16> stencil{};
        std::vector<const std::vector<TrackValue>*> nodes;
        std::vector<TrackValue> scratch;
        int solved = 0;
    };
    const auto fineRow = [&](int i, FineWorker& worker, std::vector<PowderLine>& row) {
        row.clear();
        const double c = cosTheta.position[static_cast<std::size_t>(i)];
        const double theta = std::acos(std::clamp(c, 0.0, 1.0));
        const int k = grid.thetaCell(theta);
        const Stencil ts = grid.thetaStencil(k);
        const std::array<double, 4> wt = lagrangeWeights(ts.position, theta);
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
                    worker.stencil[a * 4 + static_cast<std::size_t>(b)] =
                        &grid.at(ts.index[a], ts.opposite[a] ? grid.opposite(column) : column);
                }
            }
            const std::vector<TrackValue>& corner = *worker.stencil[1 * 4 + (grid.axial() ? 0 : 1)];
            for (std::size_t a = 0; a < 4 && regular; ++a) {
                for (int b = 0; b < phiStencilSize && regular; ++b) {
                    regular =
                        sameTracks(corner, *worker.stencil[a * 4 + static_cast<std::size_t>(b)]);
                }
            }
            const auto interpolate = [&](long key, long index) {
                double field = 0.0;
                double intensity = 0.0;
                for (std::size_t a = 0; a < 4; ++a) {
                    for (int b = 0; b < phiStencilSize; ++b) {
                        const auto bb = static_cast<std::size_t>(b);
                        const double w = wt[a] * (grid.axial() ? 1.0 : place.weights[bb]);
                        const std::vector<TrackValue>& at = *worker.stencil[a * 4 + bb];
                        const TrackValue& v =
                            at[static_cast<std::size_t>(index >= 0 ? index : indexOf(at, key))];
                        field += w * v.field;
                        intensity += w * v.intensity;
                    }
                }
                if (field < low || field > high) {
                    return;
                }
                const auto lower = static_cast<int>(key / 8 / dimension);
                const auto upper = static_cast<int>(key / 8 % dimension);
                row.push_back({field, std::max(intensity, 0.0) * weight, lower, upper, n});
            };
            if (regular) {
                for (std::size_t t = 0; t < corner.size(); ++t) {
                    interpolate(corner[t].key, static_cast<long>(t));
                }
                continue;
            }
            // The transitions change inside the stencil only far from the sweep: the others
            // are interpolated.
            worker.nodes.clear();
            for (std::size_t a = 0; a < 4; ++a) {
                for (int b = 0; b < phiStencilSize; ++b) {
                    worker.nodes.push_back(worker.stencil[a * 4 + static_cast<std::size_t>(b)]);
                }
            }
            if (const auto keys = commonKeys(worker.nodes, bands, worker.scratch)) {
                for (const long key : *keys) {
                    interpolate(key, -1);
                }
                continue;
            }
            // Where the transitions near the sweep change inside the stencil (a line leaving
            // it, a looping pair opening or closing) the node is searched in full: a line
            // followed from its neighbours may settle on another resonance of its pair there.
            worker.found.clear();
            worker.finder.fieldResonances(n, sweep.frequency, low, high, options.resonance,
                                          worker.found);
            ++worker.solved;
            for (const Resonance& r : worker.found) {
                row.push_back({r.position, r.intensity() * weight, r.lower, r.upper, n});
            }
        }
    };
    const int threads = std::max(options.threads, 1);
    std::vector<FineWorker> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back(hamiltonian);
    }
    const auto workersSolved = [&] {
        long solves = 0;
        int nodes = 0;
        for (const FineWorker& w : workers) {
            solves += w.finder.diagonalisations();
            nodes += w.solved;
        }
        fineDiagonalisations = solves;
        summary.solvedFineOrientations = nodes;
    };
    constexpr int kRowsPerBlock = 16;
    // Threads pay only where the rows search many nodes; the first block tells.
    constexpr long kWorthThreads = 2000;
    std::vector<std::vector<PowderLine>> rows(kRowsPerBlock);
    progress.range(1, cosTheta.count);
    long blockSolves = 0;
    for (int start = 0; start < cosTheta.count; start += kRowsPerBlock) {
        const int end = std::min(start + kRowsPerBlock, cosTheta.count);
        const long before = fineDiagonalisations;
        const auto work = [&](int t, int stride) {
            for (int i = start + t; i < end; i += stride) {
                fineRow(i, workers[static_cast<std::size_t>(t)],
                        rows[static_cast<std::size_t>(i - start)]);
            }
        };
        if (threads > 1 && blockSolves > kWorthThreads) {
            std::vector<std::jthread> pool;
            for (int t = 1; t < threads; ++t) {
                pool.emplace_back(work, t, threads);
            }
            work(0, threads);
        } else {
            work(0, 1);
        }
        workersSolved();
        blockSolves = fineDiagonalisations - before;
        for (int i = start; i < end; ++i) {
            if (overBudget()) {
                stopped();
                return summary;
            }
            add(rows[static_cast<std::size_t>(i - start)]);
            progress.report(0, i + 1);
            if (stopped()) {
                return summary;
            }
        }
    }
    tally();
    return summary;
}

}  // namespace epr::exact
