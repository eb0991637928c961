/*
 * Samples half a Gaussian for the line kernel, entry i lying i / 4054.482 half widths from the
 * centre.
 */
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
    table.marker = kTableBuilt;
}

}  // namespace epr::gstrain
