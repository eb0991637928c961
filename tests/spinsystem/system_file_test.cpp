// The spin system's text file: what it writes reads back the same, its units, and the refusals
// with their line numbers.

#include <gtest/gtest.h>

#include <string>

#include "numerics/exact/spin_system.hpp"
#include "spinsystem/nuclear_variants.hpp"
#include "spinsystem/system_file.hpp"

namespace epr::spinsystem {
namespace {

int isotope(std::string_view name) {
    for (const ParameterChoice& choice : isotopeChoices()) {
        if (choice.name == name) {
            return static_cast<int>(choice.value);
        }
    }
    return -1;
}

TEST(SystemFile, WhatIsWrittenReadsBackTheSameSystem) {
    SystemSettings s;
    s.electronSpin = 2.5;
    s.g = {2.0011, 2.0023, 1.9987};
    s.gEuler = {10.0, 32.5, -5.0};
    s.d = 912.25;
    s.e = -87.5;
    s.nuclei[0] = {isotope("55Mn"), 1, {-250.0, -251.5, -260.0}, {0.0, 15.0, 0.0}, 1.25};
    s.nuclei[1] = {isotope("H"), 4, {3.0, 3.0, 9.0}, {}, 0.0};
    const std::string text = systemText(s);
    const SystemReading back = readSystemText(text);
    ASSERT_TRUE(back.settings) << describe(back.error) << "\n" << text;
    EXPECT_EQ(back.settings->electronSpin, s.electronSpin);
    EXPECT_EQ(back.settings->g, s.g);
    EXPECT_EQ(back.settings->gEuler, s.gEuler);
    EXPECT_EQ(back.settings->d, s.d);
    EXPECT_EQ(back.settings->e, s.e);
    for (std::size_t k = 0; k < s.nuclei.size(); ++k) {
        EXPECT_EQ(back.settings->nuclei[k].isotope, s.nuclei[k].isotope) << k;
        EXPECT_EQ(back.settings->nuclei[k].count, s.nuclei[k].count) << k;
        EXPECT_EQ(back.settings->nuclei[k].a, s.nuclei[k].a) << k;
        EXPECT_EQ(back.settings->nuclei[k].aEuler, s.nuclei[k].aEuler) << k;
        EXPECT_EQ(back.settings->nuclei[k].q, s.nuclei[k].q) << k;
    }
}

TEST(SystemFile, CommentsUnitsAndOneValueForAll) {
    const SystemReading r = readSystemText(
        "# a copper centre\n"
        "\n"
        "S = 1/2   # a doublet\n"
        "g = 2.1\n"
        "D = 0.1 cm-1\n"
        "nucleus = 63Cu A=[100] G count=1\n");
    ASSERT_TRUE(r.settings) << describe(r.error);
    EXPECT_EQ(r.settings->g[2], 2.1);
    EXPECT_NEAR(r.settings->d, 0.1 * exact::kMHzPerWavenumber, 1e-9);
    EXPECT_NEAR(r.settings->nuclei[0].a[1], 100.0 * 2.1 * exact::kPhysicalMagnetons.bohr, 1e-9);
}

TEST(SystemFile, EachRefusalNamesItsLine) {
    struct Case {
        const char* text;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"S = 1/2\ng = 2,0023\n", 2, "g takes 1 or 3 numbers"},
        {"S = 0.7\n", 1, "S takes"},
        {"# fine\nS = 1\nwidth = 3\n", 3, "'width' is none of"},
        {"nucleus = 14C A=[1]\n", 1, "'14C' is no isotope"},
        {"\n\nnucleus = 14N A=[1 2]\n", 3, "A takes"},
        {"nucleus = 14N count=0\n", 1, "count takes"},
        {"nucleus = 14N A=[1 2 3\n", 1, "'[' without"},
        {"g 2.0\n", 1, "is not 'name = value'"},
        {"nucleus=1H\nnucleus=1H\nnucleus=1H\nnucleus=1H\nnucleus=1H\n", 5, "more than 4"},
    };
    for (const Case& c : cases) {
        const SystemReading r = readSystemText(c.text);
        EXPECT_FALSE(r.settings) << c.text;
        EXPECT_EQ(r.error.line, c.line) << c.text;
        EXPECT_NE(describe(r.error).find(c.reason), std::string::npos) << describe(r.error);
        EXPECT_EQ(describe(r.error).rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

}  // namespace
}  // namespace epr::spinsystem
