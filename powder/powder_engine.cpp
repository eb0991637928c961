#include "powder/powder_engine.hpp"

#include <cmath>

namespace epr::powder {

const LineShapeTable& gaussianLineTable() {
    // Built in place: the table is too large to pass through the stack.
    struct BuiltTable {
        LineShapeTable table;
        BuiltTable() { buildLineShapeTable(table, kTableReach); }
    };
    static const BuiltTable built;
    return built.table;
}

GaussianLineAdder gaussianLineAdder(std::span<float> absorption, const SweepSettings& sweep,
                                    int endMargin) {
    return GaussianLineAdder(gaussianLineTable(), absorption, sweep, endMargin, kTableReach);
}

bool keepFinite(std::span<float> values) {
    if (std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); })) {
        return true;
    }
    std::fill(values.begin(), values.end(), 0.0f);
    return false;
}

void finishDerivative(std::span<float> values, DerivativeForm form) {
    differentiateTrace(values, form);
    keepFinite(values);
}

float normaliseSpectrum(std::span<float> values) {
    keepFinite(values);
    return normaliseTrace(values);
}

}  // namespace epr::powder
