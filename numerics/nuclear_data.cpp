#include "numerics/nuclear_data.hpp"

#include <algorithm>
#include <array>

namespace epr::numerics {

namespace {

// Spins, magnetic moments (given here as g_n = mu / (I mu_N)) and quadrupole moments from
// N. J. Stone, "Table of nuclear magnetic dipole and electric quadrupole moments", IAEA
// Nuclear Data Section, INDC(NDS)-0658 (2014); abundances from the IUPAC table of the isotopic
// compositions of the elements (Meija et al., Pure Appl. Chem. 88, 293 (2016)).
constexpr std::array kTable{
    NuclearData{"1H", 0.5, 5.585694, 0.0, 0.999885},
    NuclearData{"2H", 1.0, 0.857438, 0.00286, 0.000115},
    NuclearData{"6Li", 1.0, 0.8220473, -0.000806, 0.0759},
    NuclearData{"7Li", 1.5, 2.170951, -0.0401, 0.9241},
    NuclearData{"10B", 3.0, 0.600215, 0.0847, 0.199},
    NuclearData{"11B", 1.5, 1.792433, 0.04059, 0.801},
    NuclearData{"13C", 0.5, 1.404824, 0.0, 0.0107},
    NuclearData{"14N", 1.0, 0.403761, 0.02044, 0.99636},
    NuclearData{"15N", 0.5, -0.566378, 0.0, 0.00364},
    NuclearData{"17O", 2.5, -0.757516, -0.02558, 0.00038},
    NuclearData{"19F", 0.5, 5.257736, 0.0, 1.0},
    NuclearData{"23Na", 1.5, 1.478348, 0.104, 1.0},
    NuclearData{"25Mg", 2.5, -0.34218, 0.199, 0.1000},
    NuclearData{"27Al", 2.5, 1.456603, 0.1466, 1.0},
    NuclearData{"29Si", 0.5, -1.11058, 0.0, 0.04685},
    NuclearData{"31P", 0.5, 2.26320, 0.0, 1.0},
    NuclearData{"33S", 1.5, 0.429214, -0.0678, 0.0075},
    NuclearData{"35Cl", 1.5, 0.547916, -0.0817, 0.7576},
    NuclearData{"37Cl", 1.5, 0.456083, -0.0644, 0.2424},
    NuclearData{"39K", 1.5, 0.260977, 0.0585, 0.932581},
    NuclearData{"47Ti", 2.5, -0.315392, 0.302, 0.0744},
    NuclearData{"49Ti", 3.5, -0.315477, 0.247, 0.0541},
    NuclearData{"51V", 3.5, 1.47106, -0.052, 0.9975},
    NuclearData{"53Cr", 1.5, -0.31636, -0.15, 0.09501},
    NuclearData{"55Mn", 2.5, 1.38128, 0.33, 1.0},
    NuclearData{"57Fe", 0.5, 0.18088, 0.0, 0.02119},
    NuclearData{"59Co", 3.5, 1.3220, 0.42, 1.0},
    NuclearData{"61Ni", 1.5, -0.50001, 0.162, 0.011399},
    NuclearData{"63Cu", 1.5, 1.4824, -0.220, 0.6915},
    NuclearData{"65Cu", 1.5, 1.5878, -0.204, 0.3085},
    NuclearData{"67Zn", 2.5, 0.350192, 0.150, 0.04102},
    NuclearData{"77Se", 0.5, 1.07012, 0.0, 0.0763},
    NuclearData{"79Br", 1.5, 1.404267, 0.313, 0.5069},
    NuclearData{"81Br", 1.5, 1.513708, 0.262, 0.4931},
    NuclearData{"95Mo", 2.5, -0.36568, -0.022, 0.1584},
    NuclearData{"97Mo", 2.5, -0.3734, 0.255, 0.0960},
    NuclearData{"107Ag", 0.5, -0.22736, 0.0, 0.51839},
    NuclearData{"109Ag", 0.5, -0.261382, 0.0, 0.48161},
    NuclearData{"183W", 0.5, 0.23557, 0.0, 0.1431},
    NuclearData{"195Pt", 0.5, 1.21904, 0.0, 0.3378},
    NuclearData{"199Hg", 0.5, 1.011771, 0.0, 0.1687},
};

}  // namespace

std::span<const NuclearData> nuclearDataTable() {
    return kTable;
}

std::optional<NuclearData> nuclearData(std::string_view isotope) {
    const auto* row = std::find_if(kTable.begin(), kTable.end(),
                                   [&](const NuclearData& d) { return d.isotope == isotope; });
    if (row == kTable.end()) {
        return std::nullopt;
    }
    return *row;
}

}  // namespace epr::numerics
