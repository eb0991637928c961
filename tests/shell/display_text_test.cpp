#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "shell/display_text.hpp"

namespace epr {
namespace {

TEST(ExponentText, ShowsThreeSignificantDigitsAndATwoDigitExponent) {
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {12345.0, "0.123E+05 "},
        {1.81205e6, "0.181E+07 "},
        {0.0, "0.000E+00 "},
        {1.0, "0.100E+01 "},
        {0.00012, "0.120E-03 "},
        {99960.0, "0.100E+06 "},   // rounding reaches the next power of ten
        {-12345.0, "-.123E+05 "},  // the leading zero gives way to the sign
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exponentText(c.value), c.shown) << c.value;
    }
    // An exponent of three digits and a value that is not finite do not fit.
    EXPECT_EQ(exponentText(1.0e120), "********* ");
    EXPECT_EQ(exponentText(1.0e-120), "********* ");
    EXPECT_EQ(exponentText(std::numeric_limits<double>::quiet_NaN()), "********* ");
    EXPECT_EQ(exponentText(std::numeric_limits<double>::infinity()), "********* ");
}

TEST(GRowText, RightAlignsEachValueInWidthSixFollowedByFiveBlanks) {
    EXPECT_EQ(gRowText(std::array{2.0, 4.0, 4.0}), "2.000      4.000      4.000 ");
    EXPECT_EQ(gRowText(std::array{10.0, 0.0, 0.0}), "10.000      0.000      0.000 ");
    EXPECT_EQ(gRowText(std::array{0.607, 9.678, 10.0}), "0.607      9.678     10.000 ");
    // 999.0 marks a row the spin lacks: it does not fit the column.
    EXPECT_EQ(gRowText(std::array{999.0, 999.0, 999.0}), "******     ******     ****** ");
    EXPECT_EQ(gRowText(std::array{std::numeric_limits<double>::quiet_NaN(), 1.0, 1.0}),
              "******      1.000      1.000 ");
}

TEST(ReadIntegerText, TakesDigitsWithSignAndBlanksOnly) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"50", 50},
        {"50 ", 50},
        {"  -4 ", -4},
        {"+7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"12.5", std::nullopt},
        {"1e2", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"5 0", std::nullopt},
        {"- 5", std::nullopt},
        {"-", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readIntegerText(c.text), c.value) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace epr
