#pragma once

// The widgets of one window's controls, built from its template, showing a ControlModel and
// forwarding a person's actions into it. The parameter dialog and every panel use one.

#include <QElapsedTimer>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <map>
#include <string_view>

#include "platform/control_model.hpp"
#include "platform/dialog_units.hpp"
#include "platform/resources.hpp"

class QWidget;
class QProgressBar;
class QTimer;

namespace epr::platform {

QString toQString(std::string_view text);
// The template's font, or a condensed stand-in whose base units at 8 points on a 96-dpi
// screen are the usual 6 x 13 pixels.
QFont dialogFont(const DialogTemplate& dialog);
BaseUnits measureBaseUnits(const QFont& font);
// A program's icon (platform/program_icon.hpp) at `size` pixels.
QPixmap programIcon(const ProgramIconShape& icon, int size);

class QtControlView {
  public:
    // Builds the controls of `dialog` on `window` (which gets the template's font and size); an
    // icon control shows `icon`.
    QtControlView(ControlModel& model, QWidget& window, const DialogTemplate& dialog,
                  ProgramIconShape icon = suiteIcon());
    ~QtControlView();
    QtControlView(const QtControlView&) = delete;
    QtControlView& operator=(const QtControlView&) = delete;

    // Shows the model's state of control `id` on its widget.
    void show(int id);
    QWidget* widget(int id) const;
    BaseUnits baseUnits() const { return base_; }
    const QFont& font() const { return font_; }

    // A progress bar repaints at most once per display frame (less often where a repaint is
    // slow); the last position set is shown when the event loop runs again.
    static constexpr int kFrameMs = 16;

  private:
    struct ProgressDisplay {
        QElapsedTimer sinceRepaint;
        qint64 intervalNs = kFrameMs * 1'000'000LL;  // the least time between repaints
        bool pending = false;
    };
    // A repaint waits at least this many times as long as the last one took.
    static constexpr qint64 kRepaintShare = 25;
    void build(const ControlTemplate& layout);
    void showProgress(int id, QProgressBar& bar, const ControlState& state);
    void showPendingProgress();
    void showDefaultButton();
    QRect pixels(const DialogRect& rect) const;

    ProgramIconShape icon_;  // what an icon control shows
    ControlModel& model_;
    QWidget& window_;
    QFont font_;
    BaseUnits base_;
    std::map<int, QWidget*> widgets_;
    std::map<int, ProgressDisplay> progress_;
    QTimer* progressTimer_ = nullptr;
    int typing_ = 0;  // the edit whose typed text the model is taking
};

}  // namespace epr::platform
