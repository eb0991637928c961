#pragma once

// The steps a window can take back and give again (Edit > Undo and Redo): each step keeps the
// state it left and its name ("Accept fit"), the most recent kMostUndoSteps of them. A new step
// drops what could be given again.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/frame_rules.hpp"
#include "platform/host.hpp"

namespace epr {

inline constexpr std::size_t kMostUndoSteps = 100;

template <class State>
class UndoHistory {
  public:
    // A step named `name` was taken; `before` is the state it left.
    void record(std::string name, State before) {
        undo_.push_back({std::move(name), std::move(before)});
        if (undo_.size() > kMostUndoSteps) {
            undo_.pop_front();
        }
        redo_.clear();
    }
    // The state before the last step, which `now` (the state the step made) can be given again
    // from; nothing when there is no step to take back.
    std::optional<State> undo(State now) { return move(undo_, redo_, std::move(now)); }
    std::optional<State> redo(State now) { return move(redo_, undo_, std::move(now)); }

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // The names of the steps Undo and Redo would take; empty when there is none.
    std::string_view undoName() const {
        return undo_.empty() ? std::string_view() : std::string_view(undo_.back().name);
    }
    std::string_view redoName() const {
        return redo_.empty() ? std::string_view() : std::string_view(redo_.back().name);
    }
    std::size_t undoSteps() const { return undo_.size(); }
    void clear() {
        undo_.clear();
        redo_.clear();
    }

  private:
    struct Step {
        std::string name;
        State state;
    };
    static std::optional<State> move(std::deque<Step>& from, std::deque<Step>& to, State now) {
        if (from.empty()) {
            return std::nullopt;
        }
        Step step = std::move(from.back());
        from.pop_back();
        to.push_back({step.name, std::move(now)});
        return std::move(step.state);
    }

    std::deque<Step> undo_;
    std::deque<Step> redo_;
};

// Edit > Undo and Redo name the steps they would take, greyed when there is none.
inline void showUndoEntries(platform::DialogHost& host, std::string_view undoName,
                            std::string_view redoName) {
    const auto text = [](std::string_view verb, std::string_view name, std::string_view key) {
        return std::string(verb) + (name.empty() ? "" : " " + std::string(name)) + "\t" +
               std::string(key);
    };
    host.setMenuText(kUndoCommand, text("&Undo", undoName, "Ctrl+Z"));
    host.setMenuEnabled(kUndoCommand, !undoName.empty());
    host.setMenuText(kRedoCommand, text("&Redo", redoName, "Ctrl+Shift+Z"));
    host.setMenuEnabled(kRedoCommand, !redoName.empty());
}

template <class State>
void showUndoEntries(platform::DialogHost& host, const UndoHistory<State>& history) {
    showUndoEntries(host, history.undoName(), history.redoName());
}

}  // namespace epr
