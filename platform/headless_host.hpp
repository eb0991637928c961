#pragma once

// A host without windows: every control's state lives in memory, every tone, repaint request
// and drawing call is recorded, and the file dialogs are answered from a queue. Tests and the
// batch command drive programs through it exactly as a user drives the windows.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/control_model.hpp"
#include "platform/dialog_procedure.hpp"
#include "platform/dialog_units.hpp"
#include "platform/frame_rules.hpp"
#include "platform/help_page.hpp"
#include "platform/host.hpp"
#include "platform/panel.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"

namespace epr::platform {

struct RecordedTone {
    int frequencyHz = 0;
    int durationMs = 0;
    friend bool operator==(const RecordedTone&, const RecordedTone&) = default;
};

struct CanvasCall {
    enum class Op { setPen, moveTo, lineTo, invertRect, drawText, drawPolyline };
    Op op = Op::moveTo;
    Pen pen;  // setPen
    int x = 0;
    int y = 0;
    int width = 0;  // invertRect
    int height = 0;
    std::string text = {};  // drawText
    TextStyle textStyle = {};
    std::vector<PlotPoint> points = {};  // drawPolyline
    friend bool operator==(const CanvasCall&, const CanvasCall&) = default;
};

// A canvas that only writes down what it is asked to draw.
class RecordingCanvas final : public Canvas {
  public:
    void setPen(const Pen& pen) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void invertRect(int x, int y, int width, int height) override;
    void drawText(int x, int y, std::string_view text, const TextStyle& style) override;
    void drawPolyline(std::span<const PlotPoint> points) override;

