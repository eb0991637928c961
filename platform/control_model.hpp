#pragma once

// The state of a window's controls and the rules a person meets in them, written once for both
// hosts: radio groups, buddies and the up-down writing its buddy, the default button for Enter,
// Escape, numbers-only edits, accelerators, and hidden, disabled or read-only controls refusing
// input. The headless host is this model; the Qt host shows it and forwards a person's actions
// into it.
//
// Text a person types is taken when the edit is committed: the focus leaves it (Tab, a click
// elsewhere), or the person gives a command (a button, Enter, an up-down, a track bar, a menu
// entry or an accelerator), which reads every pending edit first. Only then does the edit send
// its `changed` command, so that the procedure never works with a half-typed number ("1e9" on
// the way to "1e999"). Text the program sets sends it at once.

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dialog_procedure.hpp"
#include "platform/resources.hpp"

namespace epr::platform {

struct ControlState {
    const ControlTemplate* layout = nullptr;
    std::string text;
    bool checked = false;
    bool visible = true;
    int low = 0;
    int high = 100;
    int position = 0;
    int radioGroup = -1;
    int buddy = 0;  // up-downs: the edit they write
    std::vector<int> progressHistory;
    bool typedPending = false;       // edits: typed text that has not been committed yet
    std::string mark;                // edits: why the text is not the value in use; empty: none
    std::vector<std::string> items;  // combo boxes: what the list offers
    int chosen = -1;                 // combo boxes: the item shown; -1: none
    std::string toolTip;             // any control: shown when the pointer rests on it

    bool enabled() const { return !layout->has(style::disabled); }
    bool isEdit() const { return layout->kind == ControlKind::edit; }
    bool isComboBox() const { return layout->kind == ControlKind::comboBox; }
    bool editable() const { return isEdit() && !layout->has(style::readOnly); }
};

// Where the model's consequences go: the procedure's commands and scrolls, the frame's
// commands (accelerators), and a view that shows a control again after its state changed.
class ControlEvents {
  public:
    virtual ~ControlEvents() = default;
    virtual void command(int id, Notification notification) = 0;
    virtual void scroll(int id) = 0;
    virtual void frameCommand(int command) = 0;
    virtual void shown(int id) { (void)id; }
    // Escape in a window whose rules give it no command (a panel: it closes).
    virtual void escape() {}
};

struct ControlModelRules {
    std::span<const Accelerator> accelerators = {};
    int escapeCommand = 0;         // 0: Escape does nothing
    int enterFallbackCommand = 0;  // sent by Enter when no default button takes it; 0: none
};

class ControlModel {
  public:
    ControlModel(std::span<const ControlTemplate> controls, ControlModelRules rules);

    // Until connected and after stop() a person's actions have no effect.
    void connect(ControlEvents& events) { events_ = &events; }
    void stop() { stopped_ = true; }
    bool live() const { return events_ != nullptr && !stopped_; }

    const ControlState* find(int id) const;
    const std::map<int, ControlState>& controls() const { return controls_; }
    // True when a person's input reaches the control: it exists, is shown and enabled, and the
    // model is live.
    bool takesInput(int id) const;

    // What the program sets. Setting an edit's text sends its `changed` command.
    std::string text(int id) const;
    void setText(int id, std::string_view text);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    void checkRadioButton(int firstId, int lastId, int id);
    void setRange(int id, int low, int high);  // progress bar, track bar, up-down
    void setProgressPosition(int id, int position);
    void setTrackBarPosition(int id, int position);
    // Writes the position into the buddy (which sends its `changed` command) when the up-down
    // has style::setBuddyInt.
    void setUpDownPosition(int id, int position);
    int position(int id) const;
    void setVisible(int id, bool visible);
    bool isVisible(int id) const;
    void setMark(int id, std::string_view reason);
    std::string mark(int id) const;
    // Combo boxes: new items keep the chosen index while it still names one (else none is
    // chosen); an index outside the items chooses none. Neither sends a command.
    void setItems(int id, std::vector<std::string> items);
    std::vector<std::string> items(int id) const;
    void setChosen(int id, int index);
    int chosen(int id) const;
    void setToolTip(int id, std::string_view text);
    std::string toolTip(int id) const;

