#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_units.hpp"
#include "shell/frame.hpp"

namespace epr {
namespace {

TEST(CenterOnOwner, CentresAndKeepsTheWindowOnTheScreen) {
    const platform::ScreenSize screen{1280, 1024};
    // Centred over a maximised owner.
    EXPECT_EQ(centerOnOwner({0, 0, 300, 200}, {0, 0, 1280, 1024}, screen).x, 490);
    EXPECT_EQ(centerOnOwner({0, 0, 300, 200}, {0, 0, 1280, 1024}, screen).y, 412);
    // An owner near the right and lower edges pushes the window back onto the screen.
    const ScreenPoint right = centerOnOwner({0, 0, 300, 200}, {1200, 950, 1300, 1050}, screen);
    EXPECT_EQ(right.x, 980);
    EXPECT_EQ(right.y, 824);
    // Negative positions become 0.
    const ScreenPoint left = centerOnOwner({0, 0, 300, 200}, {-100, -100, 0, 0}, screen);
    EXPECT_EQ(left.x, 0);
    EXPECT_EQ(left.y, 0);
}

TEST(Menu, ShapesHaveAHelpMenuAndTheShortcutsInTheirTexts) {
    const auto brief = buildMenu(platform::MenuShape::brief, "Pellion");
    ASSERT_EQ(brief.size(), 2u);
    ASSERT_EQ(brief[0].entries.size(), 2u);
    EXPECT_TRUE(brief[0].entries[0].separator);
    EXPECT_EQ(brief[0].entries[1].text, "E&xit\tCtrl+Q");
    EXPECT_EQ(brief[0].entries[1].command, kExitCommand);
    EXPECT_EQ(brief[1].title, "&Help");
    EXPECT_EQ(brief[1].entries.front().text, "&Contents\tF1");
    EXPECT_EQ(brief[1].entries.back().text, "&About Pellion...");

    const auto minimal = buildMenu(platform::MenuShape::minimal, "Quellary");
    ASSERT_EQ(minimal[0].entries.size(), 1u);
    EXPECT_EQ(minimal[1].title, "&Help");

    const auto full = buildMenu(platform::MenuShape::full, "Brannock");
    ASSERT_EQ(full.size(), 3u);
    EXPECT_FALSE(full[0].entries[0].grayed);  // New
    EXPECT_TRUE(full[0].entries[1].grayed);   // Open...
    EXPECT_EQ(full[1].entries[0].text, "&Undo\tCtrl+Z");
    EXPECT_TRUE(full[1].entries[0].grayed);
    // Contents, a separator and About: the entries that did nothing are gone.
    ASSERT_EQ(full[2].entries.size(), 3u);
    EXPECT_EQ(full[2].entries.back().text, "&About Brannock...");
    EXPECT_EQ(full[2].entries.back().command, kAboutMenuCommand);
}

constexpr platform::ControlTemplate kButtons[] = {
    {4, platform::ControlKind::pushButton, "Get Exp\nFile", {0, 0, 10, 10}},
    {5, platform::ControlKind::pushButton, "Store &Sim File", {0, 10, 10, 10}},
};
constexpr platform::ExtraMenuEntry kOwnEntries[] = {{"&File", "Own entry", 31000}};

platform::ProgramResources buttonsProgram(platform::MenuShape shape) {
    return {.name = "Test",
            .dialog = {.controls = kButtons},
            .menuShape = shape,
            .menuEntries = kOwnEntries,
            .accelerators = kSharedAccelerators,
            .storeButton = 5};
}

TEST(Menu, TheLoadAndStoreButtonsHaveFileEntriesWithTheirShortcuts) {
    const auto menu = buildMenu(buttonsProgram(platform::MenuShape::brief), 4);
    std::vector<std::string> texts;
    for (const MenuEntry& entry : menu[0].entries) {
        texts.push_back(entry.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Get Exp File\xE2\x80\xA6\tCtrl+O",
                                               "Store Sim File\xE2\x80\xA6\tCtrl+S", "Own entry",
                                               "", "E&xit\tCtrl+Q"}));
    // Without a load button there is no load entry.
    EXPECT_EQ(buildMenu(buttonsProgram(platform::MenuShape::brief), 0)[0].entries.size(), 4u);
}

TEST(Menu, WhatTheFrameDoesWithEachCommand) {
    const auto resources = buttonsProgram(platform::MenuShape::full);
    struct Case {
        int command;
        int loadButton;
        FrameAction action;
    };
    const Case cases[] = {
        {kExitCommand, 4, {FrameActionKind::closeMainWindow}},
        {kLoadCommand, 4, {FrameActionKind::pressButton, 4}},
        {kLoadCommand, 0, {}},
        {kStoreCommand, 4, {FrameActionKind::pressButton, 5}},
        {kHelpContentsCommand, 4, {FrameActionKind::showHelp}},
        {kAboutMenuCommand, 4, {FrameActionKind::showAbout}},
        {30003, 4, {}},  // Open..., greyed
        {30008, 4, {}},  // Undo, greyed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mainWindowCommand(resources, c.loadButton, c.command), c.action) << c.command;
    }
    // The program's own entries and New go to the dialog procedure; New only where the menu
    // has it.
    EXPECT_TRUE(isProcedureMenuCommand(resources, 31000));
    EXPECT_TRUE(isProcedureMenuCommand(resources, kNewCommand));
    EXPECT_FALSE(isProcedureMenuCommand(buttonsProgram(platform::MenuShape::brief), kNewCommand));
    EXPECT_FALSE(isProcedureMenuCommand(resources, kExitCommand));
    // Every shortcut names a command the frame or the program answers.
    for (const platform::Accelerator& key : kSharedAccelerators) {
        EXPECT_TRUE(mainWindowCommand(resources, 4, key.command) != FrameAction{} ||
                    key.command == kExportFigureCommand)
            << key.key;
    }
}

TEST(Menu, AltAndAMenusLetterOpensItFromTheDialogUnlessACaptionThereClaimsIt) {
    EXPECT_EQ(mnemonicOf("&File"), 'f');
    EXPECT_EQ(mnemonicOf("F&it"), 'i');
    EXPECT_EQ(mnemonicOf("Update &Spectrum"), 's');
    EXPECT_EQ(mnemonicOf("A && B"), 0);
    constexpr platform::ControlTemplate claiming[] = {
        {1, platform::ControlKind::pushButton, "&View it", {0, 0, 10, 10}}};
    const platform::ProgramResources resources{
        .name = "Test", .dialog = {.controls = claiming}, .menuShape = platform::MenuShape::full};
    const auto menu = buildMenu(resources);  // File, Edit, Help
    EXPECT_EQ(menusOpenedFromTheDialog(resources, menu), (std::vector<std::size_t>{0, 1, 2}));
    std::vector<MenuColumn> withView = menu;
    withView.insert(withView.begin() + 2, MenuColumn{"&View", {}});
    EXPECT_EQ(menusOpenedFromTheDialog(resources, withView), (std::vector<std::size_t>{0, 1, 3}));
}

TEST(PlaceBelowMenuBar, CentresOverThePlotButNeverCoversTheMenuBar) {
    const platform::ScreenSize screen{1280, 1024};
    const ScreenRect plot{0, 22, 1280, 1024};
    const ScreenPoint small = placeBelowMenuBar({0, 0, 300, 200}, plot, 22, screen);
    EXPECT_EQ(small.x, 490);
    EXPECT_EQ(small.y, 423);
    // A window as tall as the screen starts below the menu bar.
    EXPECT_EQ(placeBelowMenuBar({0, 0, 700, 1024}, plot, 22, screen).y, 22);
}

TEST(PlaceBesideOwner, TakesTheRoomBesideTheWindowElseTheScreensRightEdge) {
    struct Case {
        platform::ScreenSize screen;
        ScreenRect owner;
        int x, y;
    };
    const ScreenRect panel{0, 0, 500, 700};
    const Case cases[] = {
        {{1920, 1080}, {0, 0, 1280, 1024}, 1280, 22},    // room on the right
        {{1920, 1080}, {640, 30, 1920, 1054}, 140, 30},  // room on the left only
        {{1280, 1024}, {0, 0, 1280, 1024}, 780, 22},     // none: the right edge, below the menus
        {{1280, 600}, {0, 0, 1280, 600}, 780, 22},       // taller than the screen: below the menus
    };
    for (const Case& c : cases) {
        const ScreenPoint at = placeBesideOwner(panel, c.owner, 22, c.screen);
        EXPECT_EQ(at.x, c.x) << c.screen.width << " " << c.owner.left;
        EXPECT_EQ(at.y, c.y) << c.screen.width << " " << c.owner.left;
    }
}

TEST(DialogUnits, ConvertWithTheFontBaseUnitsRounded) {
    const platform::BaseUnits base{6, 13};
    EXPECT_EQ(platform::dialogUnitsToPixelsX(848, base), 1272);
    EXPECT_EQ(platform::dialogUnitsToPixelsY(104, base), 169);
    EXPECT_EQ(platform::dialogUnitsToPixelsY(7, base), 11);   // 11.375
    EXPECT_EQ(platform::dialogUnitsToPixelsX(-3, base), -5);  // -4.5 rounds away from zero
}

}  // namespace
}  // namespace epr
