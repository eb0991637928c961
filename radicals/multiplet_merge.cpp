#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "radicals/line_accumulator.hpp"
#include "radicals/multiplet.hpp"

namespace epr::radicals {

namespace {

// Bins are this fine against the half width: a bin's lines lie within a few hundredths of a
// half width of their mean, far below what the point-by-point tolerance can see.
constexpr double kBinsPerHalfWidth = 256.0;
// Upper bound of the bin arrays (three doubles per bin); a multiplet that needs more is left to
// the line-by-line path.
constexpr std::size_t kMaxBins = std::size_t{1} << 21;

// Lines at exactly this centre, counted.
struct ExactCentre {
    float field;
    double count;
};

// Lines of one bin: their total count, the count-weighted mean of their centres and the
// variance of the centres about that mean.
struct BinnedCentre {
    double field;
    double count;
    double variance;
};

// Centre fields from which a line still adds something to the trace, widened at each level by
// how far the nuclei not yet added can still move a line.
struct Reach {
    double low;
    double high;
    std::array<double, kMaxNuclei> remaining;  // after nucleus k, sum over j > k of I_j |A_j|
    double margin;                             // covers the rounding of single-precision fields

    double lowest(std::size_t k) const { return low - remaining[k] - margin; }
    double highest(std::size_t k) const { return high + remaining[k] + margin; }
    bool contains(double field, std::size_t k) const {
        return field >= lowest(k) && field <= highest(k);
    }
};

Reach reachOf(const Multiplet& multiplet, float halfWidth, const SweepSettings& sweep,
              int pointLimit) {
    const double step = fieldStep(sweep);
    const double h = static_cast<double>(halfWidth) * kTableReach;
    Reach reach{};
    // A line below low or above high has its last point below 1 or its first beyond pointLimit.
    reach.low = sweep.fieldMin - h - 2.0 * step;
    reach.high = sweep.fieldMin + (pointLimit + 2.0) * step + h;
    double remaining = 0.0;
    for (std::size_t k = kMaxNuclei; k-- > 0;) {
        reach.remaining[k] = remaining;
        remaining += 0.5 * multiplet.twiceSpin[k] * std::fabs(multiplet.splitting[k]);
    }
    reach.margin =
        step + 1.0e-5 * (std::max(std::fabs(reach.low), std::fabs(reach.high)) + remaining);
    return reach;
}

// The centres after nucleus k, in increasing order with equal centres merged (their counts
// summed; equal centres add identical shapes). Each of the 2I + 1 copies of the level above
// moves every centre by the same A * m, and a single-precision addition never reverses the order
// of two fields, so each copy is sorted as the level above is; the copies are merged as they
// come, in time linear in the lines. The fields of a copy inside the reach (an interval) follow
// each other: those below it are passed, and the copy ends at the first one above it.
std::vector<ExactCentre> exactLevel(const std::vector<ExactCentre>& centres, std::size_t k,
                                    const Multiplet& multiplet, const Reach& reach) {
    constexpr float kEnded = std::numeric_limits<float>::infinity();
    const int n = multiplet.twiceSpin[k];
    const float spin = static_cast<float>(n) * 0.5f;
    const float splitting = multiplet.splitting[k];
    const double lowest = reach.lowest(k);
    const double highest = reach.highest(k);
    const auto copies = static_cast<std::size_t>(n + 1);
    std::array<float, kMaxTwiceSpin + 1> m{};
    std::array<float, kMaxTwiceSpin + 1> head{};  // each copy's next field, kEnded after its end
    std::array<std::size_t, kMaxTwiceSpin + 1> next{};  // the centre that gives it
    // Moves copy c to its first centre from next[c] on whose field lies inside the reach.
    const auto seek = [&](std::size_t c) {
        for (; next[c] < centres.size(); ++next[c]) {
            const float field = shiftedField(centres[next[c]].field, splitting, m[c]);
            if (!(field <= highest)) {  // above, infinite or not a number: so is the rest
                break;
            }
            if (field >= lowest) {
                head[c] = field;
                return;
            }
        }
        head[c] = kEnded;
    };
    std::size_t active = 0;
    for (std::size_t c = 0; c < copies; ++c) {
        m[active] = static_cast<float>(c) - spin;
        next[active] = 0;
        seek(active);
        if (head[active] != kEnded) {
            ++active;
        }
    }
    std::vector<ExactCentre> merged;
    merged.reserve(centres.size() * copies);
    while (active > 0) {
        std::size_t low = 0;
        for (std::size_t c = 1; c < active; ++c) {
            if (head[c] < head[low]) {
                low = c;
            }
        }
        const float field = head[low];
        const double count = centres[next[low]].count;
        if (!merged.empty() && merged.back().field == field) {
            merged.back().count += count;
        } else {
            merged.push_back({field, count});
        }
        ++next[low];
        seek(low);
        if (head[low] == kEnded) {  // the last active copy takes its place
            --active;
            m[low] = m[active];
            head[low] = head[active];
            next[low] = next[active];
        }
    }
    return merged;
}

// Dense bins over the fields reachable at one level, reused from level to level. Each bin sums
// the count and the first two moments of its centres about the bin's low edge.
class BinGrid {
  public:
    // False when the level needs more than kMaxBins bins.
    bool spanLevel(const Reach& reach, std::size_t k, double binWidth) {
        origin_ = reach.low - reach.remaining[k] - reach.margin;
        const double top = reach.high + reach.remaining[k] + reach.margin;
        const double bins = std::floor((top - origin_) / binWidth) + 1.0;
        if (!(bins >= 1.0 && bins <= static_cast<double>(kMaxBins))) {
            return false;
        }
        width_ = binWidth;
        const auto size = static_cast<std::size_t>(bins);
        count_.assign(size, 0.0);
        moment_.assign(size, 0.0);
        square_.assign(size, 0.0);
        return true;
    }

