/*
 * Counts a multiplet's lines and adds them one at a time: recursion shifts the field once per
 * nucleus, and the innermost level passes the finished centre to a LineAccumulator.
 */
#include "radicals/multiplet.hpp"

#include "radicals/line_accumulator.hpp"

namespace epr::radicals {

std::int64_t lineCount(std::span<const int, kMaxNuclei> twiceSpin) {
    std::int64_t count = 1;
    for (const int n : twiceSpin) {
        if (n < 0 || n > kMaxTwiceSpin) {
            return 0;
        }
        // Spin 0 gives a factor of 1, so absent nuclei change nothing; eight nuclei at 9 give
        // 10^8.
        count *= n + 1;
    }
    return count;
}

namespace {

// The eight nested loops of the stick spectrum, one level per nucleus.
struct LineByLine {
    LineAccumulator& lines;
    const Multiplet& multiplet;

    void addLevel(std::size_t k, float field) const {
        if (k == kMaxNuclei) {
            lines.add(field, multiplet.lineWeight);
            return;
        }
        const int n = multiplet.twiceSpin[k];
        const float spin = static_cast<float>(n) * 0.5f;
        // n = 1 gives m = -0.5 and +0.5; n = 0 passes the field on once, unshifted.
        for (int j = 0; j <= n; ++j) {
            const float m = static_cast<float>(j) - spin;
            addLevel(k + 1, shiftedField(field, multiplet.splitting[k], m));
        }
    }
};

}  // namespace

void addMultipletLineByLine(const LineShapeTable& table, std::span<float> values,
                            const Multiplet& multiplet, float halfWidth,
                            const SweepSettings& sweep) {
    if (lineCount(multiplet.twiceSpin) == 0) {
        return;
    }
    LineAccumulator lines(table, sweep, halfWidth);
    const LineByLine loops{lines, multiplet};
    loops.addLevel(0, multiplet.centre);
    // Until here `values` is untouched.
    lines.addTo(values);
}

}  // namespace epr::radicals
