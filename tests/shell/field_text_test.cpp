#include <gtest/gtest.h>

#include <limits>

#include <optional>
#include <string>

#include "shell/field_text.hpp"

namespace epr {
namespace {

TEST(ReadRealFieldText, FirstItemOfTheFirstFifteenCharacters) {
    struct Case {
        const char* text;
        std::optional<float> value;
    };
    const Case cases[] = {
        {"2400", 2400.0f},
        {"2,5", 2.0f},
        {"3 4", 3.0f},
        {"1.5E-3", 0.0015f},
        {"1500", 1500.0f},
        {"1.5e3", 1500.0f},
        {"1.5D3", 1500.0f},
        {"+1500.", 1500.0f},
        {"   -2.7", -2.7f},
        {"7/8", 7.0f},
        {"'12.5'", 12.5f},
        {"\"3\" 4", 3.0f},
        {"2400.00 ", 2400.0f},
        {"12345678901234567890", 123456789012345.0f},  // read from its first 15 characters
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {".", std::nullopt},
        {"1e40", std::nullopt},  // outside single precision
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readRealFieldText(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(RealFieldText, FormatCodesAndTheirFallBacks) {
    struct Case {
        float value;
        FieldFormatCode code;
        const char* text;
    };
    const Case cases[] = {
        {2.05f, 74, "2.0500 "},
        {2400.0f, 82, "2400.00 "},
        {9500.0f, 72, "9500.00 "},
        {123456.0f, 72, "******* "},
        {15.237f, 72, "15.24 "},
        {0.5f, 74, "0.5000 "},
        {-0.5f, 74, "-0.5000 "},
        {2.05f, 99, "2.0499999523 "},
        {1.5f, 31, "1.5 "},
        {5000.0f, 70, "5000. "},
        {0.0f, 70, "0. "},
        {2.0f, 42, "2.00 "},
        // A value that is not a number never reaches a field as "nan" or "inf".
        {std::numeric_limits<float>::quiet_NaN(), 74, "******* "},
        {std::numeric_limits<float>::infinity(), 82, "******** "},
        {-std::numeric_limits<float>::infinity(), 99, "******************** "},
        {15.0f, 41, "15.0 "},
        {0.333f, 63, "0.333 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(realFieldText(c.value, c.code), c.text) << c.value << " code " << c.code;
    }
    // A code outside the program's own offer falls back to 20.10.
    EXPECT_EQ(realFieldText(2.05f, 31, kSharedRealCodes), "2.0499999523 ");
}

TEST(IntFieldText, WidthsAndTheirFallBacks) {
    EXPECT_EQ(intFieldText(40, 4), "40 ");
    EXPECT_EQ(intFieldText(12345, 4), "**** ");
    EXPECT_EQ(intFieldText(7, 2), "7 ");
    EXPECT_EQ(intFieldText(100, 2), "** ");
    EXPECT_EQ(intFieldText(200, 3), "200 ");
    EXPECT_EQ(intFieldText(12345, 7), "12345 ");  // width 10
    EXPECT_EQ(intFieldText(12345, 2, kSharedIntWidths), "12345 ");
}

}  // namespace
}  // namespace epr
