#pragma once

// The actions a person has on a program window. Both hosts take them, so that the batch
// command, the tests and a person at the screen drive a program the same way.

#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas.hpp"

namespace epr::platform {

class UserInput {
  public:
    virtual ~UserInput() = default;

    // Replaces an edit's text as typing does. Hidden, disabled or read-only edits take nothing.
    // The program reads it when it is committed: when the focus leaves the edit, at the next
    // command (a click, Enter, a step, a move, a menu entry or an accelerator) or finishTyping.
    // Typed into a combo box, the letters choose the first item that begins with them (case
    // aside; one letter again goes on to the next such item), as quick typing on its list does.
    virtual void type(int id, std::string_view text) = 0;
    // The person is done typing (Tab out of the field): every edit typed into is read.
    virtual void finishTyping() = 0;
    // Types `text` and leaves the field at once: the program reads it before this returns.
    void enter(int id, std::string_view text) {
        type(id, text);
        finishTyping();
    }
    // A push button, check box (flips) or radio button (checks). False when the control takes
    // no click.
    virtual bool click(int id) = 0;
    // Picks item `index` (from 0) of a combo box's list. False when the control takes no input
    // or has no such item.
    virtual bool choose(int id, int index) = 0;
    // Arrow clicks on an up-down: its position moves within its range.
    virtual void stepUpDown(int id, int delta) = 0;
    virtual void moveTrackBar(int id, int position) = 0;
    // Gives a control the keyboard focus (a click into an edit, Tab onto an up-down).
    virtual void focus(int id) = 0;
    // "Enter" (the default button), "Escape" (command 2), "Up" and "Down" (the focused up-down
    // or the one whose buddy has the focus, or the item above or below in a focused combo box),
    // "Left" and "Right" (a horizontal up-down) or an accelerator key ("F1").
    virtual void pressKey(std::string_view key) = 0;
    // A menu entry of the main window chosen by its command.
    virtual void menuCommand(int command) = 0;
    // The mouse over the main window's plot at `point`, or leaving it (nothing).
    virtual void moveMouseOverPlot(std::optional<PlotPoint> point) = 0;
    // The next file dialog is answered with this name, or cancelled with nothing.
    virtual void queueFileAnswer(std::optional<std::string> name) = 0;
};

}  // namespace epr::platform
