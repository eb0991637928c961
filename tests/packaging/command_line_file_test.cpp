// A desktop program started with a file argument loads it through its load button, as a
// person would: each program's window, offscreen, with the file given on its command line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::platform {
namespace {

namespace fs = std::filesystem;

using WindowProgram = testing::ProgramUnderTest;

const std::vector<WindowProgram>& windowPrograms() {
    return testing::everyProgram();
}

// A measured spectrum of 512 values, one per line, a derivative-shaped line, in `folder`.
fs::path writeSpectrum(const fs::path& folder) {
    const fs::path file = folder / "spectrum.txt";
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < 512; ++i) {
        const double x = (i - 256) / 40.0;
        out << -x * std::exp(-x * x / 2.0) << "\r\n";
    }
    return file;
}

struct Started {
    std::unique_ptr<DialogProcedure> dialog;
    std::unique_ptr<QtHost> host;
    std::vector<int> tones;
};

std::unique_ptr<Started> start(const WindowProgram& program) {
    auto started = std::make_unique<Started>();
    started->dialog = program.makeDialog();
    QtHostOptions options;
    options.toneSink = [tones = &started->tones](int hz, int) { tones->push_back(hz); };
    options.onEnd = [] {};
    started->host = std::make_unique<QtHost>(program.resources(), options);
    started->host->start(*started->dialog);
    QCoreApplication::processEvents();
    return started;
}

TEST(CommandLineFile, EveryWindowProgramLoadsTheFileAsItsLoadButtonWould) {
    const epr::testing::ScratchFolder scratch;
    const fs::path file = writeSpectrum(scratch.path());
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        const auto started = start(program);
        const QImage before = started->host->screenImage();
        EXPECT_TRUE(openCommandLineFile(*started->host, *started->dialog,
                                        {program.name(), "-platform-option", file.string()}));
        QCoreApplication::processEvents();
        EXPECT_TRUE(started->tones.empty());
        EXPECT_NE(started->host->screenImage(), before) << "the file is shown";
    }
}

TEST(CommandLineFile, AFileTheProgramCannotReadGetsItsToneAndNoArgumentOpensNothing) {
    for (const WindowProgram& program : windowPrograms()) {
        SCOPED_TRACE(program.name());
        const auto started = start(program);
        EXPECT_FALSE(openCommandLineFile(*started->host, *started->dialog, {program.name()}));
        EXPECT_TRUE(started->tones.empty());
        EXPECT_TRUE(openCommandLineFile(*started->host, *started->dialog,
                                        {program.name(), "/nonexistent/spectrum.txt"}));
        EXPECT_FALSE(started->tones.empty());
    }
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
