#pragma once

// What a dialog procedure may ask of the platform. Controls are addressed by their id in the
// program's dialog template. Both hosts (the Qt windows and the headless one) implement it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/figure_file.hpp"
#include "platform/file_dialog.hpp"
#include "platform/settings_store.hpp"

namespace epr::platform {

struct ScreenSize {
    int width = 1280;
    int height = 1024;
};

// The controls of one window: the parameter dialog or a panel.
class ControlHost {
  public:
    virtual ~ControlHost() = default;

    // Edit and label texts. Setting an edit's text sends the procedure a `changed` command for
    // it at once. Text a person types arrives when the edit is left or a command is given
    // (platform/control_model.hpp).
    virtual std::string text(int id) const = 0;
    virtual void setText(int id, std::string_view text) = 0;

    // Check boxes and radio buttons; setting sends no command.
    virtual bool isChecked(int id) const = 0;
    virtual void setChecked(int id, bool checked) = 0;
    // Checks `id` and clears the other radio buttons firstId ... lastId.
    virtual void checkRadioButton(int firstId, int lastId, int id) = 0;

    // Progress bars: the bar shows a new position soon, also while a computation runs (at most
    // once per display frame; the last position always).
    virtual void setProgressRange(int id, int low, int high) = 0;
    virtual void setProgressPosition(int id, int position) = 0;
    virtual int progressPosition(int id) const = 0;

    // Track bars; setting sends no scroll notification.
    virtual void setTrackBarRange(int id, int low, int high) = 0;
    virtual void setTrackBarPosition(int id, int position) = 0;
    virtual int trackBarPosition(int id) const = 0;

    // Up-down controls. Setting the position writes it into the buddy (which then sends its
    // `changed` command) when the up-down has style::setBuddyInt. Stepped by a person, an
    // up-down first takes its position from the text of an editable buddy.
    virtual void setUpDownRange(int id, int low, int high) = 0;
    virtual void setUpDownPosition(int id, int position) = 0;
    virtual int upDownPosition(int id) const = 0;

    virtual void setVisible(int id, bool visible) = 0;
    virtual bool isVisible(int id) const = 0;

    // A field whose text is not the value in use shows why (the refusal or the adjustment): a
    // red frame and a tooltip in the window. An empty reason takes the mark away.
    virtual void markField(int id, std::string_view reason) = 0;
    virtual std::string fieldMark(int id) const = 0;

    // Combo boxes: the items of the list and the one chosen (-1: none). Setting sends no
    // command; an item a person chooses sends the procedure `clicked`, as a radio button does.
    // New items keep the chosen index while it still names one.
    virtual void setChoiceItems(int id, std::vector<std::string> items) = 0;
    virtual std::vector<std::string> choiceItems(int id) const = 0;
    virtual void setChoiceIndex(int id, int index) = 0;
    virtual int choiceIndex(int id) const = 0;

    // A text any control shows when the pointer rests on it (what a field takes, say); empty:
    // none. A marked field shows its reason above it.
    virtual void setToolTip(int id, std::string_view text) = 0;
    virtual std::string toolTip(int id) const = 0;
};

class PanelHost;
class PanelProcedure;
struct PanelDescription;

// Work on the interface thread, handed over from another thread (see shell/background_work.hpp).
using InterfaceTask = std::function<void()>;

class DialogHost : public ControlHost {
  public:
    // Geometry: the screen in pixels, the parameter dialog's window height, its lower edge in
    // the plot's rows (the dialog stands on the menu bar, which lies above the plot), and the
    // height of the main window's client area (the bottom of the plot).
    virtual ScreenSize screenSize() const = 0;
    virtual int dialogHeight() const = 0;
    virtual int dialogBottom() const = 0;
    virtual int mainClientHeight() const = 0;

    // Invalidates the main window: it is cleared and the procedure's paint draws it again.
    virtual void requestRepaint() = 0;
    // Draws on the main window at once, outside a paint (the marker lines). A pending repaint
    // is run first, so the drawing lands on the picture the window shows.
    virtual void drawOnMainWindow(const std::function<void(Canvas&)>& draw) = 0;
    // The status line at the bottom of the main window (shown once a text is set).
    virtual void setStatusText(std::string_view text) = 0;
    virtual std::string statusText() const = 0;

    // The program's own menu entries (ProgramResources::menuEntries) that can be checked.
    virtual bool isMenuChecked(int command) const = 0;
    virtual void setMenuChecked(int command, bool checked) = 0;

    // A tone of the given pitch and length; returns when it has finished. The dialog also
    // shows a brief visible signal.
    virtual void tone(int frequencyHz, int durationMs) = 0;

    // The open or save dialog, modal to the main window. Gives the chosen name (also kept in
    // settings.fileName) or nothing when the user cancels or the dialog fails. The save dialog
    // never offers an existing name: it says the file exists and asks for another. Before the
    // first name of the run it opens in the folder the chooser used last (settings()).
    virtual std::optional<std::string> chooseFile(FileDialogKind kind,
                                                  FileDialogSettings& settings) = 0;

    // A publication figure drawn by `draw` (in figure units) as the bytes of an SVG, PDF or
    // PNG file of the page `options` give; nothing when it cannot be made. Nothing is written:
    // the caller stores the bytes.
    virtual std::optional<std::string> renderFigure(const FigureOptions& options,
                                                    const std::function<void(Canvas&)>& draw) = 0;

    // What the program remembers between runs (its own keys; the host scopes them to it).
    virtual SettingsStore& settings() = 0;

    // The About box, modal to the main window; returns when it is closed.
    virtual void showAboutBox() = 0;

    // A modeless panel owned by the main window, with controls of its own that `procedure`
    // handles; it stays open until closePanel, its close box or Escape (then the procedure's
    // `closed` is called). The panel host stays valid as long as this host; closed, it takes
    // no input and sends nothing.
    virtual PanelHost& openPanel(const PanelDescription& panel, PanelProcedure& procedure) = 0;
    virtual void closePanel(PanelHost& panel) = 0;

    // Work from another thread: `task` runs later on the interface thread. The headless host
    // runs it at once, on the calling thread, so that tests stay deterministic.
    virtual void postToInterface(InterfaceTask task) = 0;
    // True when background work runs on the calling thread, to its end, before it returns.
    virtual bool runsWorkInline() const = 0;

    // Destroys the parameter dialog and closes the main window; the program ends with 0.
    virtual void quit() = 0;
};

}  // namespace epr::platform
