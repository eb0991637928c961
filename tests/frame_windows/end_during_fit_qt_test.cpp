// Each simulator's window ended while its Fit panel fits (Quit, Escape, Exit, either close box,
// SIGTERM): the fit is stopped and waited for, nothing reaches the host after it has gone, and
// the program ends cleanly (the sanitizer build runs this too).

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fitpanel/fit_window.hpp"
#include "platform/frame_rules.hpp"
#include "platform/qt_end_signals.hpp"
#include "platform/qt_host.hpp"
#include "platform/qt_program.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/measured_data.hpp"

namespace epr::fitpanel {
namespace {

enum class EndWay { quitButton, escape, exitMenu, mainCloseBox, dialogCloseBox, terminateSignal };

void waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// Loads a measured spectrum, starts a global fit of the first three rows on heavy grids (so that
// it runs for seconds), and ends the program the given way once the fit has shown progress.
template <class Dialog, class Record>
void endDuringFit(const platform::ProgramResources& resources,
                  const fitting::ProgramFit<Record>& fit,
                  std::vector<std::pair<const char*, const char*>> heavy, EndWay way) {
    auto dialog = std::make_unique<Dialog>();
    auto window = std::make_unique<FitWindow<Record>>(
        FitWindowProgram<Record>{resources, *dialog, dialog->parameters(), fit});
    platform::QtHostOptions options;
    options.toneSink = [](int, int) {};
    options.onEnd = [] {};
    auto host = std::make_unique<platform::QtHost>(window->resources(), options);
    host->start(*window);
    QCoreApplication::processEvents();
    for (const auto& [field, value] : heavy) {
        const auto id = resources.controlForField(field);
        ASSERT_TRUE(id.has_value()) << field;
        host->type(*id, value);
    }
    host->queueFileAnswer(testing::measuredPath("100416_wt60min.txt"));
    host->click(window->openFileCommand());
    host->pressKey("Ctrl+F");
    platform::PanelHost* panel = window->panel();
    ASSERT_NE(panel, nullptr) << host->statusText();
    platform::UserInput& input = host->panelInput(*panel);
    for (std::size_t row = 0; row < 3; ++row) {
        input.click(rowControl(row, kVaryBox));
    }
    input.click(kFirstMethod + 3);  // global
    bool shown = false;
    window->onProgressShown = [&shown] { shown = true; };
    input.click(kStartButton);
    ASSERT_TRUE(window->fitRunning()) << panel->text(kStatusLabel);
    waitUntil([&] { return shown; }, 20000);
    ASSERT_TRUE(window->fitRunning()) << "the fit ended before the program could be ended";

    std::unique_ptr<platform::EndOnSignals> onSignals;
    switch (way) {
        case EndWay::quitButton:
            host->click(kQuitCommand);
            break;
        case EndWay::escape:
            QTest::keyClick(host->parameterDialog(), Qt::Key_Escape);
            break;
        case EndWay::exitMenu:
            host->menuCommand(kExitCommand);
            break;
        case EndWay::mainCloseBox:
            host->mainWindow()->close();
            break;
        case EndWay::dialogCloseBox:
            host->parameterDialog()->close();
            break;
        case EndWay::terminateSignal:
            onSignals = std::make_unique<platform::EndOnSignals>(*host);
            std::raise(SIGTERM);
            waitUntil([&] { return host->finished(); }, 5000);
            break;
    }
    EXPECT_TRUE(host->finished());
    EXPECT_FALSE(window->fitRunning());
    // As the program's main does: the host goes first, then the window with its fit.
    onSignals.reset();
    host.reset();
    QCoreApplication::processEvents();
    window.reset();
}

TEST(EndDuringFit, EverySimulatorEndsCleanlyWhileItsFitRuns) {
    // Grids that make a fit run for seconds where the start values would end it sooner.
    const std::map<std::string_view, std::vector<std::pair<const char*, const char*>>> heavy = {
        {"pellion", {{"thetaSteps", "4000"}, {"phiSteps", "200"}}},
        {"brannock", {{"thetaSteps", "1000"}, {"phiSteps", "200"}}},
        {"marlinth", {{"thetaSteps", "1000"}, {"phiSteps", "1000"}}},
        {"dunmerrow", {{"cosThetaSteps", "100000"}}},
    };
    // Each simulator ends another way.
    constexpr EndWay kWays[] = {EndWay::quitButton,     EndWay::escape,
                                EndWay::exitMenu,       EndWay::mainCloseBox,
                                EndWay::dialogCloseBox, EndWay::terminateSignal};
    std::size_t next = 0;
    programs::forEachProgram([&](auto entry) {
        using Entry = decltype(entry);
        if constexpr (Entry::identity.kind == programs::ProgramKind::simulator) {
            SCOPED_TRACE(Entry::identity.name);
            const auto settings = heavy.find(Entry::identity.name);
            endDuringFit<typename Entry::Dialog, typename Entry::Record>(
                Entry::resources(), Entry::fitTarget(),
                settings != heavy.end() ? settings->second
                                        : std::vector<std::pair<const char*, const char*>>{},
                kWays[next++ % std::size(kWays)]);
        }
    });
    EXPECT_GE(next, std::size(kWays));
}

}  // namespace
}  // namespace epr::fitpanel

int main(int argc, char** argv) {
    epr::platform::useOffscreenScreen({1280, 1024});
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