    std::vector<CanvasCall> calls;
};

// Draws recorded calls again on another canvas (to compare a recording with a screen).
void replay(const std::vector<CanvasCall>& calls, Canvas& canvas);

// A figure asked of the headless host: its options and its drawing. It gives the bytes of
// kHeadlessFigureText instead of a picture, so stores of a figure can be tested without Qt.
struct FigureRecord {
    FigureOptions options;
    std::vector<CanvasCall> calls;
};
inline constexpr std::string_view kHeadlessFigureText = "figure drawn without a paint device\n";

struct FileDialogRecord {
    FileDialogKind kind = FileDialogKind::open;
    FileDialogSettings settings;        // as the dialog was given them
    std::vector<std::string> messages;  // what the dialog said while it stayed open
    std::string folder;                 // the remembered folder it opened in, if any
};

// A panel without a window: its controls live in their own model.
class HeadlessPanel final : public ModelControlHost<PanelHost>,
                            public UserInput,
                            private ControlEvents {
  public:
    HeadlessPanel(const PanelDescription& description, PanelProcedure& procedure, UserInput& owner,
                  ScreenRect rect);

    // PanelHost
    void close() override;
    bool isOpen() const override { return open_; }

    // UserInput: a person in the panel. Menus and file dialogs are the main window's.
    void type(int id, std::string_view text) override { model_.type(id, text); }
    void finishTyping() override { model_.finishTyping(); }
    bool click(int id) override { return model_.click(id); }
    bool choose(int id, int index) override { return model_.choose(id, index); }
    void stepUpDown(int id, int delta) override { model_.stepUpDown(id, delta); }
    void moveTrackBar(int id, int position) override { model_.moveTrackBar(id, position); }
    void focus(int id) override { model_.focus(id); }
    void pressKey(std::string_view key) override { model_.pressKey(key); }
    void menuCommand(int command) override { owner_.menuCommand(command); }
    void moveMouseOverPlot(std::optional<PlotPoint> point) override {
        owner_.moveMouseOverPlot(point);
    }
    void queueFileAnswer(std::optional<std::string> name) override {
        owner_.queueFileAnswer(std::move(name));
    }
    void closeBox() { close(); }
    const std::string& caption() const { return caption_; }
    // Where the panel stands on the screen.
    const ScreenRect& rect() const { return rect_; }

  private:
    void command(int id, Notification notification) override;
    void scroll(int id) override;
    void frameCommand(int command) override { owner_.menuCommand(command); }
    void escape() override { close(); }

    PanelProcedure& procedure_;
    UserInput& owner_;
    std::string caption_;
    ScreenRect rect_;
    bool open_ = true;
};

struct HeadlessOptions {
    ScreenSize screen{};
    BaseUnits baseUnits{};
    // The parameter dialog's window height; by default its template height in pixels.
    std::optional<int> dialogHeight;
    // The main window's client height; by default the screen height.
    std::optional<int> mainClientHeight;
    // The menu bar across the top of the screen; the dialog stands on it.
    int menuBarHeight = 22;
    // What the program remembers between runs; by default a store of its own in memory.
    std::shared_ptr<SettingsStore> settings;
};

class HeadlessHost final : public ModelControlHost<DialogHost>,
                           public UserInput,
                           private ControlEvents {
  public:
    explicit HeadlessHost(const ProgramResources& resources, HeadlessOptions options = {});

    // Creates the controls from the template and runs the procedure's initialisation.
    void start(DialogProcedure& procedure);

    // What a user does. Hidden or disabled controls take no input; after the program has ended
    // nothing has an effect.
    void type(int id, std::string_view text) override;
    void finishTyping() override;
    bool click(int id) override;
    bool choose(int id, int index) override;
    void stepUpDown(int id, int delta) override;
    void moveTrackBar(int id, int position) override;
    void focus(int id) override;
    // "Enter" (the default button, else command 1), "Escape" (command 2), "Up" and "Down" (the
    // focused up-down, or the one whose buddy has the focus, when it takes the arrow keys; the
    // item above or below in a focused combo box),
    // "Left" and "Right" (a horizontal one) or an accelerator key.
    void pressKey(std::string_view key) override;
    void closeDialog();  // the dialog's close box
    // Exit ends the program; a program's own entry flips its check mark when it has one and
    // reaches the procedure as command(id, Notification::menu) after the typed edits are read;
    // all else has no effect.
    void menuCommand(int command) override;
    void moveMouseOverPlot(std::optional<PlotPoint> point) override;
    void closeMainWindow();

    // Without a queued answer a file dialog is cancelled.
    void queueFileAnswer(std::optional<std::string> name) override;

    // Paints the main window now, as after a repaint request, and returns the drawing calls.
    std::vector<CanvasCall> paint();
    // What the main window shows now: the last paint (run first when a repaint is pending, as
    // the screen does) followed by everything drawn on it directly since.
    const std::vector<CanvasCall>& mainWindowPicture();

    const std::vector<RecordedTone>& tones() const { return tones_; }
    int repaintRequests() const { return repaintRequests_; }
    const std::vector<FileDialogRecord>& fileDialogs() const { return fileDialogs_; }
    const std::vector<CanvasCall>& directDrawing() const { return directDrawing_; }
    const std::vector<FigureRecord>& figures() const { return figures_; }
    // Every position a progress bar was set to, in order.
    const std::vector<int>& progressHistory(int id) const;
    // The label texts of the last About box shown, by label id.
    const std::map<int, std::string>& aboutLabels() const { return aboutLabels_; }
    int aboutBoxesShown() const { return aboutBoxesShown_; }
    std::string statusText() const override { return statusText_; }
    // Every panel opened, in order (closed ones too).
    std::vector<HeadlessPanel*> panels() const;
    bool running() const { return !exitCode_.has_value(); }
    std::optional<int> exitCode() const { return exitCode_; }
    // True when the control exists in the template (hidden or not).
    bool hasControl(int id) const { return model_.find(id) != nullptr; }
    const ControlModel& model() const { return model_; }
    const ProgramResources& resources() const { return resources_; }

    // Where the windows stand on the screen: the menu bar across the top, the parameter dialog
    // on its lower edge; panels and the Help window as placeBelowMenuBar puts them.
    ScreenRect menuBarRect() const;
    ScreenRect dialogRect() const;
    // The Help window (Help > Contents, F1): how often it was shown, its page and place.
    int helpWindowsShown() const { return helpWindowsShown_; }
    const std::optional<HelpPage>& helpPage() const { return helpPage_; }
    ScreenRect helpWindowRect() const;

    // DialogHost
    ScreenSize screenSize() const override { return options_.screen; }
    int dialogHeight() const override;
    int dialogBottom() const override { return dialogHeight(); }
    int mainClientHeight() const override;
    void requestRepaint() override {
        ++repaintRequests_;
        repaintPending_ = true;
    }
    void drawOnMainWindow(const std::function<void(Canvas&)>& draw) override;
    void setStatusText(std::string_view text) override { statusText_ = std::string(text); }
    bool isMenuChecked(int command) const override;
    void setMenuChecked(int command, bool checked) override;
    void tone(int frequencyHz, int durationMs) override;
    std::optional<std::string> chooseFile(FileDialogKind kind,
                                          FileDialogSettings& settings) override;
    std::optional<std::string> renderFigure(const FigureOptions& options,
                                            const std::function<void(Canvas&)>& draw) override;
    void showAboutBox() override;
    SettingsStore& settings() override { return *settings_; }
    PanelHost& openPanel(const PanelDescription& panel, PanelProcedure& procedure) override;
    void closePanel(PanelHost& panel) override { panel.close(); }
    // At once, on the calling thread, one task at a time: the workers of an inline computation
    // (a fit's parallel simulations) may post from several threads together, and the tasks
    // touch the controls and panels as the interface thread would.
    void postToInterface(InterfaceTask task) override;
    bool runsWorkInline() const override { return true; }
    void quit() override;

  private:
    std::recursive_mutex interfaceTasks_;  // a task may post another from within

    // ControlEvents
    void command(int id, Notification notification) override;
    void scroll(int id) override;
    void frameCommand(int command) override;
    ScreenRect placed(int width, int height) const;

    const ProgramResources& resources_;
    HeadlessOptions options_;
    std::shared_ptr<SettingsStore> settings_;
    DialogProcedure* procedure_ = nullptr;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::vector<RecordedTone> tones_;
    std::vector<FileDialogRecord> fileDialogs_;
    std::vector<CanvasCall> directDrawing_;
    std::vector<CanvasCall> picture_;
    std::vector<FigureRecord> figures_;
    bool repaintPending_ = true;  // the first showing paints the window
    std::map<int, std::string> aboutLabels_;
    std::map<int, bool> menuChecks_;
    std::string statusText_;
    std::vector<std::unique_ptr<HeadlessPanel>> panels_;
    int repaintRequests_ = 0;
    int aboutBoxesShown_ = 0;
    int helpWindowsShown_ = 0;
    std::optional<HelpPage> helpPage_;
    std::optional<int> exitCode_;
};

}  // namespace epr::platform
