// Sessions of the simulators' shared window: saved from one window and opened in a fresh one
// they give the same fields and the same stored spectrum; the batch reads the same file; a
// session that is not this program's, or of a newer version, is refused; a missing measured
// file is warned about.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/headless_host.hpp"
#include "shell/spectrum_file.hpp"
#include "simulator/simulator_window.hpp"
#include "tests/support/batch_process.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/shared_window_program.hpp"

namespace epr {
namespace {

using testing::forEachProgram;
using testing::makeDialog;
using testing::measuredPath;
using testing::onTheSharedWindow;
using testing::typedGValue;

class WindowSession : public testing::BatchProcessTest {
  protected:
    // A measured file of the test's own folder, as a person keeps it beside the session.
    std::filesystem::path measuredCopy() const {
        const auto copy = directory / "data" / "cw.txt";
        std::filesystem::create_directories(copy.parent_path());
        std::filesystem::copy_file(measuredPath("cwX_narrow.txt"), copy);
        return copy;
    }
};

TEST_F(WindowSession, EveryWindowOpensWhatAnotherSavedAndTheBatchRunsIt) {
    const auto measured = measuredCopy();
    int windows = 0;
    forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        if constexpr (onTheSharedWindow<Entry>()) {
            ++windows;
            const std::string name(Entry::identity.name);
            SCOPED_TRACE(name);
            const auto sessionPath = directory / (name + ".eprsession");
            platform::HeadlessHost saving(Entry::resources());
            auto saved = makeDialog<Entry>();
            saving.start(*saved);
            const auto& description = saved->description();
            saving.enter(typedGValue(Entry::parameters(), saving).controlId, "2.1");
            saving.queueFileAnswer(measured.string());
            saving.click(description.measured.front().loadCommand);
            ASSERT_GT((saved->parameters().*description.measured.front().trace).amplitude, 0.0f);
            saving.click(description.computeCommand);
            saving.queueFileAnswer(sessionPath.string());
            saving.menuCommand(kSaveSessionCommand);
            ASSERT_TRUE(std::filesystem::exists(sessionPath)) << saving.statusText();
            const std::string text = file(name + ".eprsession");
            EXPECT_EQ(text.rfind("eprsuite-session 1\nprogram = " + name + "\n", 0), 0u);
            EXPECT_NE(text.find("file.measured = data/cw.txt\n"), std::string::npos) << text;

            platform::HeadlessHost opening(Entry::resources());
            auto opened = makeDialog<Entry>();
            opening.start(*opened);
            opening.queueFileAnswer(sessionPath.string());
            opening.menuCommand(kOpenSessionCommand);
            EXPECT_TRUE(opening.tones().empty()) << opening.statusText();
            EXPECT_EQ(describedControlValues<typename Entry::Record>(opening, Entry::parameters()),
                      describedControlValues<typename Entry::Record>(saving, Entry::parameters()));
            EXPECT_EQ(
                describedValues<typename Entry::Record>(Entry::parameters(), opened->parameters()),
                describedValues<typename Entry::Record>(Entry::parameters(), saved->parameters()));
            const int points = saved->parameters().sweep.pointCount;
            const auto stored = [&](const auto& dialog) {
                return spectrumFileText(
                    (dialog->parameters().*description.simulated.front().trace).first(points));
            };
            EXPECT_EQ(stored(opened), stored(saved));
            EXPECT_EQ(opening.menuText(kUndoCommand), "&Undo Open session\tCtrl+Z");

            // The batch reads the window's session: the same stored spectrum.
            const auto run = runEprsim(name + " --session " + name + ".eprsession --out " + name +
                                       ".txt --save-session " + name + "-again.eprsession");
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err.find("session"), std::string::npos) << run.err;
            EXPECT_EQ(file(name + ".txt"), stored(saved));
            EXPECT_EQ(file(name + "-again.eprsession"), text);
        }
    });
    EXPECT_EQ(windows, 6);
}

TEST_F(WindowSession, ASessionOfAnotherProgramOrANewerVersionIsRefusedWithItsReason) {
    using Entry = programs::Pellion;
    write("brannock.eprsession", "eprsuite-session 1\nprogram = brannock\n");
    write("newer.eprsession", "eprsuite-session 2\nprogram = pellion\n");
    platform::HeadlessHost host(Entry::resources());
    auto dialog = makeDialog<Entry>();
    host.start(*dialog);
    const auto before = describedControlValues<Entry::Record>(host, Entry::parameters());
    host.queueFileAnswer((directory / "brannock.eprsession").string());
    host.menuCommand(kOpenSessionCommand);
    EXPECT_EQ(host.tones().size(), 1u);
    EXPECT_NE(host.statusText().find("a session of brannock, not of pellion"), std::string::npos)
        << host.statusText();
    EXPECT_EQ(describedControlValues<Entry::Record>(host, Entry::parameters()), before);
    EXPECT_FALSE(host.isMenuEnabled(kUndoCommand));

    const auto run = runEprsim("pellion --session newer.eprsession --out x.txt");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("newer than this program reads"), std::string::npos) << run.err;
    EXPECT_EQ(file("x.txt"), "<missing>");
}

TEST_F(WindowSession, AMissingMeasuredFileIsWarnedAboutAndTheValuesAreStillGiven) {
    using Entry = programs::Pellion;
    write("s.eprsession",
          "eprsuite-session 1\nprogram = pellion\ngZ = 2.3000\n"
          "file.measured = gone.txt\n");
    platform::HeadlessHost host(Entry::resources());
    auto dialog = makeDialog<Entry>();
    host.start(*dialog);
    host.queueFileAnswer((directory / "s.eprsession").string());
    host.menuCommand(kOpenSessionCommand);
    EXPECT_EQ(host.tones().size(), 1u);
    EXPECT_NE(host.statusText().find("gone.txt is missing"), std::string::npos)
        << host.statusText();
    EXPECT_FLOAT_EQ(dialog->parameters().gZ, 2.3f);

    // The batch warns and runs; NAME=VALUE after the session wins.
    const auto run = runEprsim("pellion --session s.eprsession gZ=2.1 --save-session t.eprsession");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("gone.txt is missing"), std::string::npos) << run.err;
    EXPECT_NE(file("t.eprsession").find("gZ = 2.1\n"), std::string::npos) << file("t.eprsession");
}

}  // namespace
}  // namespace epr