    // Lines of the given count whose centres have this mean and variance.
    void add(double field, double count, double variance) {
        const double position = std::floor((field - origin_) / width_);
        const std::size_t last = count_.size() - 1;
        const std::size_t bin =
            position <= 0.0 ? 0 : std::min(static_cast<std::size_t>(position), last);
        const double offset = field - edge(bin);
        count_[bin] += count;
        moment_[bin] += count * offset;
        square_[bin] += count * (offset * offset + variance);
    }

    std::vector<BinnedCentre> occupied() const {
        std::vector<BinnedCentre> centres;
        for (std::size_t bin = 0; bin < count_.size(); ++bin) {
            const double count = count_[bin];
            if (count > 0.0) {
                const double mean = moment_[bin] / count;
                const double variance = std::max(0.0, square_[bin] / count - mean * mean);
                centres.push_back({edge(bin) + mean, count, variance});
            }
        }
        return centres;
    }

  private:
    double edge(std::size_t bin) const { return origin_ + static_cast<double>(bin) * width_; }

    double origin_ = 0.0;
    double width_ = 1.0;
    std::vector<double> count_;
    std::vector<double> moment_;
    std::vector<double> square_;
};

}  // namespace

bool addMergedMultiplet(const LineShapeTable& table, std::span<float> values,
                        const Multiplet& multiplet, float halfWidth, const SweepSettings& sweep,
                        std::size_t exactCentreLimit) {
    const int pointLimit = std::min(sweep.pointCount, static_cast<int>(values.size()));
    const double step = fieldStep(sweep);
    // Where every line adds nothing, so does the merged multiplet.
    if (lineCount(multiplet.twiceSpin) == 0 || !(halfWidth > 0.0f) || !std::isfinite(halfWidth) ||
        !(step > 0.0) || !std::isfinite(step) || pointLimit < 1 ||
        !std::isfinite(multiplet.centre)) {
        return true;
    }
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        if (multiplet.twiceSpin[k] > 0 && !std::isfinite(multiplet.splitting[k])) {
            return true;  // every centre is infinite or not a number
        }
    }
    const Reach reach = reachOf(multiplet, halfWidth, sweep, pointLimit);
    const double binWidth = static_cast<double>(halfWidth) / kBinsPerHalfWidth;

    std::vector<ExactCentre> exact{{multiplet.centre, 1.0}};
    std::vector<BinnedCentre> binned;
    bool binning = false;
    BinGrid grid;
    for (std::size_t k = 0; k < kMaxNuclei; ++k) {
        if (!binning) {
            exact = exactLevel(exact, k, multiplet, reach);
            if (exact.size() <= exactCentreLimit) {
                continue;
            }
            // Too many distinct centres: from here on they are binned.
            if (!grid.spanLevel(reach, k, binWidth)) {
                return false;
            }
            for (const ExactCentre& c : exact) {
                grid.add(c.field, c.count, 0.0);
            }
            exact.clear();
            binning = true;
        } else {
            if (!grid.spanLevel(reach, k, binWidth)) {
                return false;
            }
            const int n = multiplet.twiceSpin[k];
            const float spin = static_cast<float>(n) * 0.5f;
            for (const BinnedCentre& c : binned) {
                // Each line's field is shifted in single precision, which rounds the shift to the
                // spacing of single-precision fields there, alike for every line of a bin: the
                // bin is moved by the shift its mean would get.
                const auto from = static_cast<float>(c.field);
                for (int j = 0; j <= n; ++j) {
                    const float to =
                        shiftedField(from, multiplet.splitting[k], static_cast<float>(j) - spin);
                    const double field =
                        c.field + (static_cast<double>(to) - static_cast<double>(from));
                    if (std::isfinite(field) && reach.contains(field, k)) {
                        grid.add(field, c.count, c.variance);
                    }
                }
            }
        }
        binned = grid.occupied();
    }

    const double lineWeight = multiplet.lineWeight;
    LineAccumulator lines(table, sweep, halfWidth);
    if (!binning) {
        for (const ExactCentre& c : exact) {
            lines.add(c.field, static_cast<float>(lineWeight * c.count));
        }
    } else {
        // Two lines at the mean plus and minus the spread keep the first three moments of the
        // bin's centres, so what is left differs from its lines in the fourth order only.
        for (const BinnedCentre& c : binned) {
            if (c.variance > 0.0) {
                const double spread = std::sqrt(c.variance);
                const auto weight = static_cast<float>(0.5 * lineWeight * c.count);
                lines.addMerged(c.field - spread, weight);
                lines.addMerged(c.field + spread, weight);
            } else {
                lines.addMerged(c.field, static_cast<float>(lineWeight * c.count));
            }
        }
    }
    lines.addTo(values);
    return true;
}

}  // namespace epr::radicals
