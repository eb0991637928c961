#include "spinsystem/system_file.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "numerics/exact/spin_system.hpp"
#include "spinsystem/nuclear_variants.hpp"

namespace epr::spinsystem {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The words of a value, a bracketed group "[17 17 95]" kept as one word.
std::vector<std::string_view> words(std::string_view text, std::string& fault) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool inBracket = false;
        while (end < text.size() && (inBracket || (text[end] != ' ' && text[end] != '\t'))) {
            if (text[end] == '[') {
                inBracket = true;
            } else if (text[end] == ']') {
                inBracket = false;
            }
            ++end;
        }
        if (inBracket) {
            fault = "a '[' without its ']'";
        }
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// One number, all of the word: "17", "-0.5", "1e3", "5/2".
std::optional<double> number(std::string_view word) {
    const std::size_t slash = word.find('/');
    if (slash != std::string_view::npos) {
        const auto top = number(word.substr(0, slash));
        const auto bottom = number(word.substr(slash + 1));
        if (!top || !bottom || *bottom == 0.0) {
            return std::nullopt;
        }
        return *top / *bottom;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// "[a b c]" or "a b c" (one or three numbers).
std::optional<std::vector<double>> numbers(std::string_view text) {
    if (text.starts_with("[") && text.ends_with("]")) {
        text = text.substr(1, text.size() - 2);
    }
    std::vector<double> out;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        const auto value = number(word);
        if (!value) {
            return std::nullopt;
        }
        out.push_back(*value);
    }
    return out;
}

std::optional<std::array<double, 3>> triple(const std::vector<double>& values, bool oneForAll) {
    if (values.size() == 3) {
        return std::array<double, 3>{values[0], values[1], values[2]};
    }
    if (oneForAll && values.size() == 1) {
        return std::array<double, 3>{values[0], values[0], values[0]};
    }
    return std::nullopt;
}

std::optional<int> isotopeValue(std::string_view name) {
    for (const ParameterChoice& choice : isotopeChoices()) {
        if (choice.name == name && choice.value != 0.0) {
            return static_cast<int>(choice.value);
        }
    }
    return std::nullopt;
}

std::string_view isotopeName(int value) {
    for (const ParameterChoice& choice : isotopeChoices()) {
        if (choice.value == value) {
            return choice.name;
        }
    }
    return "none";
}

std::string numberText(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", value);
    return buffer;
}

std::string tripleText(const std::array<double, 3>& v, bool bracketed) {
    const std::string inner = numberText(v[0]) + " " + numberText(v[1]) + " " + numberText(v[2]);
    return bracketed ? "[" + inner + "]" : inner;
}

struct NucleusLine {
    NucleusSettings settings;
    bool aInGauss = false;
};

}  // namespace

SystemSettings systemSettings(const SpinSystemParameters& p) {
    return {p.electronSpin, p.g, p.gEuler, p.d, p.e, p.nuclei};
}

void applySystemSettings(const SystemSettings& s, SpinSystemParameters& p) {
    p.electronSpin = s.electronSpin;
    p.g = s.g;
    p.gEuler = s.gEuler;
    p.d = s.d;
    p.e = s.e;
    p.nuclei = s.nuclei;
}

std::string describe(const SystemFileError& error) {
    return error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.reason
                          : error.reason;
}

SystemReading readSystemText(std::string_view text) {
    SystemSettings s;
    std::vector<NucleusLine> nuclei;
    const auto refuse = [](int line, std::string reason) {
        return SystemReading{std::nullopt, {line, std::move(reason)}};
    };
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trimmed(line);
        if (line.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return refuse(lineNumber, "'" + std::string(line) + "' is not 'name = value'");
        }
        const std::string_view name = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        std::string unit;
        // A trailing unit word of the settings that take one.
        const auto takeUnit = [&](std::initializer_list<std::string_view> units) {
            const std::size_t space = value.find_last_of(" \t");
            if (space == std::string_view::npos) {
                return;
            }
            const std::string_view last = value.substr(space + 1);
            for (std::string_view u : units) {
                if (last == u) {
                    unit = std::string(u);
                    value = trimmed(value.substr(0, space));
                }
            }
        };
        if (name == "S") {
            const auto spin = number(value);
            if (!spin || *spin < 0.5 || *spin > 4.5 || 2.0 * *spin != std::round(2.0 * *spin)) {
                return refuse(lineNumber, "S takes 1/2, 1, 3/2 ... 9/2");
            }
            s.electronSpin = *spin;
        } else if (name == "g" || name == "gEuler") {
            const auto values = numbers(value);
            const auto three = values ? triple(*values, name == "g") : std::nullopt;
            if (!three) {
                return refuse(lineNumber, std::string(name) + (name == "g" ? " takes 1 or 3 numbers"
                                                                           : " takes 3 numbers"));
            }
            (name == "g" ? s.g : s.gEuler) = *three;
        } else if (name == "D" || name == "E") {
            takeUnit({"MHz", "cm-1"});
            const auto v = number(value);
            if (!v) {
                return refuse(lineNumber, std::string(name) + " takes one number, in MHz or cm-1");
            }
            (name == "D" ? s.d : s.e) = unit == "cm-1" ? *v * exact::kMHzPerWavenumber : *v;
        } else if (name == "nucleus") {
            if (nuclei.size() == kNucleusSlots) {
                return refuse(lineNumber,
                              "more than " + std::to_string(kNucleusSlots) + " kinds of nuclei");
            }
            std::string fault;
            const std::vector<std::string_view> items = words(value, fault);
            if (!fault.empty() || items.empty()) {
                return refuse(lineNumber,
                              fault.empty() ? "a nucleus line names its isotope" : fault);
            }
            NucleusLine n;
            const auto isotope = isotopeValue(items[0]);
            if (!isotope) {
                return refuse(lineNumber, "'" + std::string(items[0]) +
                                              "' is no isotope or element of the nuclear table");
            }
            n.settings.isotope = *isotope;
            for (std::size_t k = 1; k < items.size(); ++k) {
                const std::string_view item = items[k];
                if (item == "MHz" || item == "G") {
                    n.aInGauss = item == "G";
                    continue;
                }
                const std::size_t is = item.find('=');
                if (is == std::string_view::npos) {
                    return refuse(lineNumber, "'" + std::string(item) + "' is not key=value");
                }
                const std::string_view key = item.substr(0, is);
                const auto values = numbers(item.substr(is + 1));
                if (key == "count") {
                    if (!values || values->size() != 1 || (*values)[0] < 1 ||
                        (*values)[0] > kMostEquivalentNuclei ||
                        (*values)[0] != std::round((*values)[0])) {
                        return refuse(lineNumber, "count takes a whole number 1 ... 24");
                    }
                    n.settings.count = static_cast<int>((*values)[0]);
                } else if (key == "A" || key == "AEuler") {
                    const auto three = values ? triple(*values, key == "A") : std::nullopt;
                    if (!three) {
                        return refuse(lineNumber, std::string(key) +
                                                      (key == "A" ? " takes [a] or [a1 a2 a3]"
                                                                  : " takes [alpha beta gamma]"));
                    }
                    (key == "A" ? n.settings.a : n.settings.aEuler) = *three;
                } else if (key == "Q") {
                    if (!values || values->size() != 1) {
                        return refuse(lineNumber, "Q takes one number (MHz)");
                    }
                    n.settings.q = (*values)[0];
                } else {
                    return refuse(lineNumber, "a nucleus has count, A, AEuler and Q, not '" +
                                                  std::string(key) + "'");
                }
            }
            nuclei.push_back(n);
        } else {
            return refuse(lineNumber,
                          "'" + std::string(name) + "' is none of S, g, gEuler, D, E, nucleus");
        }
        if (end == text.size()) {
            break;
        }
    }
    // Hyperfine values in gauss: at the system's mean g.
    const double meanG = (s.g[0] + s.g[1] + s.g[2]) / 3.0;
    for (std::size_t k = 0; k < nuclei.size(); ++k) {
        s.nuclei[k] = nuclei[k].settings;
        if (nuclei[k].aInGauss) {
            for (double& a : s.nuclei[k].a) {
                a *= meanG * exact::kPhysicalMagnetons.bohr;
            }
        }
    }
    return {s, {}};
}

std::string systemText(const SystemSettings& s) {
    std::string text = "# Spin System: a spin system, one setting a line ('#' starts a comment)\n";
    const double twice = 2.0 * s.electronSpin;
    text += "S = " +
            (twice == std::round(twice) && std::lround(twice) % 2 == 1
                 ? std::to_string(std::lround(twice)) + "/2"
                 : numberText(s.electronSpin)) +
            "\n";
    text += "g = " + tripleText(s.g, false) + "\n";
    text += "gEuler = " + tripleText(s.gEuler, false) + "    # degrees, z-y-z\n";
    text += "D = " + numberText(s.d) + " MHz\n";
    text += "E = " + numberText(s.e) + " MHz\n";
    for (const NucleusSettings& n : s.nuclei) {
        if (n.isotope == 0) {
            continue;
        }
        text += "nucleus = " + std::string(isotopeName(n.isotope)) +
                " count=" + std::to_string(n.count) + " A=" + tripleText(n.a, true) +
                " MHz AEuler=" + tripleText(n.aEuler, true) + " Q=" + numberText(n.q) + "\n";
    }
    return text;
}

}  // namespace epr::spinsystem
