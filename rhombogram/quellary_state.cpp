#include "rhombogram/quellary_state.hpp"

#include <cmath>
#include <limits>

namespace epr::rhombogram {

int distributionStepCount(int typed) {
    int steps = typed;
    if (steps % 2 == 0 && steps < std::numeric_limits<int>::max()) {
        ++steps;
    }
    return steps < 3 ? 3 : steps;
}

void setStandardDeviation(QuellaryState& state, int perMille) {
    state.standardDeviation = perMille;
    state.spreadPercent = std::fabs(static_cast<float>(perMille) / 10.0f);
}

float modelD(const QuellaryState& state) {
    return state.model == QuellaryModel::exact ? state.exactD : state.zeroFieldSplitting;
}

void updateEffectiveGValues(QuellaryState& state) {
    state.doubletGValues = computeEffectiveGValues(state.twoS, state.rhombicity, state.gReal,
                                                   state.sweep.frequency, modelD(state));
}

}  // namespace epr::rhombogram
