#pragma once

// Hobbelin on the headless host of a 1280 x 1024 screen under a 180-pixel dialog, with spectrum
// files of known ranges in a folder of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/hobbelin_dialog.hpp"
#include "editor/hobbelin_resources.hpp"
#include "platform/headless_host.hpp"
#include "tests/editor/spectrum_files.hpp"

namespace epr::editor {

inline const platform::RecordedTone kErrorTone{40, 20};

class HobbelinFixture : public SpectrumFiles {
  protected:
    static constexpr int kDialogHeight = 180;
    static constexpr int kMarkerHeight = 1024 - kDialogHeight;

    HobbelinFixture() : host(hobbelinResources(), options()) {}
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions o;
        o.dialogHeight = kDialogHeight;
        return o;
    }
    void SetUp() override { host.start(dialog); }

    EditorState& record() { return dialog.parameters(); }

    // Answers the open or save dialog of `button` with the file (nothing: cancel) and presses it.
    void choose(int button, std::optional<std::string> file) {
        host.queueFileAnswer(std::move(file));
        host.click(button);
    }
    // Spectrum A of range 2 and B of the given range, read through their buttons.
    void loadBoth(float slaveRange) {
        choose(kGetMasterButton, write("a.txt", lineOfRange(2.0f)));
        choose(kGetSlaveButton, write("b.txt", lineOfRange(slaveRange, 600)));
    }

    // The pens of the paint in their order (the tick axis first).
    std::vector<platform::Pen> paintedPens() {
        std::vector<platform::Pen> pens;
        for (const auto& call : host.paint()) {
            if (call.op == platform::CanvasCall::Op::setPen) {
                pens.push_back(call.pen);
            }
        }
        return pens;
    }

    platform::HeadlessHost host;
    HobbelinDialog dialog;
};

}  // namespace epr::editor
