#include "gstrain/strain_line_table.hpp"

#include <cmath>

namespace epr::gstrain {

void buildStrainLineTable(StrainLineTable& table) {
    float i = 0.0f;
    for (float& value : table.values) {
        const float x = i / kStrainTableStepsPerHalfWidth;
        value = kStrainTableHeight * std::exp(kStrainMinusLn2 * (x * x));
        i += 1.0f;
    }
}

const StrainLineTable& strainLineTable() {
    // Built in place: the table is too large to pass through the stack.
    struct BuiltTable {
        StrainLineTable table;
        BuiltTable() { buildStrainLineTable(table); }
    };
    static const BuiltTable built;
    return built.table;
}

}  // namespace epr::gstrain
