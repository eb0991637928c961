#pragma once

// Test-only writers of the spectrometers' formats, from their descriptions (the readers'
// headers): small files whose values, field axis and frequency the tests know, with the quirks
// each format has (layouts, byte orders, padded base64 pieces, decimal commas).

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace epr::importers::testing {

// A derivative line of `points` whole numbers on a small offset: every format holds them
// exactly.
inline std::vector<double> wholeLine(int points, double height = 900.0) {
    std::vector<double> values;
    for (int i = 0; i < points; ++i) {
        const double x = (i - points / 2) / (points / 10.0);
        values.push_back(std::round(40.0 - height * x * std::exp(-x * x)));
    }
    return values;
}

inline std::string littleEndian(std::uint64_t word, std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>((word >> (8 * k)) & 0xff);
    }
    return bytes;
}

inline std::string int32Bytes(std::int32_t value) {
    return littleEndian(std::bit_cast<std::uint32_t>(value), 4);
}

inline std::string float32Bytes(double value) {
    return littleEndian(std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
}

inline std::string float64Bytes(double value) {
    return littleEndian(std::bit_cast<std::uint64_t>(value), 8);
}

inline std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Standard base64 of `bytes`, padded.
inline std::string base64(const std::string& bytes) {
    constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t k = 0; k < bytes.size(); k += 3) {
        std::uint32_t group = 0;
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - k);
        for (std::size_t j = 0; j < 3; ++j) {
            group = (group << 8) | (j < count ? static_cast<unsigned char>(bytes[k + j]) : 0u);
        }
        for (std::size_t j = 0; j < 4; ++j) {
            text += j <= count ? alphabet[(group >> (18 - 6 * j)) & 0x3f] : '=';
        }
    }
    return text;
}

// --- Magnettech .spe: int16 values, 64 bytes of parameters ---

struct SpeFile {
    std::vector<double> values;  // 512, 1024, 2048 or 4096 whole numbers
    double centreGauss = 3350.5;
    double widthGauss = 100.25;
    bool newLayout = true;
    std::optional<std::uint32_t> frequencyKHz = 9451234;
};

