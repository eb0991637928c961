#include "spinsystem/nuclear_variants.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <optional>

#include "numerics/nuclear_data.hpp"
#include "shell/reason_text.hpp"

namespace epr::spinsystem {

namespace {

using numerics::NuclearData;

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

exact::EulerAngles eulerRadians(const std::array<double, 3>& degrees) {
    return {degrees[0] * kRadiansPerDegree, degrees[1] * kRadiansPerDegree,
            degrees[2] * kRadiansPerDegree};
}

std::string_view elementOf(std::string_view isotope) {
    const std::size_t letters = isotope.find_first_not_of("0123456789");
    return letters == std::string_view::npos ? std::string_view{} : isotope.substr(letters);
}

struct ChoiceTable {
    std::deque<std::string> names;  // the element names the choices point into
    std::vector<ParameterChoice> choices;
    std::vector<std::string_view> elements;
};

const ChoiceTable& choiceTable() {
    static const ChoiceTable table = [] {
        ChoiceTable t;
        t.choices.push_back({"none", 0, 0.0, "none"});
        const auto rows = numerics::nuclearDataTable();
        for (std::size_t k = 0; k < rows.size(); ++k) {
            t.choices.push_back({rows[k].isotope, 0, static_cast<double>(k + 1), {}});
        }
        for (const NuclearData& row : rows) {
            const std::string_view element = elementOf(row.isotope);
            if (std::find(t.elements.begin(), t.elements.end(), element) == t.elements.end()) {
                t.elements.push_back(element);
            }
        }
        for (std::size_t k = 0; k < t.elements.size(); ++k) {
            const std::string& caption =
                t.names.emplace_back(std::string(t.elements[k]) + " (natural)");
            t.choices.push_back(
                {t.elements[k], 0, static_cast<double>(kFirstElementChoice + k), caption});
        }
        return t;
    }();
    return table;
}

// One way a slot's nuclei enter a system: the nuclei it adds and how much of the spectrum
// that way carries.
struct SlotPart {
    std::vector<exact::Nucleus> nuclei;
    double weight = 1.0;
};

exact::Nucleus nucleusOf(const NucleusSettings& s, double spin, double nuclearG, double aScale,
                         double qScale) {
    exact::Nucleus n;
    n.spin = spin;
    n.nuclearG = nuclearG;
    const exact::EulerAngles frame = eulerRadians(s.aEuler);
    n.hyperfine =
        exact::principalTensor({s.a[0] * aScale, s.a[1] * aScale, s.a[2] * aScale}, frame);
    if (spin > 0.5 && s.q != 0.0) {
        const double p = s.q * qScale / (4.0 * spin * (2.0 * spin - 1.0));
        n.quadrupole = exact::principalTensor({-p, -p, 2.0 * p}, frame);
    }
    return n;
}

// `count` equivalent nuclei of one isotope: by their total spin, or one by one where a
// quadrupole coupling makes them differ from it.
std::vector<SlotPart> isotopeParts(const NucleusSettings& s, const NuclearData& row, int count,
                                   double aScale, double qScale) {
    std::vector<SlotPart> parts;
    const bool quadrupolar = row.spin > 0.5 && s.q != 0.0 && qScale != 0.0;
    if (count > 1 && quadrupolar) {
        SlotPart all;
        for (int k = 0; k < count; ++k) {
            all.nuclei.push_back(nucleusOf(s, row.spin, row.nuclearG, aScale, qScale));
        }
        parts.push_back(std::move(all));
        return parts;
    }
    for (const SpinMultiplicity& j : totalSpinMultiplicities(row.spin, count)) {
        SlotPart part;
        part.weight = j.multiplicity;
        if (j.spin > 0.0) {
            // One nucleus of the whole multiplet's spin: its quadrupole term only for count 1.
            part.nuclei.push_back(
                nucleusOf(s, j.spin, row.nuclearG, aScale, count == 1 ? qScale : 0.0));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

// Every product of one part from each list, weights multiplied.
std::vector<SlotPart> combine(const std::vector<SlotPart>& left,
                              const std::vector<SlotPart>& right) {
    std::vector<SlotPart> out;
    out.reserve(left.size() * right.size());
    for (const SlotPart& a : left) {
        for (const SlotPart& b : right) {
            SlotPart both = a;
            both.nuclei.insert(both.nuclei.end(), b.nuclei.begin(), b.nuclei.end());
            both.weight *= b.weight;
            out.push_back(std::move(both));
        }
    }
    return out;
}

double logFactorial(int n) {
    return std::lgamma(static_cast<double>(n) + 1.0);
}

// The isotopologues of `count` nuclei of an element: every split of the count over its magnetic
// isotopes and the rest, by multinomial abundance.
std::optional<std::vector<SlotPart>> elementParts(const NucleusSettings& s,
                                                  std::string_view element, int count) {
    std::vector<NuclearData> isotopes;
    for (const NuclearData& row : numerics::nuclearDataTable()) {
        if (elementOf(row.isotope) == element) {
            isotopes.push_back(row);
        }
    }
    const auto reference = std::max_element(
        isotopes.begin(), isotopes.end(),
        [](const NuclearData& a, const NuclearData& b) { return a.abundance < b.abundance; });
    double magnetic = 0.0;
    for (const NuclearData& row : isotopes) {
        magnetic += row.abundance;
    }
    const double rest = std::max(0.0, 1.0 - magnetic);
    std::vector<SlotPart> all;
    std::vector<int> split(isotopes.size() + 1, 0);
    // Walks every split of count into isotopes.size() + 1 parts (the last: spinless).
    const auto walk = [&](auto&& self, std::size_t k, int left) -> bool {
        if (k == isotopes.size()) {
            split[k] = left;
            double logWeight = logFactorial(count);
            for (std::size_t i = 0; i <= isotopes.size(); ++i) {
                const double p = i < isotopes.size() ? isotopes[i].abundance : rest;
                if (split[i] > 0) {
                    if (p <= 0.0) {
                        return true;
                    }
                    logWeight += split[i] * std::log(p) - logFactorial(split[i]);
                }
            }
            const double weight = std::exp(logWeight);
            if (weight < kLeastIsotopologue) {
                return true;
            }
            std::vector<SlotPart> parts{SlotPart{{}, weight}};
            for (std::size_t i = 0; i < isotopes.size(); ++i) {
                if (split[i] == 0) {
                    continue;
                }
                const double aScale = isotopes[i].nuclearG / reference->nuclearG;
                const double qScale = reference->quadrupole != 0.0
                                          ? isotopes[i].quadrupole / reference->quadrupole
                                          : 0.0;
                parts = combine(parts, isotopeParts(s, isotopes[i], split[i], aScale, qScale));
            }
            all.insert(all.end(), parts.begin(), parts.end());
            return all.size() <= kMostSystems;
        }
        for (int n = left; n >= 0; --n) {
            split[k] = n;
            if (!self(self, k + 1, left - n)) {
                return false;
            }
        }
        return true;
    };
    if (!walk(walk, 0, count)) {
        return std::nullopt;
    }
    return all;
}

// The product space's dimension in double, so that many nuclei cannot overflow it.
double dimensionOf(const exact::SpinSystem& system) {
    double dimension = 2.0 * system.electronSpin + 1.0;
    for (const exact::Nucleus& n : system.nuclei) {
        dimension *= 2.0 * n.spin + 1.0;
    }
    return dimension;
}

}  // namespace

std::span<const ParameterChoice> isotopeChoices() {
    return choiceTable().choices;
}

std::vector<SpinMultiplicity> totalSpinMultiplicities(double spin, int count) {
    // States by twice their total projection, -2 count I ... 2 count I.
    const int twoI = static_cast<int>(std::lround(2.0 * spin));
    std::vector<double> states{1.0};
    for (int k = 0; k < count; ++k) {
        std::vector<double> next(states.size() + static_cast<std::size_t>(twoI), 0.0);
        for (std::size_t m = 0; m < states.size(); ++m) {
            for (int step = 0; step <= twoI; ++step) {
                next[m + static_cast<std::size_t>(step)] += states[m];
            }
        }
        states = std::move(next);
    }
    // states[i] counts the states of projection (i - count * twoI / 2); J's multiplicity is
    // c(J) - c(J + 1).
    std::vector<SpinMultiplicity> out;
    const int top = count * twoI;  // twice the largest J
    for (int twoJ = top; twoJ >= 0; twoJ -= 2) {
        const auto at = static_cast<std::size_t>((twoJ + top) / 2);
        const double above = twoJ + 2 <= top ? states[at + 1] : 0.0;
        const int multiplicity = static_cast<int>(std::lround(states[at] - above));
        if (multiplicity > 0) {
            out.push_back({twoJ / 2.0, multiplicity});
        }
    }
    return out;
}

exact::SpinSystem electronSystem(const SpinSystemParameters& p) {
    exact::SpinSystem system;
    system.electronSpin = p.electronSpin;
    system.g = exact::principalTensor(p.g, eulerRadians(p.gEuler));
    if (p.electronSpin > 0.5) {
        system.zeroField = exact::zeroFieldTensor(p.d, p.e);
    }
    return system;
}

SystemVariants systemVariants(const SpinSystemParameters& p) {
    SystemVariants result;
    std::vector<SlotPart> parts{SlotPart{}};
    const ChoiceTable& table = choiceTable();
    const auto rows = numerics::nuclearDataTable();
    for (std::size_t slot = 0; slot < p.nuclei.size(); ++slot) {
        const NucleusSettings& s = p.nuclei[slot];
        if (s.isotope == 0 || s.count < 1) {
            continue;
        }
        if (s.count > kMostEquivalentNuclei) {
            result.refusal = "nucleus " + std::to_string(slot + 1) + " has more than " +
                             std::to_string(kMostEquivalentNuclei) + " equivalent nuclei";
            return result;
        }
        std::vector<SlotPart> own;
        if (s.isotope >= kFirstElementChoice) {
            const auto element = static_cast<std::size_t>(s.isotope - kFirstElementChoice);
            if (element >= table.elements.size()) {
                continue;
            }
            auto mixture = elementParts(s, table.elements[element], s.count);
            if (!mixture) {
                result.refusal = "the natural mixture of nucleus " + std::to_string(slot + 1) +
                                 " has too many isotopologues";
                return result;
            }
            own = std::move(*mixture);
        } else if (static_cast<std::size_t>(s.isotope) <= rows.size()) {
            own = isotopeParts(s, rows[static_cast<std::size_t>(s.isotope - 1)], s.count, 1.0, 1.0);
        }
        parts = combine(parts, own);
        if (parts.size() > kMostSystems) {
            result.refusal =
                "the nuclei give more than " + std::to_string(kMostSystems) + " distinct systems";
            return result;
        }
    }
    const exact::SpinSystem electron = electronSystem(p);
    for (SlotPart& part : parts) {
        WeightedSystem w{electron, part.weight};
        w.system.nuclei = std::move(part.nuclei);
        const double dimension = dimensionOf(w.system);
        if (dimension > kLargestDimension) {
            result.refusal = "the spin system has " + shortNumber(dimension) + " levels; at most " +
                             std::to_string(kLargestDimension) + " are diagonalised";
            result.systems.clear();
            return result;
        }
        result.systems.push_back(std::move(w));
    }
    return result;
}

}  // namespace epr::spinsystem
