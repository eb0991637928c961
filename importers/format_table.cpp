#include "importers/format_table.hpp"

#include "importers/adani_reader.hpp"
#include "importers/bes3t_reader.hpp"
#include "importers/ciqtek_reader.hpp"
#include "importers/esp_reader.hpp"
#include "importers/jeol_reader.hpp"
#include "importers/magnettech_reader.hpp"
#include "importers/measured_file.hpp"
#include "importers/specman_reader.hpp"

namespace epr::importers {

namespace {

constexpr std::array kFormats = {
    MeasuredFormat{"BES3T",
                   "Bruker BES3T: descriptor .DSC and data .DTA",
                   {FormatExtension{"dsc", true}, FormatExtension{"dta", true}},
                   true,
                   looksLikeBes3tDescriptor,
                   readBes3tFiles},
    MeasuredFormat{"ESP",
                   "Bruker ESP/WinEPR: parameters .par and data .spc",
                   {FormatExtension{"par", true}, FormatExtension{"spc", true}},
                   true,
                   looksLikeEspParameters,
                   readEspFiles},
    MeasuredFormat{"SpecMan",
                   "SpecMan: description .exp and data .d01",
                   {FormatExtension{"exp", false}, FormatExtension{"d01", true}},
                   true,
                   looksLikeSpecManDescription,
                   readSpecManFiles},
    MeasuredFormat{"Magnettech .spe",
                   "Magnettech binary spectrum .spe (old and new layouts)",
                   {FormatExtension{"spe", true}, FormatExtension{}},
                   false,
                   nullptr,
                   readMagnettechSpeFile},
    MeasuredFormat{"Magnettech XML",
                   "Magnettech XML measurement .xml",
                   {FormatExtension{"xml", false}, FormatExtension{}},
                   false,
                   looksLikeMagnettechXml,
                   readMagnettechXmlFile},
    MeasuredFormat{"JEOL",
                   "JEOL binary data file, usually without an extension",
                   {FormatExtension{}, FormatExtension{}},
                   false,
                   looksLikeJeol,
                   readJeolFile},
    MeasuredFormat{"Adani JSON",
                   "Adani JSON export .json",
                   {FormatExtension{"json", false}, FormatExtension{}},
                   false,
                   looksLikeAdaniJson,
                   readAdaniJsonFile},
    MeasuredFormat{"Adani text",
                   "Adani text export .dat",
                   {FormatExtension{"dat", false}, FormatExtension{}},
                   false,
                   looksLikeAdaniText,
                   readAdaniTextFile},
    MeasuredFormat{"CIQTEK",
                   "CIQTEK JSON file .epr",
                   {FormatExtension{"epr", true}, FormatExtension{}},
                   false,
                   looksLikeCiqtek,
                   readCiqtekFile},
};

}  // namespace

std::span<const MeasuredFormat> measuredFormats() {
    return kFormats;
}

const MeasuredFormat* formatOfExtension(const std::filesystem::path& path) {
    const std::string extension = lowerExtension(path);
    if (extension.empty()) {
        return nullptr;
    }
    for (const MeasuredFormat& format : kFormats) {
        for (const FormatExtension& own : format.extensions) {
            if (own.alone && own.name == extension) {
                return &format;
            }
        }
    }
    return nullptr;
}

const MeasuredFormat* formatOfContent(std::string_view start) {
    start = start.substr(0, kSignatureBytes);
    for (const MeasuredFormat& format : kFormats) {
        if (format.signature != nullptr && format.signature(start)) {
            return &format;
        }
    }
    return nullptr;
}

std::vector<std::filesystem::path> filesReadFor(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> files{path};
    const std::string extension = lowerExtension(path);
    bool namesPair = false;
    for (const MeasuredFormat& format : kFormats) {
        if (!format.pair) {
            continue;
        }
        for (std::size_t k = 0; k < 2; ++k) {
            if (format.extensions[k].name == extension) {
                namesPair = true;
                if (auto other = findCompanion(path, format.extensions[1 - k].name)) {
                    files.push_back(std::move(*other));
                }
            }
        }
    }
    if (namesPair) {
        return files;
    }
    for (const MeasuredFormat& format : kFormats) {
        if (format.pair && format.signature != nullptr) {
            if (auto data = findCompanion(path, format.extensions[1].name)) {
                files.push_back(std::move(*data));
            }
        }
    }
    return files;
}

}  // namespace epr::importers
