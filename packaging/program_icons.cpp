// Draws each program's icon into an icon theme folder: program_icons FOLDER NAME ...
// writes FOLDER/NxN/apps/NAME.png at each theme size and FOLDER/scalable/apps/NAME.svg.

#include <QImage>
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/program_icon.hpp"
#include "platform/qt_program_icon.hpp"

namespace {

constexpr std::array kThemeSizes = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSize = 64;

bool writeIcons(const std::filesystem::path& folder, const std::string& name) {
    for (const int size : kThemeSizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path apps = folder / sizeName / "apps";
        std::filesystem::create_directories(apps);
        const std::filesystem::path file = apps / (name + ".png");
        if (!epr::platform::programIconImage(name, size)
                 .save(QString::fromStdString(file.string()), "PNG")) {
            std::cerr << "program_icons: cannot write " << file << "\n";
            return false;
        }
    }
    const std::filesystem::path scalable = folder / "scalable" / "apps";
    std::filesystem::create_directories(scalable);
    std::ofstream svg(scalable / (name + ".svg"), std::ios::binary);
    svg << epr::platform::programIconSvg(name, kSvgSize);
    return static_cast<bool>(svg);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: program_icons FOLDER NAME ...\n";
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        if (!writeIcons(argv[1], argv[i])) {
            return 1;
        }
    }
    return 0;
}
