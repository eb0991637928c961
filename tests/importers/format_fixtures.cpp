// Writes the committed fixtures of the spectrometers' formats (tests/data/formats/) and the fuzz
// targets' seeds made from them (fuzz/corpus/), by the test-only writers:
//   format_fixtures DATA_FOLDER CORPUS_FOLDER
// The tests read the fixtures with the values, axes and frequencies of
// tests/data/formats/README.md.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/importers/format_writers.hpp"

namespace {

namespace fs = std::filesystem;
using namespace epr::importers::testing;

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A pair in one fuzz input: a 16-bit little-endian length, the text file, the data file.
std::string pairInput(const std::string& text, const std::string& data) {
    return littleEndian(text.size(), 2) + text + data;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: format_fixtures DATA_FOLDER CORPUS_FOLDER\n");
        return 2;
    }
    const fs::path data(argv[1]);
    const fs::path corpus(argv[2]);
    const std::vector<double> line = wholeLine(300);

    const std::string spe = speBytes({wholeLine(512), 3350.5, 100.25, true, 9451234});
    const std::string speOld = speBytes({wholeLine(512), 3350.5, 100.25, false, std::nullopt});
    XmlFile xmlFile;
    xmlFile.absorption = wholeLine(205);
    const std::string xml = xmlText(xmlFile);
    xmlFile.recipeType = "kinetic";
    const std::string kinetic = xmlText(xmlFile);
    const std::string jeol = jeolBytes({line});
    JeolFile complexFile{line};
    complexFile.dataKind = "complex";
    const std::string jeolComplex = jeolBytes(complexFile);
    const SpecManPair pair{line};
    const std::string d01 = specManData(pair);
    const std::string exp = specManDescription(pair);
    SpecManPair endorPair{line};
    endorPair.sweep = "transient = I,1,1,a\nsweep0 = X,{N},1,RF1\n";
    endorPair.params = "RF1 = 50.7 MHz to 66.7 MHz;p;Freq0@PTS310\n";
    AdaniJsonFile adaniFile{line};
    adaniFile.samples = 7;
    const std::string adaniJson = adaniJsonText(adaniFile);
    const std::string adaniText = adaniTextFile(line, 330.0, 0.05, true);
    std::vector<double> fields;
    for (std::size_t i = 0; i < line.size(); ++i) {
        fields.push_back(344.06 + 0.0125 * static_cast<double>(i));
    }
    const std::string ciqtek = ciqtekText({fields, line, "Field[mT]"});

    write(data / "magnettech.spe", spe);
    write(data / "magnettech.xml", xml);
    write(data / "jeol_cw", jeol);
    write(data / "specman.d01", d01);
    write(data / "specman.exp", exp);
    write(data / "adani.json", adaniJson);
    write(data / "adani.dat", adaniText);
    write(data / "ciqtek.epr", ciqtek);

    write(corpus / "magnettech" / "spe_new", std::string(1, '\0') + spe);
    write(corpus / "magnettech" / "spe_old", std::string(1, '\0') + speOld);
    write(corpus / "magnettech" / "xml", std::string(1, '\1') + xml);
    write(corpus / "magnettech" / "xml_kinetic", std::string(1, '\1') + kinetic);
    write(corpus / "jeol" / "cw", jeol);
    write(corpus / "jeol" / "complex", jeolComplex);
    write(corpus / "specman" / "cw", pairInput(exp, d01));
    write(corpus / "specman" / "endor",
          pairInput(specManDescription(endorPair), specManData(endorPair)));
    write(corpus / "adani" / "json", std::string(1, '\0') + adaniJson);
    write(corpus / "adani" / "text", std::string(1, '\1') + adaniText);
    write(corpus / "ciqtek" / "cw", ciqtek);
    // The pair target: the format in bits 3 ... 6 of the first byte (measured_pair_fuzz.cpp).
    write(corpus / "measured_pair" / "specman_cw", std::string(1, 1 << 3) + pairInput(exp, d01));
    write(corpus / "measured_pair" / "magnettech_spe", std::string(1, 2 << 3) + spe);
    write(corpus / "measured_pair" / "magnettech_xml", std::string(1, 3 << 3) + xml);
    write(corpus / "measured_pair" / "jeol_cw", std::string(1, 4 << 3) + jeol);
    write(corpus / "measured_pair" / "adani_json", std::string(1, 5 << 3) + adaniJson);
    write(corpus / "measured_pair" / "adani_text", std::string(1, 6 << 3) + adaniText);
    write(corpus / "measured_pair" / "ciqtek", std::string(1, 7 << 3) + ciqtek);
    return 0;
}
