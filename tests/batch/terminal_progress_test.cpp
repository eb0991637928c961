#include "batch/terminal_progress.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace epr::batch {
namespace {

TEST(TerminalProgress, ABarOnlyAfterHalfASecondAndClearedAtTheEnd) {
    double now = 0.0;
    std::ostringstream out;
    {
        TerminalProgress bar("pellion", out, true, [&now] { return now; });
        const Progress watcher = bar.watcher();
        watcher.range(0, 10);
        watcher.report(0, 2);
        now = 0.4;
        watcher.report(0, 4);
        EXPECT_EQ(out.str(), "") << "a short computation shows nothing";
        now = 0.6;
        watcher.report(0, 5);
        EXPECT_NE(
            out.str().find("pellion [" + std::string(20, '#') + std::string(20, '-') + "] 50%"),
            std::string::npos)
            << out.str();
        watcher.report(1, 10);
        EXPECT_NE(out.str().find("part 2 [" + std::string(40, '#') + "] 100%"), std::string::npos);
        EXPECT_FALSE(watcher.stopRequested());
        bar.finish();
        EXPECT_EQ(out.str().substr(out.str().size() - 4), "\r\x1b[K");
    }
    const std::size_t before = out.str().size();
    {
        // Not a terminal: nothing, however long it takes.
        TerminalProgress bar("pellion", out, false, [&now] { return now; });
        const Progress watcher = bar.watcher();
        watcher.range(0, 10);
        now = 100.0;
        watcher.report(0, 5);
    }
    EXPECT_EQ(out.str().size(), before);
}

}  // namespace
}  // namespace epr::batch
