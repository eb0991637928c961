#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "importers/bes3t_reader.hpp"
#include "importers/binary_values.hpp"
#include "importers/esp_reader.hpp"
#include "importers/measured_spectrum.hpp"
#include "tests/importers/importer_files.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::importers {
namespace {

using testing::writeFile;

// The bytes of `word`, most significant first for big-endian.
std::string wordBytes(std::uint64_t word, std::size_t size, ByteOrder order) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        const auto byte = static_cast<char>((word >> (8 * (size - 1 - k))) & 0xff);
        bytes[order == ByteOrder::big ? k : size - 1 - k] = byte;
    }
    return bytes;
}

std::string encode(const std::vector<double>& values, ValueType type, ByteOrder order) {
    std::string bytes;
    for (const double v : values) {
        switch (type) {
            case ValueType::float64:
                bytes += wordBytes(std::bit_cast<std::uint64_t>(v), 8, order);
                break;
            case ValueType::float32:
                bytes += wordBytes(std::bit_cast<std::uint32_t>(static_cast<float>(v)), 4, order);
                break;
            case ValueType::int32:
                bytes +=
                    wordBytes(std::bit_cast<std::uint32_t>(static_cast<std::int32_t>(v)), 4, order);
                break;
            case ValueType::int16:
                bytes +=
                    wordBytes(std::bit_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2, order);
                break;
        }
    }
    return bytes;
}

// A first-derivative line on an offset with a little ripple: whole numbers, so every data type
// holds them exactly.
std::vector<double> derivativeLine(int points, double offset, double height) {
    std::vector<double> values;
    for (int i = 0; i < points; ++i) {
        const double x = (i - points / 2) / (points / 10.0);
        values.push_back(std::round(offset - height * x * std::exp(-x * x) + 3.0 * std::sin(i)));
    }
    return values;
}

std::string descriptor(const std::string& format, const std::string& order, int points) {
    return "#DESC\t1.2 * DESCRIPTOR INFORMATION\r\nBSEQ\t" + order + "\r\nIKKF\tREAL\r\nIRFMT\t" +
           format + "\r\nXPTS\t" + std::to_string(points) +
           "\r\nXMIN\t330.0\r\nXWID\t20.0\r\nXUNI\t'mT'\r\nMWFQ\t9.5e+09\r\n";
}

struct Bes3tCase {
    const char* irfmt;
    ValueType type;
};

class Bes3tDataTypes : public ::testing::TestWithParam<Bes3tCase> {};