    // What a person does.
    // Typed text stays pending until it is committed; numbers-only edits keep only the digits.
    // Typing into an edit commits any other one typed into before, so that at most one waits.
    // Letters typed into a combo box choose an item (chooseByLetters).
    void type(int id, std::string_view text);
    // Commits every edit typed into since its last commit, in template order.
    void finishTyping();
    bool click(int id);
    // A combo box's item picked from its list: the typed edits are read, then the procedure gets
    // `clicked`, also for the item already chosen (as a radio button sends it). False when the
    // control takes no input or has no such item.
    bool choose(int id, int index);
    void stepUpDown(int id, int delta);
    void moveTrackBar(int id, int position);
    void focus(int id);
    void blur(int id);  // the focus leaves the control for a place outside the model
    int focused() const { return focused_; }
    // "Enter", "Escape", "Up", "Down", "Left", "Right" or an accelerator key. True when the key
    // did something. Up and Down step an up-down that takes the arrow keys, or move a focused
    // combo box to the item above or below (a command only when the item changes); Left and
    // Right step a horizontal up-down when it or its read-only buddy has the focus (an editable
    // buddy keeps them for its text cursor).
    bool pressKey(std::string_view key);
    // The button Enter presses: the first shown, enabled default button; 0 when there is none.
    // The one a view draws as the default.
    int enterButton() const;

  private:
    ControlState* find(int id);
    void send(int id, Notification notification);
    void shown(int id);
    void finishTypingBut(int keep);
    int arrowKeyUpDown() const;
    bool chooseByLetters(ControlState& control, std::string_view letters);
    bool chooseNow(ControlState& control, int index);
    int sidewaysKeyUpDown() const;

    ControlModelRules rules_;
    std::span<const ControlTemplate> order_;
    std::map<int, ControlState> controls_;
    ControlEvents* events_ = nullptr;
    bool stopped_ = false;
    int focused_ = 0;
};

// The control calls of a window whose controls live in a ControlModel of its own, each answered
// by the model: the headless host and the panels of both hosts.
template <class Host>
class ModelControlHost : public Host {
  public:
    std::string text(int id) const override { return model_.text(id); }
    void setText(int id, std::string_view text) override { model_.setText(id, text); }
    bool isChecked(int id) const override { return model_.isChecked(id); }
    void setChecked(int id, bool checked) override { model_.setChecked(id, checked); }
    void checkRadioButton(int firstId, int lastId, int id) override {
        model_.checkRadioButton(firstId, lastId, id);
    }
    void setProgressRange(int id, int low, int high) override { model_.setRange(id, low, high); }
    void setProgressPosition(int id, int position) override {
        model_.setProgressPosition(id, position);
    }
    int progressPosition(int id) const override { return model_.position(id); }
    void setTrackBarRange(int id, int low, int high) override { model_.setRange(id, low, high); }
    void setTrackBarPosition(int id, int position) override {
        model_.setTrackBarPosition(id, position);
    }
    int trackBarPosition(int id) const override { return model_.position(id); }
    void setUpDownRange(int id, int low, int high) override { model_.setRange(id, low, high); }
    void setUpDownPosition(int id, int position) override {
        model_.setUpDownPosition(id, position);
    }
    int upDownPosition(int id) const override { return model_.position(id); }
    void setVisible(int id, bool visible) override { model_.setVisible(id, visible); }
    bool isVisible(int id) const override { return model_.isVisible(id); }
    void markField(int id, std::string_view reason) override { model_.setMark(id, reason); }
    std::string fieldMark(int id) const override { return model_.mark(id); }
    void setChoiceItems(int id, std::vector<std::string> items) override {
        model_.setItems(id, std::move(items));
    }
    std::vector<std::string> choiceItems(int id) const override { return model_.items(id); }
    void setChoiceIndex(int id, int index) override { model_.setChosen(id, index); }
    int choiceIndex(int id) const override { return model_.chosen(id); }
    void setToolTip(int id, std::string_view text) override { model_.setToolTip(id, text); }
    std::string toolTip(int id) const override { return model_.toolTip(id); }

  protected:
    ModelControlHost(std::span<const ControlTemplate> controls, ControlModelRules rules)
        : model_(controls, std::move(rules)) {}

    ControlModel model_;
};

}  // namespace epr::platform