inline std::string speBytes(const SpeFile& file) {
    std::string bytes;
    for (const double v : file.values) {
        bytes += littleEndian(std::bit_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    }
    const double fraction = file.newLayout ? 1000.0 : 100.0;
    const auto fixed = [&](double value) {
        const double whole = std::trunc(value);
        const auto part = static_cast<std::int16_t>(std::lround((value - whole) * fraction));
        return littleEndian(std::bit_cast<std::uint16_t>(static_cast<std::int16_t>(whole)), 2) +
               littleEndian(std::bit_cast<std::uint16_t>(part), 2);
    };
    std::string parameters = fixed(file.centreGauss) + fixed(file.widthGauss) + fixed(2000.0);
    parameters.resize(60, '\0');
    unsigned flags = file.newLayout ? 2u : 0u;
    if (file.frequencyKHz) {
        flags |= 1u;
    }
    parameters += static_cast<char>(flags);
    const std::uint32_t kilohertz = file.frequencyKHz.value_or(0);
    parameters += static_cast<char>((kilohertz >> 16) & 0xff);
    parameters += static_cast<char>((kilohertz >> 8) & 0xff);
    parameters += static_cast<char>(kilohertz & 0xff);
    return bytes + parameters;
}

// --- Magnettech XML: curves of doubles in base64 over time ---

struct XmlFile {
    std::vector<double> absorption;  // MW_Absorption, one value every absorptionStep seconds
    double absorptionOffset = 0.025;
    double absorptionStep = 0.05;
    // BField in mT: fieldStart + fieldRate * t, sampled every 0.02 s for fieldSeconds.
    double fieldStart = 329.9;
    double fieldRate = 1.0;
    double fieldSeconds = 10.2;
    std::string recipeType = "single";
    std::string extraParams;  // more <Param> elements
    bool recipe = true;
    bool piecePerValue = true;  // each double its own padded base64 piece, as the instruments do
    std::string compression = "Base64";
    std::string mwFreqGHz = "9.47145611905807";
};

inline std::string curveText(const std::vector<double>& values, bool piecePerValue) {
    std::string bytes;
    std::string text;
    for (const double v : values) {
        if (piecePerValue) {
            text += base64(float64Bytes(v));
        } else {
            bytes += float64Bytes(v);
        }
    }
    return piecePerValue ? text : base64(bytes);
}

inline std::string xmlText(const XmlFile& file) {
    std::vector<double> field;
    for (int k = 0; k * 0.02 <= file.fieldSeconds + 1e-9; ++k) {
        field.push_back(file.fieldStart + file.fieldRate * (k * 0.02));
    }
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ESRXmlFile Version=\"1\">\n"
        "  <Data>\n    <Measurement Name=\"test&#xD;&#xA;line\" Device=\"benchtop\" "
        "MwFreq=\"" +
        file.mwFreqGHz + "\" XUnit=\"mT\">\n";
    if (file.recipe) {
        text += "      <Recipe Name=\"r\" Type=\"" + file.recipeType +
                "\">\n        <Parameters>\n"
                "          <Param Name=\"Bfrom\" Unit=\"mT\">330</Param>\n"
                "          <Param Name=\"Bto\" Unit=\"mT\">340</Param>\n"
                "          <Param Name=\"Modulation\" Unit=\"mT\">0.2</Param>\n"
                "          <Param Name=\"SpecialFilterType\" />\n" +
                file.extraParams + "        </Parameters>\n      </Recipe>\n";
    }
    text +=
        "      <DataCurves>\n"
        "        <Curve Name=\"BField\" YType=\"BField\" XUnit=\"s\" YUnit=\"mT\" XOffset=\"0\" "
        "XSlope=\"0.02\" Mode=\"Pre\" Compression=\"" +
        file.compression + "\">" + curveText(field, file.piecePerValue) +
        "</Curve>\n"
        "        <Curve Name=\"BField_Temp\" YType=\"BField_TempVoltage\" XOffset=\"0\" "
        "XSlope=\"0\" Mode=\"Pre\" Compression=\"Base64\" />\n"
        "        <Curve Name=\"MWAbsorption\" YType=\"MW_Absorption\" XUnit=\"s\" XOffset=\"" +
        number(file.absorptionOffset) + "\" XSlope=\"" + number(file.absorptionStep) +
        "\" Mode=\"Pre\" Compression=\"" + file.compression + "\">" +
        curveText(file.absorption, file.piecePerValue) +
        "</Curve>\n      </DataCurves>\n    </Measurement>\n  </Data>\n</ESRXmlFile>\n";
    return text;
}

// --- JEOL: a 9500-byte header, then float32 channels ---

struct JeolFile {
    std::vector<double> values;
    std::string processType = "cAcqu";
    std::string dataKind = "real";
    std::int32_t dataSets = 1;
    double xOffset = 330.0;
    double xRange = 20.0;
    std::string xUnit = "mT";
    std::string frequency = "9.4512";
    std::string frequencyUnit = "GHz";
};

inline std::string jeolBytes(const JeolFile& file) {
    std::string bytes(9500, '\0');
    const auto put = [&](std::size_t offset, const std::string& field) {
        bytes.replace(offset, field.size(), field);
    };
    put(0, file.processType);
    put(16, "test.jeol");
    put(88, int32Bytes(file.dataSets));
    put(92, int32Bytes(static_cast<std::int32_t>(file.values.size())));
    put(96, file.dataKind);
    put(112, float32Bytes(file.xOffset));
    put(116, float32Bytes(file.xRange));
    put(120, file.xUnit);
    put(4516, "a test spectrum");
    put(6396, "340.000 mT");
    put(6412, "20.0 mT");
    put(7156, file.frequency);
    put(7172, file.frequencyUnit);
    for (int channel = 0; channel < (file.dataKind == "complex" ? 2 : 1); ++channel) {
        for (const double v : file.values) {
            bytes += float32Bytes(channel == 0 ? v : -3.0 * v);
        }
    }
    return bytes;
}

// --- SpecMan: .d01 streams and the .exp description ---

struct SpecManPair {
    std::vector<double> values;
    int streams = 1;                       // 2: the second the imaginary part
    bool floats = false;                   // float32 values, else doubles
    std::vector<std::int32_t> dimensions;  // empty: one dimension of values.size()
    std::string sweep = "transient = S,1,1,a\nsweep0 = X,{N},1,B0\n";
    std::string params = "B0 = 3300 G step 0.5 G;p;Field@FIELD\n";
    std::string frequency = "9.5 GHz";
};

inline std::string specManData(const SpecManPair& pair) {
    std::vector<std::int32_t> dimensions = pair.dimensions;
    if (dimensions.empty()) {
        dimensions = {static_cast<std::int32_t>(pair.values.size())};
    }
    std::int32_t total = 1;
    for (const std::int32_t size : dimensions) {
        total *= size;
    }
    std::string bytes = int32Bytes(pair.streams) + int32Bytes(pair.floats ? 1 : 0);
    for (int s = 0; s < pair.streams; ++s) {
        bytes += int32Bytes(static_cast<std::int32_t>(dimensions.size()));
        for (std::size_t d = 0; d < 4; ++d) {
            bytes += int32Bytes(d < dimensions.size() ? dimensions[d] : 1);
        }
        bytes += int32Bytes(total);
    }
    for (int s = 0; s < pair.streams; ++s) {
        for (std::int32_t k = 0; k < total; ++k) {
            const double v = k < static_cast<std::int32_t>(pair.values.size())
                                 ? pair.values[static_cast<std::size_t>(k)]
                                 : 0.0;
            const double stored = s == 0 ? v : 7.0 - v;
            bytes += pair.floats ? float32Bytes(stored) : float64Bytes(stored);
        }
    }
    return bytes;
}

inline std::string specManDescription(const SpecManPair& pair) {
    std::string sweep = pair.sweep;
    const std::size_t at = sweep.find("{N}");
    if (at != std::string::npos) {
        sweep.replace(at, 3, std::to_string(pair.values.size()));
    }
    return "[general]\nversion = 1.1\nname = field sweep\n\n[text]\n\n[sweep]\n" + sweep +
           "\n[aquisition]\na = ;a;A@Aquiris\n\n[params]\n" + pair.params +
           "\n[streams]\nnames = Re, Im\nunits = V\ndwelltime = 4 ns\ntriggers = 1\n\n"
           "[SOURCE]\nFrequency = " +
           pair.frequency + "\n";
}

// --- Adani: the JSON export (samples over a modulation period) and the text export ---

struct AdaniJsonFile {
    std::vector<double> values;
    int samples = 14;
    double phase = 0.3;
    double centreMillitesla = 337.5;
    double widthMillitesla = 15.0;
    int spectra = 1;
    double frequencyKHz = 9438158;
};

inline std::string adaniJsonText(const AdaniJsonFile& file) {
    std::string text =
        "{\"ExperimentOptions\":{\"CommonOptions\":{\"MwParameter\":"
        "{\"AttenuationDb\":25.0},\"CenterMagneticField\":" +
        number(file.centreMillitesla) + ",\"SweepWidth\":" + number(file.widthMillitesla) +
        ",\"ModulationAmplitude\":100.0,\"PointsCount\":" + std::to_string(file.values.size()) +
        "},\"ExperimentType\":0,\"Count2D\":1},\"Values\":[";
    for (int s = 0; s < file.spectra; ++s) {
        text += s == 0 ? "{\"Values\":[" : ",{\"Values\":[";
        for (std::size_t i = 0; i < file.values.size(); ++i) {
            text += i == 0 ? "{\"Points\":[" : ",{\"Points\":[";
            // Samples v * 2/n * sin(...): weighted by the same sines they add up to v.
            for (int k = 0; k < file.samples; ++k) {
                const double angle = 2.0 * std::numbers::pi * k / file.samples + file.phase;
                text += (k == 0 ? "" : ",") +
                        number(file.values[i] * 2.0 / file.samples * std::sin(angle));
            }
            text += "],\"FrameNumber\":" + std::to_string(i) + ",\"Interpolated\":false}";
        }
        text += "]}";
    }
    text += "],\"Phase\":" + number(file.phase) +
            ",\"NoiseLevel\":0.0,\"MwFrequencyKHz\":" + number(file.frequencyKHz) + "}";
    return text;
}

inline std::string adaniTextFile(const std::vector<double>& values, double firstMillitesla,
                                 double stepMillitesla, bool decimalCommas) {
    std::string text =
        "======================== Parameters: ========================\r\n"
        "Center field: 337,5 mT\r\nSweep width: 15 mT\r\n"
        "=============================================================\r\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::string row = std::to_string(i + 1) + "\t" +
                          number(firstMillitesla + stepMillitesla * static_cast<double>(i)) + "\t" +
                          number(values[i]);
        if (decimalCommas) {
            for (char& c : row) {
                c = c == '.' ? ',' : c;
            }
        }
        text += row + "\r\n";
    }
    return text;
}

