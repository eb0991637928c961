#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless_host.hpp"
#include "rhombic/pellion_dialog.hpp"
#include "rhombic/pellion_resources.hpp"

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
    struct Polyline {
        platform::Pen pen;
        std::vector<platform::CanvasCall> points;
    };
    std::vector<Polyline> paintedPolylines() {
        std::vector<Polyline> lines;
        for (const auto& call : host.paint()) {
            if (call.op == platform::CanvasCall::Op::setPen) {
                lines.push_back({call.pen, {}});
            } else if (!lines.empty()) {
                lines.back().points.push_back(call);
            }
        }
        return lines;
    }

    platform::HeadlessHost host;
    PellionDialog dialog;
};

}  // namespace epr::rhombic::testing
