#pragma once

// The contract between a host and a program's dialog procedure. The procedure owns the
// program's parameter record; the host calls it, and it talks to the controls only through the
// host, by control id.

#include <optional>
#include <string_view>

#include "platform/canvas.hpp"
#include "platform/figure_file.hpp"
#include "platform/host.hpp"

namespace epr::platform {

// Why a control sent its command. Procedures dispatch on the id alone; the kind is there for
// hosts and tests.
enum class Notification {
    clicked,  // a button, check box or radio button was pressed (or Enter, Escape, close box)
    changed,  // an edit's text changed, typed or set
    focusIn,
    focusOut,
    menu,  // a menu entry of the program's own (ProgramResources::menuEntries) was chosen
};

class DialogProcedure {
  public:
    virtual ~DialogProcedure() = default;

    // The dialog exists with its controls and its size; write the defaults into the fields.
    virtual void init(DialogHost& host) = 0;

    // A command from control `id`. Returns true when the procedure handled it as its own
    // (the compute command), false otherwise; hosts do not depend on the value.
    virtual bool command(DialogHost& host, int id, Notification notification) = 0;

    // A track bar or up-down control `id` moved.
    virtual bool scroll(DialogHost& host, int id) {
        (void)host;
        (void)id;
        return false;
    }

    // The button that loads a measured spectrum ("Get Exp File", the master file): a file named
    // on the program's command line is opened by pressing it with that file chosen. 0 when the
    // program opens no file given on its command line.
    virtual int openFileCommand() const { return 0; }

    // Paints the main window: the tick axis and the traces.
    virtual void paint(DialogHost& host, Canvas& canvas) = 0;

    // Draws the publication figure of what the plot shows (in figure units, on the page of
    // `options`); false when the program has none.
    virtual bool drawFigure(Canvas& canvas, const FigureOptions& options) {
        (void)canvas;
        (void)options;
        return false;
    }

    // The program is ending (Quit, Escape, Exit, a close box, a signal), its windows already
    // gone: stop the work the procedure runs off the interface thread and wait for it, so that
    // nothing reaches the host afterwards. Called once, before the host goes.
    virtual void end(DialogHost& host) { (void)host; }

    // What follows until endStep is one step of the user's, named `name` ("Accept fit"): the
    // values it gives through the controls are taken back and given again together (Edit >
    // Undo and Redo). Steps may nest; the outermost one counts.
    virtual void beginStep(DialogHost& host, std::string_view name) {
        (void)host;
        (void)name;
    }
    virtual void endStep(DialogHost& host) { (void)host; }

    // The mouse moved over the main window's plot to `point`, or left it (nothing).
    virtual void mouseOverPlot(DialogHost& host, std::optional<PlotPoint> point) {
        (void)host;
        (void)point;
    }
};

}  // namespace epr::platform
