// Edit > Copy in the simulators' shared window: the traces as the field-axis table and the plot
// as it is shown go on the clipboard; without a trace there is nothing to copy.

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_host.hpp"
#include "tests/support/every_program.hpp"

namespace epr {
namespace {

TEST(WindowCopy, PutsTheFieldAxisTableAndThePlotAsShownOnTheClipboard) {
    using Entry = programs::Pellion;
    platform::HeadlessHost host(Entry::resources());
    auto dialog = testing::makeDialog<Entry>();
    host.start(*dialog);
    EXPECT_EQ(host.menuText(kCopyCommand), "&Copy Plot and Traces");
    host.click(dialog->description().computeCommand);
    host.menuCommand(kCopyCommand);
    ASSERT_TRUE(host.clipboardText().has_value());
    EXPECT_EQ(*host.clipboardText(), axisTableText(dialog->axisTable()).text);
    EXPECT_EQ(host.clipboardText()->rfind("field_G\tsimulated\n", 0), 0u);
    EXPECT_EQ(host.clipboardPicture(), host.mainWindowPicture());
    EXPECT_TRUE(host.tones().empty());
}

}  // namespace
}  // namespace epr
