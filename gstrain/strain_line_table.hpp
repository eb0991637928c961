#pragma once

#include <array>

namespace epr::gstrain {

// Half a Gaussian of unit area, sampled from its centre outward.
inline constexpr int kStrainTableSize = 30000;
// Table steps per half width at half height.
inline constexpr float kStrainTableStepsPerHalfWidth = 4054.482f;
// 1 / (4054.482 sqrt(2 pi)): the sampled line has unit area in table steps.
inline constexpr float kStrainTableHeight = 0.00009839538f;
inline constexpr float kStrainMinusLn2 = -0.6931472f;

struct StrainLineTable {
    std::array<float, kStrainTableSize> values{};
};

// Fills the table.
void buildStrainLineTable(StrainLineTable& table);

// The table every computation reads, built on first use and never changed afterwards.
const StrainLineTable& strainLineTable();

}  // namespace epr::gstrain
