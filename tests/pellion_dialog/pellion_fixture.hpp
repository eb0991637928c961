#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless_host.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"
#include "tests/support/painted_polylines.hpp"

namespace epr::rhombic::testing {

inline int abortsSeen = 0;
inline void countAbort() {
    ++abortsSeen;
}

// Pellion running on the headless host of a 1280 x 1024 screen under a 180-pixel dialog.
class PellionFixture : public ::testing::Test {
  protected:
    PellionFixture() : host(pellionResources(), options()), dialog(countAbort) {}
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions o;
        o.dialogHeight = 180;
        return o;
    }
    void SetUp() override {
        abortsSeen = 0;
        host.start(dialog);
    }

    PowderParameters& record() { return dialog.parameters(); }

    // The polylines drawn by one paint, by pen colour.
    using Polyline = epr::testing::PaintedPolyline;
    std::vector<Polyline> paintedPolylines() {
        return epr::testing::paintedPolylines(host.paint());
    }

    platform::HeadlessHost host;
    PellionDialog dialog;
};

}  // namespace epr::rhombic::testing
