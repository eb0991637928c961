#pragma once

// The Qt 6 Widgets host: a maximised main window with the program's menu, the plot and a status
// line, and the modeless parameter dialog across the top of the screen, standing on the menu
// bar's lower edge, built from the program's resources. The controls' state is a ControlModel that
// the widgets show; a person's actions on the widgets go into that model, which sends the procedure
// its commands.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_procedure.hpp"
#include "platform/dialog_units.hpp"
#include "platform/host.hpp"
#include "platform/panel.hpp"
#include "platform/resources.hpp"
#include "platform/user_input.hpp"

class QImage;
class QWidget;

namespace epr::platform {

struct QtHostOptions {
    // Plays a tone; by default the sound system or the bell. The dialog's visible signal is
    // given in every case.
    std::function<void(int frequencyHz, int durationMs)> toneSink;
    // Chooses a file; by default Qt's file dialog, modal to the main window.
    std::function<std::optional<std::string>(FileDialogKind, FileDialogSettings&, QWidget* owner)>
        fileChooser;
    // Shows the About box; by default modally until it is closed.
    std::function<void(QWidget* aboutBox)> aboutRunner;
    // Called once when the program ends; by default it leaves the event loop with 0.
    std::function<void()> onEnd;
    // What the program remembers between runs; by default a store in memory only (the
    // desktop programs give the user's settings file, qt_settings.hpp).
    std::shared_ptr<SettingsStore> settings;
};

class QtHost final : public DialogHost, public UserInput {
  public:
    explicit QtHost(const ProgramResources& resources, QtHostOptions options = {});
    ~QtHost() override;
    QtHost(const QtHost&) = delete;
    QtHost& operator=(const QtHost&) = delete;

    // Builds the windows, initialises the procedure and shows both windows.
    void start(DialogProcedure& procedure);

    // True once the program has ended (Quit, Escape, a close box or Exit); the exit code is 0.
    bool finished() const;

    QWidget* mainWindow() const;
    QWidget* parameterDialog() const;
    QWidget* controlWidget(int id) const;
    // The Help window, once it has been asked for.
    QWidget* helpWindow() const;
    // The window of an open panel and the widget of one of its controls.
    QWidget* panelWindow(const PanelHost& panel) const;
    QWidget* panelControlWidget(const PanelHost& panel, int id) const;
    // A person's actions in a panel.
    UserInput& panelInput(PanelHost& panel);
    std::string statusText() const override;
    BaseUnits baseUnits() const;
    // The main window's plot as it is shown now (painted first when a repaint is pending).
    QImage plotImage();
    // The whole screen: the main window with the parameter dialog over it.
    QImage screenImage();

    // UserInput: a person's actions, as the widgets would receive them.
    void type(int id, std::string_view text) override;
    void finishTyping() override;
    bool click(int id) override;
    bool choose(int id, int index) override;
    void stepUpDown(int id, int delta) override;
    void moveTrackBar(int id, int position) override;
    void focus(int id) override;
    void pressKey(std::string_view key) override;
    // Chooses the menu entry (as a click on it does), or gives the main window the command.
    void menuCommand(int command) override;
    void moveMouseOverPlot(std::optional<PlotPoint> point) override;
    // Answers the next file dialog without showing it.
    void queueFileAnswer(std::optional<std::string> name) override;

    // DialogHost
    std::string text(int id) const override;
    void setText(int id, std::string_view text) override;
    bool isChecked(int id) const override;
    void setChecked(int id, bool checked) override;
    void checkRadioButton(int firstId, int lastId, int id) override;
    void setProgressRange(int id, int low, int high) override;
    void setProgressPosition(int id, int position) override;
    int progressPosition(int id) const override;
    void setTrackBarRange(int id, int low, int high) override;
    void setTrackBarPosition(int id, int position) override;
    int trackBarPosition(int id) const override;
    void setUpDownRange(int id, int low, int high) override;
    void setUpDownPosition(int id, int position) override;
    int upDownPosition(int id) const override;
    void setVisible(int id, bool visible) override;
    bool isVisible(int id) const override;
    void markField(int id, std::string_view reason) override;
    std::string fieldMark(int id) const override;
    void setChoiceItems(int id, std::vector<std::string> items) override;
    std::vector<std::string> choiceItems(int id) const override;
    void setChoiceIndex(int id, int index) override;
    int choiceIndex(int id) const override;
    void setToolTip(int id, std::string_view text) override;
    std::string toolTip(int id) const override;
    ScreenSize screenSize() const override;
    int dialogHeight() const override;
    int dialogBottom() const override;
    int mainClientHeight() const override;
    void requestRepaint() override;
    void drawOnMainWindow(const std::function<void(Canvas&)>& draw) override;
    void setStatusText(std::string_view text) override;
    bool isMenuChecked(int command) const override;
    void setMenuChecked(int command, bool checked) override;
    void tone(int frequencyHz, int durationMs) override;
    std::optional<std::string> renderFigure(const FigureOptions& options,
                                            const std::function<void(Canvas&)>& draw) override;
    std::optional<std::string> chooseFile(FileDialogKind kind,
                                          FileDialogSettings& settings) override;
    void showAboutBox() override;
    SettingsStore& settings() override;
    PanelHost& openPanel(const PanelDescription& panel, PanelProcedure& procedure) override;
    void closePanel(PanelHost& panel) override;
    // Queued to the interface thread; safe to call from any thread while the host exists.
    void postToInterface(InterfaceTask task) override;
    bool runsWorkInline() const override { return false; }
    void quit() override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace epr::platform
