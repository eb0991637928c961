#pragma once

// Random actions of a person on a program's dialog on the headless host, with a fixed seed:
// texts typed into the edits (numbers, huge, tiny and negative ones, NaN and infinity
// spellings, garbage, 20-character strings), buttons pressed, check boxes and radio buttons
// clicked, track bars moved and up-downs stepped, and the file choosers answered with a good, a
// bad, a missing, an existing and a folder name (or cancelled), the program's own menu entries
// chosen (not those that start a fit or export a figure: they open panels and stores of their
// own), and the mouse moved over the plot and off it. After every action: every painted
// coordinate lies within the plot's reach (a coordinate made of a value that is not a number
// lands at the integer limit), the status line shows no "nan" or "inf", no file of the folder
// has changed, and the point count lies in 1 ... 1024. Sanitizer reports end the run by
// themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_procedure.hpp"
#include "platform/headless_host.hpp"
#include "platform/resources.hpp"
#include "shell/parameter_description.hpp"
#include "shell/spectrum_file.hpp"

namespace epr::testing {

// The actions per program: EPR_RANDOM_ACTIONS when set (the long run: 100000), else `fallback`.
inline int randomActionCount(int fallback) {
    if (const char* value = std::getenv("EPR_RANDOM_ACTIONS")) {
        return std::max(1, std::atoi(value));
    }
    return fallback;
}

inline constexpr int kPaintReach = 2'000'000;

struct RandomRunFigures {
    int actions = 0;
    int typed = 0;
    int clicks = 0;
    int moves = 0;
    int fileAnswers = 0;
    int menuCommands = 0;
    int mouseMoves = 0;
    int stores = 0;  // files written by the program's stores
    int tones = 0;
    int paintedCalls = 0;
};

// The texts a person might type; counts (grid sizes) get no huge positive number, so that each
// computation stays short.
inline std::string randomText(std::mt19937& random, bool count) {
    static const std::vector<std::string> kSpecial = {"1e38",
                                                      "3.4e38",
                                                      "-3.4e38",
                                                      "1e39",
                                                      "1e-38",
                                                      "1e-45",
                                                      "-0",
                                                      "0",
                                                      "nan",
                                                      "NaN",
                                                      "-nan",
                                                      "inf",
                                                      "-inf",
                                                      "INF",
                                                      "infinity",
                                                      "",
                                                      " ",
                                                      "abc",
                                                      "1,2,3",
                                                      "--",
                                                      "'5'",
                                                      "1e",
                                                      ".",
                                                      "2.5D3",
                                                      "1/2",
                                                      "+",
                                                      "0x10",
                                                      "\"7\"",
                                                      "12345678901234567890",
                                                      "-0.00000000000000001",
                                                      "99999999999999999999",
                                                      "9.9.9",
                                                      "1e+38",
                                                      "-1e-38"};
    std::uniform_int_distribution<int> kind(0, 5);
    switch (kind(random)) {
        case 0:
        case 1: {
            // A count takes the whole part of such a number: thousands of grid steps in two
            // counts would make one computation last seconds.
            std::uniform_real_distribution<double> value(count ? -20.0 : -1.0e4,
                                                         count ? 200.0 : 1.0e4);
            return std::to_string(value(random));
        }
        case 2: {
            std::uniform_int_distribution<int> value(-5, 60);
            return std::to_string(value(random));
        }
        case 3: {
            std::uniform_real_distribution<double> value(0.0, 5.0);
            return std::to_string(value(random));
        }
        default: {
            std::uniform_int_distribution<std::size_t> pick(0, kSpecial.size() - 1);
            std::string text = kSpecial[pick(random)];
            if (count &&
                (text == "1e38" || text == "3.4e38" || text == "1e39" || text == "1e+38" ||
                 text.starts_with("9999") || text == "2.5D3" || text.starts_with("1234"))) {
                return "40";
            }
            return text;
        }
    }
}

// The menu entries a random run chooses: the program's own, without those that open the fit
// panel or start a fit and those that export a figure or store a field axis (their own tests),
// and in the short run the exact models (a random sweep costs them up to a second a
// computation; the long run, EPR_RANDOM_ACTIONS, takes them).
inline std::vector<int> randomMenuCommands(const platform::ProgramResources& resources) {
    const bool longRun = std::getenv("EPR_RANDOM_ACTIONS") != nullptr;
    std::vector<int> commands;
    for (const auto& entry : resources.menuEntries) {
        std::string words;
        for (const std::string_view part : {entry.menu, entry.text}) {
            for (const char c : part) {
                if (c != '&') {
                    words += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
            }
            words += ' ';
        }
        const bool leftOut = words.find("fit") != std::string::npos ||
                             words.find("export") != std::string::npos ||
                             words.find("field axis") != std::string::npos ||
                             (!longRun && words.find("exact") != std::string::npos);
        if (!leftOut) {
            commands.push_back(entry.command);
        }
    }
    return commands;
}

// True when a text shows a value that is not a number ("nan", "-nan", "inf", "Infinity").
// A word "nan", "inf" or "infinity" in any case (a number printed from a value that is not
// finite); words that merely contain them ("resonance") are not.
inline bool showsNonFinite(std::string_view text) {
    std::string word;
    const auto nonFinite = [&word] { return word == "nan" || word == "inf" || word == "infinity"; };
    for (const char c : text) {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (nonFinite()) {
            return true;
        } else {
            word.clear();
        }
    }
    return nonFinite();
}

// Runs `actions` random actions on `procedure` (its record's point count read by `pointCount`,
// which must stay within lowestCount ... highestCount) in `folder`, which holds the files the
// choosers are answered with.
template <class Record>
RandomRunFigures runRandomActions(const platform::ProgramResources& resources,
                                  std::span<const ParameterDescription<Record>> table,
                                  platform::DialogProcedure& procedure,
                                  const std::function<int()>& pointCount,
                                  const std::filesystem::path& folder, unsigned seed, int actions,
                                  int lowestCount = 1, int highestCount = 1024) {
    namespace fs = std::filesystem;
    std::string good;
    for (int i = 0; i < 200; ++i) {
        good += std::to_string((i % 40) - 20) + "\n";
    }
    std::ofstream(folder / "good.txt") << good;
    std::ofstream(folder / "bad.txt") << "Field Intensity\n1\n2\n";
    std::ofstream(folder / "existing.txt") << "keep me\n";
    fs::create_directory(folder / "folder");
    const std::vector<std::string> names = {"good.txt", "bad.txt", "missing.txt", "existing.txt",
                                            "folder"};

    // The files the choosers name: none may change. A file a store adds is checked and removed
    // again, so that each action looks at a folder of the same few files.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path()] = readWholeFile(entry.path()).value_or("");
        }
    }

