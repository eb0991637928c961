#include <gtest/gtest.h>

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

TEST(Menu, ShapesAndOnlyExitActs) {
    const auto brief = buildMenu(platform::MenuShape::brief, "Pellion");
    ASSERT_EQ(brief.size(), 1u);
    ASSERT_EQ(brief[0].entries.size(), 2u);
    EXPECT_TRUE(brief[0].entries[0].separator);
    EXPECT_EQ(brief[0].entries[1].text, "E&xit");
    EXPECT_EQ(brief[0].entries[1].command, kExitCommand);

    const auto minimal = buildMenu(platform::MenuShape::minimal, "Quellary");
    ASSERT_EQ(minimal[0].entries.size(), 1u);

    const auto full = buildMenu(platform::MenuShape::full, "Brannock");
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[2].entries.back().text, "&About Brannock...");
    EXPECT_EQ(full[2].entries.back().command, kAboutMenuCommand);
    EXPECT_TRUE(full[0].entries[1].grayed);  // Open...
    EXPECT_EQ(full[1].entries[0].text, "&Undo\tCtrl+Z");

    EXPECT_EQ(mainWindowCommand(kExitCommand), FrameAction::closeMainWindow);
    for (const int command : {kHelpContentsCommand, kAboutMenuCommand, 30002, 30008}) {
        EXPECT_EQ(mainWindowCommand(command), FrameAction::none);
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
