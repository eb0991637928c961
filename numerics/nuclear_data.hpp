#pragma once

// Magnetic nuclei met in the EPR of metal centres and their ligands: spin, nuclear g-value,
// electric quadrupole moment and natural abundance, one row per isotope.

#include <optional>
#include <span>
#include <string_view>

namespace epr::numerics {

struct NuclearData {
    std::string_view isotope;  // "63Cu"
    double spin = 0.0;         // I
    double nuclearG = 0.0;     // g_n = mu / (I mu_N), signed
    double quadrupole = 0.0;   // Q in barn (0 for I = 1/2)
    double abundance = 0.0;    // natural abundance, a fraction of the element
};

// Every isotope of the table, lightest first.
std::span<const NuclearData> nuclearDataTable();

// The row of `isotope` ("65Cu", "14N"), or nothing.
std::optional<NuclearData> nuclearData(std::string_view isotope);

}  // namespace epr::numerics