    std::vector<const platform::ControlTemplate*> controls;
    for (const auto& control : resources.dialog.controls) {
        const bool acts = control.kind == platform::ControlKind::pushButton ||
                          control.kind == platform::ControlKind::edit ||
                          control.kind == platform::ControlKind::checkBox ||
                          control.kind == platform::ControlKind::radioButton ||
                          control.kind == platform::ControlKind::trackBar ||
                          control.kind == platform::ControlKind::upDown ||
                          control.kind == platform::ControlKind::comboBox;
        // Quit ends the program; everything else a person may do over and over.
        if (acts && control.id != platform::kStaticId && control.id != 2) {
            controls.push_back(&control);
        }
    }

    platform::HeadlessOptions options;
    options.screen = {1280, 1024};
    platform::HeadlessHost host(resources, options);
    host.start(procedure);

    const std::vector<int> menuCommands = randomMenuCommands(resources);
    std::mt19937 random(seed);
    std::set<int> choosers;  // buttons seen to open a file chooser
    RandomRunFigures figures;
    std::uniform_int_distribution<std::size_t> pickControl(0, controls.size() - 1);
    std::uniform_int_distribution<std::size_t> pickName(0, names.size() + 1);
    std::uniform_int_distribution<int> pickKind(0, 19);
    // Over the whole screen and a little beyond it: the host passes on what the plot gets.
    std::uniform_int_distribution<int> mouseX(-40, options.screen.width + 40);
    std::uniform_int_distribution<int> mouseY(-40, options.screen.height + 40);
    for (int action = 0; action < actions; ++action) {
        const platform::ControlTemplate& control = *controls[pickControl(random)];
        std::string done;
        // Cleared before each action, so that a tone's reason is seen to come with it.
        host.setStatusText("");
        const std::size_t tonesBefore = host.tones().size();
        const int kind = pickKind(random);
        if (kind == 0 && !menuCommands.empty()) {
            std::uniform_int_distribution<std::size_t> pickMenu(0, menuCommands.size() - 1);
            const int command = menuCommands[pickMenu(random)];
            host.menuCommand(command);
            done = "menu command " + std::to_string(command);
            ++figures.menuCommands;
        } else if (kind <= 3) {
            std::optional<platform::PlotPoint> point;
            if (kind != 3) {
                point = platform::PlotPoint{mouseX(random), mouseY(random)};
            }
            host.moveMouseOverPlot(point);
            done = point ? "mouse at " + std::to_string(point->x) + ", " + std::to_string(point->y)
                         : std::string("mouse off the plot");
            ++figures.mouseMoves;
        } else {
            switch (control.kind) {
                case platform::ControlKind::edit: {
                    const auto* parameter = findParameter(table, control.fieldName);
                    const bool count =
                        parameter != nullptr && parameter->kind == ParameterKind::count;
                    const std::string text = randomText(random, count);
                    host.type(control.id, text);
                    done = "typed '" + text + "' into " + std::to_string(control.id);
                    ++figures.typed;
                    break;
                }
                case platform::ControlKind::trackBar: {
                    std::uniform_int_distribution<int> position(-20, 120);
                    const int to = position(random);
                    host.moveTrackBar(control.id, to);
                    done = "moved " + std::to_string(control.id) + " to " + std::to_string(to);
                    ++figures.moves;
                    break;
                }
                case platform::ControlKind::comboBox: {
                    // An item picked (or one beyond the list), or a letter typed on it.
                    const int items = static_cast<int>(host.choiceItems(control.id).size());
                    std::uniform_int_distribution<int> index(-1, items);
                    const int to = index(random);
                    if (to == items) {
                        const std::string letter(1, static_cast<char>('a' + to % 26));
                        host.type(control.id, letter);
                        done = "typed '" + letter + "' on " + std::to_string(control.id);
                    } else {
                        host.choose(control.id, to);
                        done = "chose " + std::to_string(to) + " in " + std::to_string(control.id);
                    }
                    ++figures.clicks;
                    break;
                }
                case platform::ControlKind::upDown: {
                    std::uniform_int_distribution<int> delta(-3, 3);
                    const int by = delta(random);
                    host.stepUpDown(control.id, by);
                    done = "stepped " + std::to_string(control.id) + " by " + std::to_string(by);
                    ++figures.moves;
                    break;
                }
                default: {
                    const std::size_t before = host.fileDialogs().size();
                    if (choosers.contains(control.id)) {
                        const std::size_t pick = pickName(random);
                        if (pick < names.size()) {
                            host.queueFileAnswer((folder / names[pick]).string());
                        } else if (pick == names.size()) {
                            host.queueFileAnswer(
                                (folder / ("new" + std::to_string(action) + ".txt")).string());
                        } else {
                            host.queueFileAnswer(std::nullopt);
                        }
                        ++figures.fileAnswers;
                    }
                    host.click(control.id);
                    if (host.fileDialogs().size() > before) {
                        choosers.insert(control.id);
                    }
                    done = "clicked " + std::to_string(control.id);
                    ++figures.clicks;
                    break;
                }
            }
        }
        ++figures.actions;

        const std::vector<platform::CanvasCall> calls = host.paint();
        figures.paintedCalls += static_cast<int>(calls.size());
        for (const auto& call : calls) {
            // The plot keeps a row within a million pixels of its zero line; a value that is
            // not a number would land at the integer limit.
            const bool near = std::abs(call.x) <= kPaintReach && std::abs(call.y) <= kPaintReach &&
                              call.width >= 0 && call.height >= 0;
            if (!near) {
                ADD_FAILURE() << "painted at " << call.x << ", " << call.y << " after " << done;
                return figures;
            }
        }
        if (showsNonFinite(host.statusText())) {
            ADD_FAILURE() << "status line '" << host.statusText() << "' after " << done;
            return figures;
        }
        if (host.tones().size() > tonesBefore && host.statusText().empty()) {
            ADD_FAILURE() << "a tone without its reason after " << done;
            return figures;
        }
        const int count = pointCount();
        if (count < lowestCount || count > highestCount) {
            ADD_FAILURE() << "point count " << count << " after " << done;
            return figures;
        }
        for (const auto& [path, content] : files) {
            if (readWholeFile(path).value_or("<gone>") != content) {
                ADD_FAILURE() << path << " changed after " << done;
                return figures;
            }
        }
        std::vector<fs::path> added;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!files.contains(entry.path()) && entry.path() != folder / "folder") {
                added.push_back(entry.path());
            }
        }
        for (const fs::path& path : added) {
            // A store writes whole lines of seven characters, never a hidden part of a file.
            const std::string text = readWholeFile(path).value_or("");
            if (path.filename().string().starts_with(".") || text.empty() || text.size() % 9 != 0 ||
                showsNonFinite(text)) {
                ADD_FAILURE() << path << " (" << text.size() << " bytes) left after " << done;
                return figures;
            }
            fs::remove(path);
            ++figures.stores;
        }
        if (!host.running()) {
            ADD_FAILURE() << "the program ended after " << done;
            return figures;
        }
    }
    figures.tones = static_cast<int>(host.tones().size());
    return figures;
}

}  // namespace epr::testing
