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
inline constexpr int kTableToBuild = -1;
inline constexpr int kTableBuilt = 0;

struct StrainLineTable {
    std::array<float, kStrainTableSize> values{};
    int marker = kTableToBuild;  // -1 until built; the dialog sets it back to -1 on start
};

// Fills the table and clears its marker.
void buildStrainLineTable(StrainLineTable& table);

}  // namespace epr::gstrain
