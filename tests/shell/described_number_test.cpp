// A value given by name must be the one number its field reads, or be refused: the field itself
// reads "2,05" as 2 and "2 05" as 2.

#include <gtest/gtest.h>

#include <string>

#include "shell/parameter_description.hpp"

namespace epr {
namespace {

TEST(ReadDescribedNumber, OneWholeNumberTokenOrAFault) {
    using enum NumberTextFault;
    struct Case {
        ParameterKind kind;
        std::string text;
        NumberTextFault fault;
        double value;
    };
    const Case cases[] = {
        {ParameterKind::real, "2.05", none, 2.05f},
        {ParameterKind::real, " -1.5E-3 ", none, -1.5e-3f},  // blanks around it, as a field
        {ParameterKind::real, "1.5D3", none, 1500.0},
        {ParameterKind::real, "+.5", none, 0.5},
        {ParameterKind::real, "2.", none, 2.0},
        {ParameterKind::real, "2.0000000000000001", none, 2.0},  // the field's 15 read 2 too
        {ParameterKind::real, "2,05", decimalComma, 0.0},
        {ParameterKind::real, "-0,5", decimalComma, 0.0},
        {ParameterKind::real, "2 05", trailingText, 0.0},
        {ParameterKind::real, "2.05x", trailingText, 0.0},
        {ParameterKind::real, "2.05,3", trailingText, 0.0},  // a list, not a decimal comma
        {ParameterKind::real, "1.5E", trailingText, 0.0},
        {ParameterKind::real, "2/3", trailingText, 0.0},
        {ParameterKind::real, "2\t", trailingText, 0.0},
        {ParameterKind::real, "'2'", notANumber, 0.0},
        {ParameterKind::real, "", notANumber, 0.0},
        {ParameterKind::real, "   ", notANumber, 0.0},
        {ParameterKind::real, "nan", notANumber, 0.0},
        {ParameterKind::real, "inf", notANumber, 0.0},
        {ParameterKind::real, "1e39", beyondRange, 0.0},
        {ParameterKind::real, "0.00000000000000001", beyondField, 0.0},  // the field reads 0
        {ParameterKind::count, "40", none, 40.0},
        {ParameterKind::count, "4e1", none, 40.0},
        {ParameterKind::count, "40.5", notWhole, 0.0},
        {ParameterKind::count, "3e9", beyondRange, 0.0},
        {ParameterKind::count, "4,0", decimalComma, 0.0},
        {ParameterKind::position, "-2", none, -2.0},
        {ParameterKind::position, "2 3", trailingText, 0.0},
    };
    for (const Case& c : cases) {
        const DescribedNumber number = readDescribedNumber(c.kind, c.text);
        EXPECT_EQ(number.fault, c.fault) << "'" << c.text << "'";
        if (c.fault == none) {
            EXPECT_EQ(number.value, c.value) << "'" << c.text << "'";
        }
    }
}

}  // namespace
}  // namespace epr
