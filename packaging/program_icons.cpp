// Draws each program's icon into an icon theme folder: program_icons FOLDER NAME ...
// writes FOLDER/NxN/apps/NAME.png at each theme size and FOLDER/scalable/apps/NAME.svg.

#include <QImage>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "eprsim/program_list.hpp"
#include "platform/program_icon.hpp"
#include "platform/qt_program_icon.hpp"

namespace {

constexpr std::array kThemeSizes = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSize = 64;

bool writeIcons(const std::filesystem::path& folder, const std::string& name,
                const epr::platform::ProgramIconShape& icon) {
    for (const int size : kThemeSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / sizeName / "apps";
        std::filesystem::create_directories(apps);
        const std::filesystem::path file = apps / (name + ".png");
        if (!epr::platform::programIconImage(icon, size)
                 .save(QString::fromStdString(file.string()), "PNG")) {
            std::cerr << "program_icons: cannot write " << file << "\n";
            return false;
        }
    }
    const std::filesystem::path scalable = folder / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    std::ofstream svg(scalable / (name + ".svg"), std::ios::binary);
    svg << epr::platform::programIconSvg(icon, kSvgSize);
    return static_cast<bool>(svg);
}

// The icon of the program of the list named `name`, from its resources.
std::optional<epr::platform::ProgramIconShape> iconOf(std::string_view name) {
    std::optional<epr::platform::ProgramIconShape> icon;
    epr::programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        if (Entry::identity.name == name) {
            icon = epr::platform::iconOf(Entry::resources());
        }
    });
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: program_icons FOLDER NAME ...\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const auto icon = iconOf(argv[i]);
        if (!icon) {
            std::cerr << "program_icons: the suite has no program " << argv[i] << "\n";
            return 2;
        }
        if (!writeIcons(argv[1], argv[i], *icon)) {
            return 1;
        }
    }
    return 0;
}
