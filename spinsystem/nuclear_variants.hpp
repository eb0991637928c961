#pragma once

// The nuclei of a spin system as the exact engine takes them. A nucleus slot names an isotope
// or an element (its natural mixture of isotopes) and a count of equivalent nuclei; the
// spectrum is the weighted sum over the systems this gives:
//  - n equivalent nuclei of spin I without a quadrupole coupling act as their total spin J
//    (the hyperfine and nuclear Zeeman terms are linear in each I_k with one tensor), each J
//    weighted by how often it occurs among the (2I + 1)^n states: far smaller matrices than
//    the product space, and exact; with a quadrupole coupling the n nuclei stay n nuclei;
//  - an element stands for every isotopologue of its n nuclei (the magnetic isotopes and the
//    rest without a nuclear spin), weighted by its multinomial abundance. Its hyperfine values
//    are those of its most abundant magnetic isotope; the others' are scaled by their nuclear
//    g-values, their quadrupole couplings by their quadrupole moments.

#include <span>
#include <string>
#include <vector>

#include "numerics/exact/spin_system.hpp"
#include "shell/parameter_description.hpp"
#include "spinsystem/spinsystem_record.hpp"

namespace epr::spinsystem {

// The choices of a nucleus slot: "none" (0), every isotope of the nuclear table (its row + 1)
// and every element with a magnetic isotope (kFirstElementChoice + its place).
inline constexpr int kFirstElementChoice = 1000;
std::span<const ParameterChoice> isotopeChoices();

// The most equivalent nuclei in one slot, the most levels of one system and the most weighted
// systems of one spectrum.
inline constexpr int kMostEquivalentNuclei = 24;
inline constexpr int kLargestDimension = 1024;
inline constexpr std::size_t kMostSystems = 4096;
// Isotopologues less abundant than this are left out of a natural mixture.
inline constexpr double kLeastIsotopologue = 1e-6;

struct WeightedSystem {
    exact::SpinSystem system;
    double weight = 1.0;
};

struct SystemVariants {
    std::vector<WeightedSystem> systems;
    std::string refusal;  // why the record gives no system; empty when it does
};

// The electron spin's part of the record as a system without nuclei (g and D in the molecular
// frame).
exact::SpinSystem electronSystem(const SpinSystemParameters& p);

SystemVariants systemVariants(const SpinSystemParameters& p);

// How often each total spin J occurs among n spins I: {J, multiplicity} from the largest J down.
struct SpinMultiplicity {
    double spin = 0.0;
    int multiplicity = 0;
};
std::vector<SpinMultiplicity> totalSpinMultiplicities(double spin, int count);

}  // namespace epr::spinsystem
