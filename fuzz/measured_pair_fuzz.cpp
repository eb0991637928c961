// libFuzzer target: a spectrometer's file, or pair of files, written to disk and opened by every
// loader: "Get Exp File" (--exp), eprsim convert, Fallowmere's master file (open and
// conversion) and Hobbelin's Get A and Get B. Whatever they accept has finite values and a
// finite, rising field axis (or none), in every loader's own form of it.
// The first byte chooses the format (bits 3 ... 6: 0 a BES3T or ESP pair as bit 0 says, 1 a
// SpecMan pair, 2 a Magnettech .spe, 3 a Magnettech XML, 4 a JEOL file, 5 an Adani JSON, 6 an
// Adani text, 7 a CIQTEK file; more wraps round), the file of a pair opened (bit 1: the text or
// the data file) and the case of the extensions (bit 2). The rest is the pair, split as
// fuzz_checks.hpp describes, or the one file.

#include <cstdio>
#include <memory>

#include "converter/conversion_commands.hpp"
#include "converter/master_file.hpp"
#include "editor/spectrum_pair.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "importers/measured_trace.hpp"

namespace {

namespace fs = std::filesystem;

void requireRising(const std::optional<epr::importers::FieldAxis>& axis, const char* what) {
    if (!axis) {
        return;
    }
    epr::fuzz::requireFinite(axis->firstGauss, what);
    epr::fuzz::requireFinite(axis->lastGauss, what);
    if (!(axis->firstGauss < axis->lastGauss)) {
        std::fprintf(stderr, "axis does not rise: %s\n", what);
        std::abort();
    }
}

// A folder of this process's own, in memory where there is one, removed when it ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path_ = base / ("epr-fuzz-pair-" + std::to_string(::getpid()));
        fs::create_directories(path_, error);
    }
    ~ScratchFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Writes the pair as NAME.<text> and NAME.<data> (the only files of the folder) and
    // returns the path of the one to open.
    fs::path hold(const epr::fuzz::FilePair& pair, std::string_view textExtension,
                  std::string_view dataExtension, bool openData) const {
        clear();
        const fs::path text = path_ / ("pair." + std::string(textExtension));
        const fs::path data = path_ / ("pair." + std::string(dataExtension));
        write(text, pair.text);
        write(data, pair.data);
        return openData ? data : text;
    }

    // Writes one file as `name` (the only file of the folder) and returns its path.
    fs::path holdOne(std::string_view bytes, std::string_view name) const {
        clear();
        const fs::path file = path_ / std::string(name);
        write(file, bytes);
        return file;
    }

  private:
    void clear() const {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(path_, error)) {
            fs::remove(entry.path(), error);
        }
    }
    static void write(const fs::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    fs::path path_;
};

void checkExperimental(const fs::path& path) {
    auto trace = std::make_unique<epr::SpectrumTrace>();
    int count = 1024;
    const auto load = epr::importers::loadMeasuredSpectrumFile(path, *trace, count);
    if (!load.accepted()) {
        return;
    }
    epr::fuzz::requireAllFinite(std::span<const float>(trace->values), "--exp value");
    requireRising(load.sweep.axis, "--exp axis");
}

void checkConvert(const fs::path& path) {
    epr::importers::ConvertOptions options;
    options.points = 64;
    const auto converted = epr::importers::convertSpectrumFile(path, options);
    if (converted.values.empty()) {
        return;
    }
    epr::fuzz::requireAllFinite(std::span<const float>(converted.values), "converted value");
    requireRising(converted.axis, "convert axis");
}

void checkFallowmere(const fs::path& path) {
    auto state = std::make_unique<epr::converter::ConverterState>();
    if (epr::converter::readMasterHead(*state, path) != epr::converter::ConverterRefusal::none) {
        return;
    }
    requireRising(state->measuredSweep.axis, "master axis");
    state->masterOpen = true;
    epr::converter::executeConversion(*state);
    epr::fuzz::requireAllFinite(std::span<const float>(state->convertedTrace.values),
                                "master converted value");
    requireRising(state->convertedAxis, "master converted axis");
}

void checkHobbelin(const fs::path& path) {
    auto state = std::make_unique<epr::editor::EditorState>();
    epr::editor::SpectrumFileReading reading;
    if (epr::editor::loadMaster(*state, path, &reading) != epr::editor::EditorRefusal::none) {
        return;
    }
    requireRising(reading.sweep.axis, "master axis");
    const auto values = epr::editor::editorSweepValues(reading.sweep);
    if (values.fieldMin && values.fieldMax) {
        requireRising(epr::importers::FieldAxis{*values.fieldMin, *values.fieldMax, 1024},
                      "master sweep");
    }
    epr::editor::loadSlave(*state, path, &reading);
    epr::fuzz::requireAllFinite(std::span<const float>(state->masterTrace.values), "A value");
    epr::fuzz::requireAllFinite(std::span<const float>(state->slaveTrace.values), "B value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t choice = bytes[0];
    const bool upper = (choice & 4) != 0;
    const auto cased = [upper](std::string_view lower, std::string_view capital) {
        return upper ? capital : lower;
    };
    static const ScratchFolder folder;
    const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    fs::path path;
    switch ((choice >> 3) % 8) {
        case 0:
        case 1: {
            const epr::fuzz::FilePair pair = epr::fuzz::splitPair(bytes + 1, size - 1);
            const bool specman = (choice >> 3) % 8 == 1;
            const bool esp = (choice & 1) != 0;
            const std::string_view text = specman ? cased("exp", "EXP")
                                          : esp   ? cased("par", "PAR")
                                                  : cased("dsc", "DSC");
            const std::string_view data = specman ? cased("d01", "D01")
                                          : esp   ? cased("spc", "SPC")
                                                  : cased("dta", "DTA");
            path = folder.hold(pair, text, data, (choice & 2) != 0);
            break;
        }
        case 2:
            path = folder.holdOne(file, cased("file.spe", "FILE.SPE"));
            break;
        case 3:
            path = folder.holdOne(file, cased("file.xml", "FILE.XML"));
            break;
        case 4:
            path = folder.holdOne(file, "file");
            break;
        case 5:
            path = folder.holdOne(file, cased("file.json", "FILE.JSON"));
            break;
        case 6:
            path = folder.holdOne(file, cased("file.dat", "FILE.DAT"));
            break;
        default:
            path = folder.holdOne(file, cased("file.epr", "FILE.EPR"));
            break;
    }
    checkExperimental(path);
    checkConvert(path);
    checkFallowmere(path);
    checkHobbelin(path);
    return 0;
}
