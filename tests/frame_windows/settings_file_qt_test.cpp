// The user's settings file: where it lies (XDG, never the working folder), what a window
// writes there and reads back in its next run, and that the batch command and --no-settings
// leave it alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/frame_rules.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "platform/qt_settings.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::platform {
namespace {

namespace fs = std::filesystem;

// The environment variable set for the test and put back after it.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFile, LiesInTheXdgConfigurationFolderAndNeverInTheWorkingFolder) {
    testing::ScratchFolder scratch;
    {
        ScopedVariable config("XDG_CONFIG_HOME", (scratch.path() / "config").string());
        EXPECT_EQ(userSettingsFile(), scratch.path() / "config" / "eprsuite" / "settings.conf");
    }
    {
        ScopedVariable config("XDG_CONFIG_HOME", "relative");
        ScopedVariable home("HOME", (scratch.path() / "home").string());
        EXPECT_EQ(userSettingsFile(),
                  scratch.path() / "home" / ".config" / "eprsuite" / "settings.conf");
    }
    {
        ScopedVariable config("XDG_CONFIG_HOME", "");
        ScopedVariable home("HOME", "relative");
        EXPECT_EQ(userSettingsFile(), std::nullopt);
    }
}

TEST(SettingsFile, AWindowFindsItsFolderAndGeometryAgainInItsNextRun) {
    testing::ScratchFolder scratch;
    ScopedVariable config("XDG_CONFIG_HOME", (scratch.path() / "config").string());
    fs::create_directories(scratch.path() / "spectra");
    QtHostOptions options;
    options.toneSink = [](int, int) {};
    options.onEnd = [] {};
    options.fileChooser = [](FileDialogKind, FileDialogSettings&, QWidget*) {
        return std::optional<std::string>();
    };
    const QRect placed(40, 60, 900, 700);
    {
        rhombic::PellionDialog dialog;
        options.settings = userSettings("Pellion");
        QtHost host(rhombic::pellionResources(), options);
        host.start(dialog);
        host.mainWindow()->showNormal();
        host.mainWindow()->setGeometry(placed);
        QCoreApplication::processEvents();
        host.queueFileAnswer((scratch.path() / "spectra" / "a.txt").string());
        host.pressKey("Ctrl+O");
        host.menuCommand(kExitCommand);
        options.settings.reset();  // written back as the program ends
    }
    ASSERT_TRUE(fs::exists(scratch.path() / "config" / "eprsuite" / "settings.conf"));
    rhombic::PellionDialog dialog;
    options.settings = userSettings("Pellion");
    EXPECT_EQ(options.settings->value("folders/spectra"), (scratch.path() / "spectra").string());
    QtHost host(rhombic::pellionResources(), options);
    host.start(dialog);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.mainWindow()->geometry().size(), placed.size());
    EXPECT_FALSE(host.mainWindow()->isMaximized());
}

// Runs a command with the configuration folder of the test; true when it ended with 0.
bool runWithConfig(const fs::path& config, const std::string& command) {
    const std::string line = "XDG_CONFIG_HOME='" + config.string() + "' HOME='" + config.string() +
                             "' QT_QPA_PLATFORM=offscreen " + command + " > /dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

TEST(SettingsFile, TheBatchAndNoSettingsNeitherReadNorWriteIt) {
    testing::ScratchFolder scratch;
    const fs::path config = scratch.path() / "config";
    const fs::path file = config / "eprsuite" / "settings.conf";
    const std::string bin = EPR_BIN_DIR;
    ASSERT_TRUE(runWithConfig(
        config, bin + "/eprsim pellion --screenshot " + (scratch.path() / "s.png").string()));
    EXPECT_FALSE(fs::exists(file));
    // A desktop program ended by SIGTERM after a moment: with --no-settings it leaves nothing,
    // without it its window's geometry is written.
    const std::string ended = "timeout -s TERM 2 " + bin + "/pellion";
    runWithConfig(config, ended + " --no-settings");
    EXPECT_FALSE(fs::exists(file));
    runWithConfig(config, ended);
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace epr::platform

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
