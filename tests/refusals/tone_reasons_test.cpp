// Every tone comes with its one-line reason in the status line.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "converter/converter_state.hpp"
#include "converter/fallowmere_dialog.hpp"
#include "converter/fallowmere_resources.hpp"
#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_resources.hpp"
#include "platform/headless_host.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "shell/field_axis.hpp"
#include "shell/figure_export.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::testing {
namespace {

using platform::HeadlessHost;
using platform::RecordedTone;

constexpr RecordedTone kErrorTone{40, 20};

void keepRunning() {}

std::string writeValues(const std::filesystem::path& path, int count) {
    std::ofstream out(path);
    for (int i = 0; i < count; ++i) {
        out << (i % 7) * 0.1 << "\n";
    }
    return path.string();
}

struct Window {
    template <class Dialog>
    Window(const platform::ProgramResources& resources, std::unique_ptr<Dialog> made)
        : dialog(std::move(made)), host(resources) {
        host.start(*dialog);
    }
    std::unique_ptr<platform::DialogProcedure> dialog;
    HeadlessHost host;
};

Window pellion() {
    return {rhombic::pellionResources(), std::make_unique<rhombic::PellionDialog>(keepRunning)};
}

TEST(ToneReasons, EveryRefusalSaysWhyInTheStatusLine) {
    ScratchFolder scratch;
    const std::string tooShort = writeValues(scratch.path() / "two.txt", 2);
    const std::string shortMaster = writeValues(scratch.path() / "ten.txt", 10);
    const std::string noFolder = (scratch.path() / "missing" / "sim.txt").string();
    struct Case {
        const char* what;
        std::function<Window()> open;
        std::function<void(HeadlessHost&)> act;
        RecordedTone tone;
        std::string reason;
    };
    const Case cases[] = {
        {"load cancelled", pellion,
         [](HeadlessHost& host) {
             host.queueFileAnswer(std::nullopt);
             host.click(rhombic::kGetExpFile);
         },
         kErrorTone, "no file was chosen: nothing loaded"},
        {"file refused", pellion,
         [&](HeadlessHost& host) {
             host.queueFileAnswer(tooShort);
             host.click(rhombic::kGetExpFile);
         },
         kErrorTone, "cannot load " + tooShort + ": "},
        {"store failed", pellion,
         [&](HeadlessHost& host) {
             host.queueFileAnswer(noFolder);
             host.click(rhombic::kStoreSimFile);
         },
         kErrorTone, "cannot store " + noFolder + ": the file cannot be created"},
        {"figure size refused", pellion,
         [](HeadlessHost& host) {
             host.menuCommand(kExportFigureCommand);
             platform::HeadlessPanel& panel = *host.panels().back();
             panel.type(kFigureWidthEdit, "5");
             panel.click(kFigureSaveButton);
         },
         kErrorTone,
         "the figure takes a width and height of 20 to 1000 mm and a whole 50 to 2400 dpi"},
        {"count refused",
         [] {
             return Window(converter::fallowmereResources(),
                           std::make_unique<converter::FallowmereDialog>());
         },
         [&](HeadlessHost& host) {
             host.queueFileAnswer(shortMaster);
             host.click(converter::kOpenMasterCommand);
             host.click(converter::kConvertCommand);
         },
         {converter::kCountToneHz, converter::kCountToneMs},
         "the conversion takes 20 to 9999 values"},
        {"command refused",
         [] {
             return Window(editor::hobbelinResources(), std::make_unique<editor::HobbelinDialog>());
         },
         [](HeadlessHost& host) { host.click(editor::kSubtractButton); }, kErrorTone,
         "there is no master spectrum (A) with a non-zero range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window = c.open();
        c.act(window.host);
        ASSERT_FALSE(window.host.tones().empty());
        EXPECT_EQ(window.host.tones().back(), c.tone);
        // A file's own reason follows the prefix.
        EXPECT_EQ(window.host.statusText().substr(0, c.reason.size()), c.reason);
        EXPECT_GT(window.host.statusText().size(), c.reason.back() == ' ' ? c.reason.size() : 0);
    }
}

}  // namespace
}  // namespace epr::testing
