// Every "Store ..." and "Save ..." button of every window writes its file beside the
// target and links it into place: a new name gets the whole file, an existing one is never
// replaced, and a write that fails part-way (here a file-size limit, as on a full disk) gives
// the tone and leaves no file, not even a hidden part of one.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/hobbelin_resources.hpp"
#include "integerspin/dunmerrow_dialog.hpp"
#include "integerspin/dunmerrow_resources.hpp"
#include "platform/frame_rules.hpp"
#include "platform/headless_host.hpp"
#include "shell/spectrum_file.hpp"
#include "tests/support/every_program.hpp"
#include "tests/support/scratch_folder.hpp"

namespace epr {
namespace {

namespace fs = std::filesystem;

// One store button of one window, and what must come before it (the files it needs loaded).
struct StoreButton {
    std::string name;
    std::function<std::unique_ptr<platform::DialogProcedure>()> make;
    const platform::ProgramResources& (*resources)();
    int button;
    std::function<void(platform::HeadlessHost&, const fs::path&)> prepare = {};
};

// The editor stores a difference: two spectra loaded and subtracted.
void loadTwoSpectra(platform::HeadlessHost& host, const fs::path& folder) {
    std::string a;
    std::string b;
    for (int i = 0; i < 1024; ++i) {
        a += std::to_string(i % 50) + "\n";
        b += std::to_string((i * 7) % 30) + "\n";
    }
    std::ofstream(folder / "a.txt") << a;
    std::ofstream(folder / "b.txt") << b;
    host.queueFileAnswer((folder / "a.txt").string());
    host.click(editor::kGetMasterButton);
    host.queueFileAnswer((folder / "b.txt").string());
    host.click(editor::kGetSlaveButton);
    host.click(editor::kSubtractButton);
    fs::remove(folder / "a.txt");
    fs::remove(folder / "b.txt");
}

// Every button of every program whose caption begins "Store" or "Save".
const std::vector<StoreButton>& storeButtons() {
    static const std::vector<StoreButton> buttons = [] {
        std::vector<StoreButton> all;
        for (const testing::ProgramUnderTest& program : testing::everyProgram()) {
            for (const platform::ControlTemplate& control : program.resources().dialog.controls) {
                const std::string caption(control.caption);
                if (control.kind != platform::ControlKind::pushButton ||
                    !(caption.starts_with("Store") || caption.starts_with("Save"))) {
                    continue;
                }
                all.push_back(
                    {program.name() + " " + caption, program.makeDialog, program.resources,
                     control.id,
                     program.identity.kind == testing::ProgramKind::editor
                         ? loadTwoSpectra
                         : std::function<void(platform::HeadlessHost&, const fs::path&)>{}});
            }
        }
        return all;
    }();
    return buttons;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A window of the button's program on the headless host, prepared for the store.
struct Window {
    explicit Window(const StoreButton& store, const fs::path& folder)
        : procedure(store.make()), host(store.resources(), options()) {
        host.start(*procedure);
        if (store.prepare) {
            store.prepare(host, folder);
        }
    }
    static platform::HeadlessOptions options() {
        platform::HeadlessOptions headless;
        headless.screen = {1280, 1024};
        return headless;
    }
    // Presses the button with the save dialog answered by `path`; true when it gave a tone.
    bool store(int button, const fs::path& path) {
        const std::size_t tones = host.tones().size();
        host.queueFileAnswer(path.string());
        host.click(button);
        return host.tones().size() > tones;
    }
    std::unique_ptr<platform::DialogProcedure> procedure;
    platform::HeadlessHost host;
};

TEST(DialogStores, EveryStoreWritesWholeFilesAndLeavesNoneWhenAWriteFails) {
    // The programs' store buttons, of the simulators at least one each.
    EXPECT_GE(storeButtons().size(), testing::everyProgram().size());
    for (const StoreButton& store : storeButtons()) {
        SCOPED_TRACE(store.name);
        const epr::testing::ScratchFolder scratch;
        const fs::path& folder = scratch.path();
        Window window(store, folder);

        // A new name: the whole file, and nothing beside it.
        EXPECT_FALSE(window.store(store.button, folder / "new.txt"));
        const std::string written = readWholeFile(folder / "new.txt").value_or("");
        ASSERT_GE(written.size(), 9u * 128u);
        EXPECT_EQ(written.size() % 9, 0u);
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"new.txt"});

        // A file-size limit below the file's size, in a child process that keeps the signal's
        // default action (which ends a process): the tone, and no file of that name or of its
        // hidden part is left.
        const auto storeUnderALimit = [&] {
            const rlimit limit{512, 512};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            std::_Exit(window.store(store.button, folder / "limited.txt") ? 0 : 1);
        };
        EXPECT_EXIT(storeUnderALimit(), ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"new.txt"});

        // The name is free again, and the file written earlier is still whole.
        EXPECT_FALSE(window.store(store.button, folder / "limited.txt"));
        EXPECT_EQ(readWholeFile(folder / "limited.txt").value_or(""), written);
        EXPECT_EQ(readWholeFile(folder / "new.txt").value_or(""), written);
    }
}

// A spectrum beyond the file's 7-character lines keeps the layout every reader relies on; the
// status line says how many values became asterisks and where they are kept whole.
TEST(DialogStores, AValueTheFileCannotHoldIsToldInTheStatusLine) {
    const epr::testing::ScratchFolder scratch;
    const StoreButton dunmerrow{
        "dunmerrow parallel", [] { return std::make_unique<integerspin::DunmerrowDialog>(); },
        integerspin::dunmerrowResources, integerspin::kStoreParallelSimFile};
    Window window(dunmerrow, scratch.path());
    window.host.click(kComputeCommand);
    EXPECT_FALSE(window.store(dunmerrow.button, scratch.path() / "fits.txt"));
    EXPECT_EQ(window.host.statusText(), "");

    // Around 3400 G the parallel-mode values lie near -17.
    window.host.type(integerspin::kFieldMinEdit, "3375");
    window.host.type(integerspin::kFieldMaxEdit, "3425");
    window.host.click(kComputeCommand);
    EXPECT_FALSE(window.store(dunmerrow.button, scratch.path() / "asterisks.txt"));
    EXPECT_EQ(window.host.statusText(),
              "1024 of the 1024 values do not fit the spectrum file's 7-character lines and are "
              "written as asterisks; \"Store with field axis...\" stores them in full");
    const std::string written = readWholeFile(scratch.path() / "asterisks.txt").value_or("");
    EXPECT_EQ(written.size(), 9u * 1024u);
    EXPECT_EQ(written.substr(0, 9), "*******\r\n");
}

}  // namespace
}  // namespace epr
