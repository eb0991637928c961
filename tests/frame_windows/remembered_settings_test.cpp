// What a window remembers between runs, on the headless host's store: each chooser's last
// folder and Export Figure's options, and what a damaged store gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/headless_host.hpp"
#include "platform/settings_store.hpp"
#include "shell/figure_export.hpp"
#include "tests/plot_axis/window_programs.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr::platform {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    ProgramRun(const WindowProgram& program, std::shared_ptr<SettingsStore> store)
        : dialog(program.makeDialog()),
          host(program.resources(), {.screen = {1280, 1024}, .settings = std::move(store)}) {
        host.start(*dialog);
    }
    std::unique_ptr<DialogProcedure> dialog;
    HeadlessHost host;
};

TEST(RememberedSettings, EachChoosersFolderAndTheFigureOptionsComeBackInTheNextRun) {
    testing::ScratchFolder scratch;
    fs::create_directories(scratch.path() / "spectra");
    fs::create_directories(scratch.path() / "figures");
    const WindowProgram& pellion = windowPrograms().front();
    auto store = std::make_shared<MemorySettings>();
    {
        ProgramRun first(pellion, store);
        EXPECT_EQ(first.host.settings().value("folders/spectra"), std::nullopt);
        first.host.queueFileAnswer((scratch.path() / "spectra" / "a.txt").string());
        first.host.pressKey("Ctrl+O");
        first.host.pressKey("Ctrl+E");
        HeadlessPanel& panel = *first.host.panels().back();
        panel.type(kFigureWidthEdit, "120");
        panel.type(kFigureDpiEdit, "150");
        panel.click(kFigureMilliteslaRadio);
        panel.click(kFigureGScaleBox);
        first.host.queueFileAnswer((scratch.path() / "figures" / "f.svg").string());
        panel.click(kFigureSaveButton);
        ASSERT_EQ(first.host.figures().size(), 1u);
    }
    ProgramRun second(pellion, store);
    second.host.pressKey("Ctrl+O");
    second.host.pressKey("Ctrl+E");
    HeadlessPanel& panel = *second.host.panels().back();
    EXPECT_EQ(panel.text(kFigureWidthEdit), "120");
    EXPECT_EQ(panel.text(kFigureHeightEdit), "100");
    EXPECT_EQ(panel.text(kFigureDpiEdit), "150");
    EXPECT_TRUE(panel.isChecked(kFigureMilliteslaRadio));
    EXPECT_FALSE(panel.isChecked(kFigureGScaleBox));
    panel.click(kFigureSaveButton);
    ASSERT_EQ(second.host.fileDialogs().size(), 2u);
    EXPECT_EQ(second.host.fileDialogs()[0].folder, (scratch.path() / "spectra").string());
    EXPECT_EQ(second.host.fileDialogs()[1].folder, (scratch.path() / "figures").string());
}

TEST(RememberedSettings, ValuesOutsideTheirLimitsOrFoldersThatAreGoneAreLeftAside) {
    testing::ScratchFolder scratch;
    MemorySettings store;
    store.setValue("figure/unit", "furlong");
    store.setValue("figure/gScale", "maybe");
    store.setValue("figure/widthMm", "1e9");
    store.setValue("figure/heightMm", "nan");
    store.setValue("figure/dpi", "72.5");
    const FigureOptions defaults = windowFigureOptions(FigureFormat::svg);
    const FigureOptions read = rememberedFigureOptions(store, defaults);
    EXPECT_EQ(read.unit, defaults.unit);
    EXPECT_EQ(read.gScale, defaults.gScale);
    EXPECT_EQ(read.widthMm, defaults.widthMm);
    EXPECT_EQ(read.heightMm, defaults.heightMm);
    EXPECT_EQ(read.dpi, defaults.dpi);

    FileDialogSettings chooser;
    store.setValue("folders/spectra", (scratch.path() / "gone").string());
    EXPECT_EQ(rememberedFolder(store, chooser), std::nullopt);
    store.setValue("folders/spectra", "relative/folder");
    EXPECT_EQ(rememberedFolder(store, chooser), std::nullopt);
    store.setValue("folders/spectra", scratch.path().string());
    EXPECT_EQ(rememberedFolder(store, chooser), scratch.path());
}

}  // namespace
}  // namespace epr::platform