TEST_P(Bes3tDataTypes, ReadInBothByteOrders) {
    const std::vector<double> expected = derivativeLine(64, 100.0, 2000.0);
    for (const auto& [bseq, order] :
         {std::pair{"BIG", ByteOrder::big}, {"LIT", ByteOrder::little}}) {
        const ImportResult result = readBes3t(descriptor(GetParam().irfmt, bseq, 64),
                                              encode(expected, GetParam().type, order));
        ASSERT_TRUE(result.spectrum) << bseq << ": " << result.reason;
        EXPECT_EQ(result.spectrum->values, expected) << bseq;
        ASSERT_TRUE(result.spectrum->axis);
        EXPECT_DOUBLE_EQ(result.spectrum->axis->firstGauss, 3300.0) << "mT in gauss";
        EXPECT_DOUBLE_EQ(result.spectrum->axis->lastGauss, 3500.0);
        EXPECT_DOUBLE_EQ(*result.spectrum->frequencyMHz, 9500.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, Bes3tDataTypes,
                         ::testing::Values(Bes3tCase{"D", ValueType::float64},
                                           Bes3tCase{"F", ValueType::float32},
                                           Bes3tCase{"I", ValueType::int32},
                                           Bes3tCase{"S", ValueType::int16}),
                         [](const auto& test) { return std::string(test.param.irfmt); });

TEST(Bes3tRefusals, NameWhatIsWrong) {
    const std::string data =
        encode(derivativeLine(64, 0.0, 100.0), ValueType::float64, ByteOrder::big);
    const std::string good = descriptor("D", "BIG", 64);
    struct Case {
        std::string descriptor;
        std::string data;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {good, data.substr(0, 8 * 63 + 5), "holds 63 values, the descriptor XPTS 64 (truncated)"},
        {"#DESC\r\nBSEQ\tBIG\r\nIRFMT\tD\r\nXMIN\t3300\r\n", data, "no XPTS"},
        {good + "YPTS\t16\r\n", data, "2-D data (YPTS 16)"},
        {"#DESC\r\nIKKF\tCPLX\r\n" + good, data, "complex data (IKKF CPLX)"},
        {descriptor("C", "BIG", 64), data, "unknown data type IRFMT C"},
        {descriptor("D", "MIDDLE", 64), data, "unknown byte order BSEQ MIDDLE"},
        {descriptor("D", "BIG", 0), data, "XPTS 0 is not a number of points"},
        {descriptor("D", "BIG", 1), std::string(8, '\xff'), "value 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        const ImportResult result = readBes3t(c.descriptor, c.data);
        EXPECT_FALSE(result.spectrum) << c.reason;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        EXPECT_EQ(result.reason.find('\n'), std::string::npos) << "one line";
    }
}

TEST(Bes3tRefusals, MissingFileOfThePair) {
    const epr::testing::ScratchFolder folder;
    writeFile(folder.path() / "lone.DSC", descriptor("D", "BIG", 4));
    writeFile(folder.path() / "orphan.dta", std::string(32, '\0'));
    EXPECT_EQ(readMeasuredSpectrum(folder.path() / "lone.DSC").reason,
              "BES3T: the data file (.DTA) of lone.DSC is missing");
    EXPECT_EQ(readMeasuredSpectrum(folder.path() / "orphan.dta").reason,
              "BES3T: the descriptor (.DSC) of orphan.dta is missing");
}

std::string parameters(bool windows, const std::string& points) {
    std::string text = windows ? "DOS  Format\rJSS  0\r" : "JSS  2\r";
    text += "GST  3.300000e+03\rGSI  2.000000e+02\rHCF  3.400000e+03\rHSW  2.000000e+02\r";
    text += "MF  9.500000e+00\r";
    return points.empty() ? text : text + "RES  " + points + "\r";
}

struct EspCase {
    ValueType type;
    ByteOrder order;
    bool windows;  // the parameter text has a DOS line
};

class EspValueLayouts : public ::testing::TestWithParam<EspCase> {};

TEST_P(EspValueLayouts, AreRecognisedFromTheValues) {
    const EspCase& c = GetParam();
    // Around zero with many sign changes, on a large offset, and with a small offset: integer
    // and float bit patterns look most alike when all values are positive.
    for (const double offset : {0.0, 50000.0, 400.0}) {
        const std::vector<double> expected = derivativeLine(256, offset, 900.0);
        const ImportResult result =
            readEsp(parameters(c.windows, "256"), encode(expected, c.type, c.order));
        ASSERT_TRUE(result.spectrum) << result.reason;
        EXPECT_EQ(result.spectrum->values, expected) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, EspValueLayouts,
                         ::testing::Values(EspCase{ValueType::int32, ByteOrder::big, false},
                                           EspCase{ValueType::int32, ByteOrder::big, true},
                                           EspCase{ValueType::int32, ByteOrder::little, false},
                                           EspCase{ValueType::float32, ByteOrder::big, false},
                                           EspCase{ValueType::float32, ByteOrder::little, false},
                                           EspCase{ValueType::float32, ByteOrder::little, true}),
                         [](const auto& test) {
                             const EspCase& c = test.param;
                             return std::string(c.type == ValueType::int32 ? "int32" : "float32") +
                                    (c.order == ByteOrder::big ? "Big" : "Little") +
                                    (c.windows ? "WithDos" : "");
                         });

TEST(EspAxis, FromGstGsiElseFromCentreAndWidthAndPointsFromTheDataSize) {
    const std::vector<double> values = derivativeLine(100, 0.0, 500.0);
    const std::string data = encode(values, ValueType::int32, ByteOrder::big);
    const ImportResult recorded = readEsp(parameters(false, ""), data);
    ASSERT_TRUE(recorded.spectrum) << recorded.reason;
    EXPECT_EQ(recorded.spectrum->values.size(), 100u) << "no RES: the data file's size";
    EXPECT_DOUBLE_EQ(recorded.spectrum->axis->firstGauss, 3300.0);
    EXPECT_DOUBLE_EQ(recorded.spectrum->axis->lastGauss, 3500.0);
    EXPECT_DOUBLE_EQ(*recorded.spectrum->frequencyMHz, 9500.0);

    const ImportResult centred = readEsp("HCF  3.450000e+03\nHSW  1.000000e+02\nANZ  100\n", data);
    ASSERT_TRUE(centred.spectrum) << centred.reason;
    EXPECT_DOUBLE_EQ(centred.spectrum->axis->firstGauss, 3400.0);
    EXPECT_DOUBLE_EQ(centred.spectrum->axis->lastGauss, 3500.0);
    EXPECT_FALSE(centred.spectrum->frequencyMHz);
}

TEST(EspRefusals, NameWhatIsWrong) {
    const std::string data =
        encode(derivativeLine(100, 0.0, 500.0), ValueType::int32, ByteOrder::big);
    EXPECT_EQ(readEsp(parameters(false, "2048"), data).reason,
              "ESP: the data file holds 100 values, the parameters RES 2048 (truncated)");
    EXPECT_EQ(readEsp(parameters(false, ""), "").reason, "ESP: the data file holds no values");
    EXPECT_EQ(readEsp(parameters(false, "many"), data).reason,
              "ESP: RES many is not a number of points");

    const epr::testing::ScratchFolder folder;
    writeFile(folder.path() / "lone.par", parameters(false, "100"));
    EXPECT_EQ(readMeasuredSpectrum(folder.path() / "lone.par").reason,
              "ESP: the data file (.spc) of lone.par is missing");
}

}  // namespace
}  // namespace epr::importers