// --- CIQTEK: JSON with [x, y] pairs ---

struct CiqtekFile {
    std::vector<double> fields;
    std::vector<double> values;
    std::string xAxisName = "Field[G]";
    int traces = 1;
    std::optional<double> freqGHz = 9.80270021012544;
    std::string settingFrequency = "9.801978";
};

inline std::string ciqtekText(const CiqtekFile& file) {
    const auto pairs = [&](double scale) {
        std::string text = "[";
        for (std::size_t i = 0; i < file.values.size(); ++i) {
            text += (i == 0 ? "\n  [" : ",\n  [") + number(file.fields[i]) + ", " +
                    number(scale * file.values[i]) + "]";
        }
        return text + "\n]";
    };
    std::string text = "{\n \"_dataVersion\": \"V2.0\",\n \"dataStore\": {\n  \"lineDataList\": [";
    for (int t = 0; t < file.traces; ++t) {
        text += std::string(t == 0 ? "" : ",") + "\n  {\"ImData\": " + pairs(0.5) +
                ",\n   \"ReData\": " + pairs(1.0) +
                (file.freqGHz ? ",\n   \"freq\": " + number(*file.freqGHz) : "") +
                ",\n   \"name\": \"1DFieldSweep\", \"params\": {}, \"type\": \"1DFieldSweep\"}";
    }
    text += "],\n  \"xAxisName\": \"" + file.xAxisName +
            "\",\n  \"yAxisName\": \"Intensity\"\n },\n \"devicename\": \"EPR200\",\n"
            " \"name\": \"CWEPR-1DFieldSweep_1\",\n \"setting\": {\"frequency\": \"" +
            file.settingFrequency + "\"},\n \"type\": \"CW EPR/1D Field Sweep\"\n}\n";
    return text;
}

}  // namespace epr::importers::testing
