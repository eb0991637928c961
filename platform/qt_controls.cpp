#include "platform/qt_controls.hpp"

#include "platform/control_rules.hpp"
#include "platform/qt_program_icon.hpp"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace epr::platform {

namespace {

constexpr const char* kFallbackFontFamily = "DejaVu Sans Condensed";
constexpr double kPixelsPerPoint = 96.0 / 72.0;
constexpr int kIconPixels = 32;
// QLineEdit keeps two pixels between its frame and the text on each side; a narrow edit of the
// template would then scroll its own start text out of sight. The text keeps one pixel from the
// frame on the left and may run under the right frame by the width of the trailing blank that
// the fields' texts carry.
constexpr int kLineEditMargin = 2;
constexpr int kTrailingBlankAllowance = 3;
constexpr const char* kFieldMarkName = "fieldMark";
constexpr const char* kFieldMarkStyle =
    "border: 2px solid rgb(220, 0, 0); background: transparent;";

// A caption broken into lines that fit the width, at blanks.
QString wrapCaption(const QString& text, const QFontMetrics& metrics, int width) {
    QString wrapped;
    QString line;
    // Skipping empty parts folds runs of blanks, so a broken line neither starts nor ends with
    // one.
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + ' ' + word;
        // The test for an empty line lets a word wider than the width stand alone instead of
        // starting with an empty line. If "a b" fits and "a b c" does not, the result is "a b", a
        // line break, then "c".
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            wrapped += (wrapped.isEmpty() ? QString() : QString('\n')) + line;
            line = word;
        } else {
            line = candidate;
        }
    }
    return wrapped.isEmpty() ? line : wrapped + '\n' + line;
}

// A field whose text is not the value in use: a red frame laid over its own frame (the edit
// keeps its look and its text margins); the reason goes into its tooltip (toolTipText).
void showFieldMark(QWidget& field, const std::string& reason) {
    auto* frame = field.findChild<QFrame*>(kFieldMarkName, Qt::FindDirectChildrenOnly);
    if (reason.empty()) {
        if (frame != nullptr) {
            frame->hide();
        }
        return;
    }
    if (frame == nullptr) {
        frame = new QFrame(&field);
        frame->setObjectName(kFieldMarkName);
        frame->setStyleSheet(kFieldMarkStyle);
        frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    frame->setGeometry(field.rect());
    frame->raise();
    frame->show();
}

// What the pointer resting on a control shows: a marked field's reason first, then the
// control's own text.
QString toolTipText(const ControlState& state) {
    if (state.mark.empty() || state.toolTip.empty()) {
        return QString::fromStdString(state.mark + state.toolTip);
    }
    return QString::fromStdString(state.mark + "\n" + state.toolTip);
}

// Forwards a combo box's focus, Up and Down, and the letters typed on it into the model, which
// chooses the item. Letters typed in quick succession search together, as on any list; the
// same letter again goes on to the next item it begins.
class ChoiceForwarder final : public QObject {
  public:
    ChoiceForwarder(ControlModel& model, int id, QObject* parent)
        : QObject(parent), model_(model), id_(id) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            model_.focus(id_);
        } else if (event->type() == QEvent::FocusOut) {
            model_.blur(id_);
        } else if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool plain = (key->modifiers() &
                                (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
            if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                model_.focus(id_);
                model_.pressKey(key->key() == Qt::Key_Up ? "Up" : "Down");
                return true;
            }
            const QString text = key->text();
            if (plain && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
                typeLetter(text);
                return true;
            }
        }
        return false;
    }

  private:
    void typeLetter(const QString& letter) {
        if (!sinceLetter_.isValid() ||
            sinceLetter_.elapsed() > QApplication::keyboardInputInterval()) {
            letters_.clear();
        }
        sinceLetter_.start();
        if (letters_ != letter) {
            letters_ += letter;
        }
        model_.focus(id_);
        model_.type(id_, letters_.toStdString());
    }

    ControlModel& model_;
    int id_;
    QString letters_;
    QElapsedTimer sinceLetter_;
};

// Forwards the focus and the arrow keys of one control into the model.
class FocusForwarder final : public QObject {
  public:
    FocusForwarder(ControlModel& model, int id, QObject* parent)
        : QObject(parent), model_(model), id_(id) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            model_.focus(id_);
        } else if (event->type() == QEvent::FocusOut) {
            model_.blur(id_);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                model_.focus(id_);
                return model_.pressKey(key == Qt::Key_Up ? "Up" : "Down");
            }
            // Left and Right step a horizontal up-down; in an editable field they move the
            // cursor (the model leaves them).
            if (key == Qt::Key_Left || key == Qt::Key_Right) {
                model_.focus(id_);
                return model_.pressKey(key == Qt::Key_Left ? "Left" : "Right");
            }
        }
        return false;
    }

  private:
    ControlModel& model_;
    int id_;
};

}  // namespace

QString toQString(std::string_view text) {
    // The size is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont dialogFont(const DialogTemplate& dialog) {
    const QString family = toQString(dialog.fontName);
    QFont font(QFontDatabase::hasFamily(family) ? family : QString(kFallbackFontFamily));
    // A size in pixels keeps the layout independent of the screen's own resolution: 8 points give
    // 8 * 96 / 72 = 10.67, rounded to 11 pixels.
    font.setPixelSize(static_cast<int>(std::lround(dialog.fontPoints * kPixelsPerPoint)));
    return font;
}

// The base units as a dialog manager measures them: the average width of the 52 letters,
// rounded, and the character height.
BaseUnits measureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Dividing by 26 rather than 52 gives twice the average width, and adding 1 before halving
    // rounds it. A width of 312 gives 12, then 13 / 2 = 6; a width of 338 gives 13, then 14 / 2 =
    // 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

QPixmap programIcon(const ProgramIconShape& icon, int size) {
    return QPixmap::fromImage(programIconImage(icon, size));
}

QtControlView::QtControlView(ControlModel& model, QWidget& window, const DialogTemplate& dialog,
                             ProgramIconShape icon)
    : icon_(std::move(icon)),
      model_(model),
      window_(window),
      font_(dialogFont(dialog)),
      base_(measureBaseUnits(font_)) {
    window_.setFont(font_);
    window_.resize(dialogUnitsToPixelsX(dialog.width, base_),
                   dialogUnitsToPixelsY(dialog.height, base_));
    progressTimer_ = new QTimer(&window_);
    progressTimer_->setSingleShot(true);
    QObject::connect(progressTimer_, &QTimer::timeout, &window_, [this] { showPendingProgress(); });
    for (const ControlTemplate& layout : dialog.controls) {
        build(layout);
    }
    // Group boxes lie under the controls they surround.
    for (QGroupBox* box : window_.findChildren<QGroupBox*>()) {
        box->lower();
    }
    for (const auto& [id, state] : model_.controls()) {
        show(id);
    }
}

QtControlView::~QtControlView() = default;

// Width and height are converted by themselves, not as the difference of two converted edges, so
// controls of equal template size stay equal in pixels wherever they lie.
QRect QtControlView::pixels(const DialogRect& rect) const {
    return {dialogUnitsToPixelsX(rect.x, base_), dialogUnitsToPixelsY(rect.y, base_),
            dialogUnitsToPixelsX(rect.width, base_), dialogUnitsToPixelsY(rect.height, base_)};
}

// Gives null for an id without a recorded widget, which includes kStaticId.
QWidget* QtControlView::widget(int id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

void QtControlView::build(const ControlTemplate& layout) {
    const int id = layout.id;
    const QString caption = toQString(layout.caption);
    QRect rect = pixels(layout.rect);
    ControlModel& model = model_;
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::pushButton: {
            auto* button = new QPushButton(&window_);
            button->setAutoDefault(false);
            button->setText(layout.has(style::multiLine)
                                ? wrapCaption(caption, QFontMetrics(font_), rect.width() - 8)
                                : caption);
            QObject::connect(button, &QPushButton::clicked, button,
                             [&model, id] { model.click(id); });
            widget = button;
            break;
        }
        case ControlKind::edit: {
            if (layout.has(style::multiLine)) {
                auto* edit = new QPlainTextEdit(&window_);
                edit->setReadOnly(layout.has(style::readOnly));
                QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&model, id, edit] {
                    model.type(id, edit->toPlainText().toStdString());
                });
                widget = edit;
            } else {
                auto* edit = new QLineEdit(&window_);
                edit->setReadOnly(layout.has(style::readOnly));
                if (layout.has(style::centred)) {
                    edit->setAlignment(Qt::AlignCenter);
                }
                edit->setTextMargins(1 - kLineEditMargin, 0,
                                     -kLineEditMargin - kTrailingBlankAllowance, 0);
                QObject::connect(edit, &QLineEdit::textEdited, edit,
                                 [this, id](const QString& text) {
                                     typing_ = id;
                                     model_.type(id, text.toStdString());
                                     typing_ = 0;
                                 });
                widget = edit;
            }
            widget->installEventFilter(new FocusForwarder(model_, id, widget));
            break;
        }
        case ControlKind::checkBox: {
            auto* box = new QCheckBox(caption, &window_);
            QObject::connect(box, &QCheckBox::clicked, box, [&model, id] { model.click(id); });
            widget = box;
            break;
        }
        case ControlKind::radioButton: {
            // The model keeps the groups; the buttons only show them.
            auto* radio = new QRadioButton(caption, &window_);
            radio->setAutoExclusive(false);
            QObject::connect(radio, &QRadioButton::clicked, radio, [this, id] {
                if (!model_.click(id)) {
                    show(id);
                }
            });
            widget = radio;
            break;
        }
        case ControlKind::label: {
            auto* label = new QLabel(caption, &window_);
            Qt::Alignment alignment = Qt::AlignTop;
            alignment |= layout.has(style::centred)      ? Qt::AlignHCenter
                         : layout.has(style::alignRight) ? Qt::AlignRight
                                                         : Qt::AlignLeft;
            label->setAlignment(alignment);
            label->setWordWrap(layout.has(style::multiLine));
            widget = label;
            break;
        }
        case ControlKind::groupBox:
            widget = new QGroupBox(caption, &window_);
            break;
        case ControlKind::icon: {
            auto* label = new QLabel(&window_);
            label->setPixmap(programIcon(icon_, kIconPixels));
            widget = label;
            break;
        }
        case ControlKind::progressBar: {
            auto* bar = new QProgressBar(&window_);
            bar->setOrientation(layout.has(style::vertical) ? Qt::Vertical : Qt::Horizontal);
            bar->setTextVisible(false);
            // Opaque, so that its repaints during a computation do not paint the dialog behind.
            bar->setAutoFillBackground(true);
            bar->setRange(0, 100);
            bar->setValue(0);
            widget = bar;
            break;
        }
        case ControlKind::trackBar: {
            auto* slider = new QSlider(Qt::Horizontal, &window_);
            slider->setTickPosition(layout.has(style::noTicks) ? QSlider::NoTicks
                                                               : QSlider::TicksBelow);
            slider->setRange(0, 100);
            QObject::connect(slider, &QSlider::valueChanged, slider,
                             [&model, id](int value) { model.moveTrackBar(id, value); });
            widget = slider;
            break;
        }
        case ControlKind::upDown: {
            auto* box = new QWidget(&window_);
            const bool upright = standsUpright(layout);
            QBoxLayout* arrows = upright ? static_cast<QBoxLayout*>(new QVBoxLayout(box))
                                         : static_cast<QBoxLayout*>(new QHBoxLayout(box));
            arrows->setContentsMargins(0, 0, 0, 0);
            arrows->setSpacing(0);
            const std::pair<Qt::ArrowType, int> buttons[] = {
                {upright ? Qt::UpArrow : Qt::LeftArrow, upright ? 1 : -1},
                {upright ? Qt::DownArrow : Qt::RightArrow, upright ? -1 : 1}};
            for (const auto& [arrow, delta] : buttons) {
                auto* button = new QToolButton(box);
                button->setArrowType(arrow);
                button->setAutoRepeat(true);
                button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
                // The up-down itself takes the focus, so that its arrow keys work also when
                // its buddy is hidden.
                button->setFocusPolicy(Qt::NoFocus);
                const int step = delta;
                QObject::connect(button, &QToolButton::clicked, button, [&model, id, step, box] {
                    box->setFocus(Qt::MouseFocusReason);
                    model.stepUpDown(id, step);
                });
                arrows->addWidget(button);
            }
            box->setFocusPolicy(Qt::StrongFocus);
            box->installEventFilter(new FocusForwarder(model_, id, box));
            widget = box;
            break;
        }
        case ControlKind::blackFrame: {
            auto* frame = new QFrame(&window_);
            frame->setFrameShape(QFrame::Box);
            frame->setStyleSheet("background: black;");
            widget = frame;
            break;
        }
        case ControlKind::separator: {
            auto* line = new QFrame(&window_);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            widget = line;
            break;
        }
        case ControlKind::comboBox: {
            // The model keeps the chosen item; the box shows it and passes a person's pick on.
            auto* combo = new QComboBox(&window_);
            combo->setEditable(false);
            combo->setFocusPolicy(Qt::StrongFocus);
            QObject::connect(combo, &QComboBox::activated, combo, [this, id](int index) {
                if (!model_.choose(id, index)) {
                    show(id);
                }
            });
            combo->installEventFilter(new ChoiceForwarder(model_, id, combo));
            // A template gives a combo box the height of its open list; closed it is one line.
            rect.setHeight(std::min(rect.height(), combo->sizeHint().height()));
            widget = combo;
            break;
        }
    }
    widget->setGeometry(rect);
    widget->setVisible(!layout.has(style::hidden));
    widget->setEnabled(!layout.has(style::disabled));
    if (id != kStaticId) {
        widgets_[id] = widget;
    }
}

void QtControlView::showDefaultButton() {
    // Drawn as the default: the button Enter presses, and only that one.
    const int enter = model_.enterButton();
    for (const auto& [id, widget] : widgets_) {
        if (auto* push = qobject_cast<QPushButton*>(widget);
            push != nullptr && push->isDefault() != (id == enter)) {
            push->setDefault(id == enter);
        }
    }
}

void QtControlView::show(int id) {
    const ControlState* state = std::as_const(model_).find(id);
    QWidget* widget = this->widget(id);
    if (state == nullptr || widget == nullptr) {
        return;
    }
    if (widget->isHidden() == state->visible) {
        widget->setVisible(state->visible);
    }
    const QString text = QString::fromStdString(state->text);
    if (state->isEdit()) {
        showFieldMark(*widget, state->mark);
    }
    if (const QString tip = toolTipText(*state); widget->toolTip() != tip) {
        widget->setToolTip(tip);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QSignalBlocker blocker(combo);
        QStringList items;
        for (const std::string& item : state->items) {
            items.push_back(QString::fromStdString(item));
        }
        bool same = combo->count() == items.size();
        for (int k = 0; same && k < combo->count(); ++k) {
            same = combo->itemText(k) == items[k];
        }
        if (!same) {
            combo->clear();
            combo->addItems(items);
        }
        if (combo->currentIndex() != state->chosen) {
            combo->setCurrentIndex(state->chosen);
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->text() != text) {
            // Typed and filtered, the cursor stays after what was typed; set by the program,
            // the text shows from its start.
            const auto removed = edit->text().size() - text.size();
            const auto cursor = std::max<qsizetype>(0, edit->cursorPosition() - removed);
            edit->setText(text);
            edit->setCursorPosition(typing_ == id ? static_cast<int>(cursor) : 0);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        if (plain->toPlainText() != text) {
            const QSignalBlocker blocker(plain);
            plain->setPlainText(text);
        }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (state->layout->kind == ControlKind::label && label->text() != text) {
            label->setText(text);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QSignalBlocker blocker(button);
        if (state->layout->kind == ControlKind::pushButton) {
            showDefaultButton();
        }
        if (state->layout->kind != ControlKind::pushButton ||
            !state->layout->has(style::multiLine)) {
            if (button->text() != text) {
                button->setText(text);
            }
        }
        button->setChecked(state->checked);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setTitle(text);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        showProgress(id, *bar, *state);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        const QSignalBlocker blocker(slider);
        slider->setRange(std::min(state->low, state->high), std::max(state->low, state->high));
        slider->setValue(state->position);
    }
}

void QtControlView::showProgress(int id, QProgressBar& bar, const ControlState& state) {
    const int low = std::min(state.low, state.high);
    const int high = std::max(state.low, state.high);
    // The first use of an id creates its entry with an unstarted clock, which lets the first
    // change paint without waiting.
    ProgressDisplay& display = progress_[id];
    if (bar.minimum() != low || bar.maximum() != high) {
        bar.setRange(low, high);
    }
    // The computation that reports progress holds the event loop, so the bar is painted here;
    // at most once a frame, which is all the eye sees, and at once at either end of its range.
    if (bar.value() == state.position) {
        // The bar already stands at the newest position, so an earlier postponed one is out of
        // date.
        display.pending = false;
        return;  // shown already
    }
    const bool atAnEnd = state.position == low || state.position == high;
    if (!atAnEnd && display.sinceRepaint.isValid() &&
        display.sinceRepaint.nsecsElapsed() < display.intervalNs) {
        // Only the flag is kept, not the position: the later show() reads the newest one from the
        // model, and those in between are skipped.
        display.pending = true;
        if (!progressTimer_->isActive()) {
            progressTimer_->start(kFrameMs);
        }
        return;
    }
    display.pending = false;
    // The clock starts before the repaint, so the elapsed time read below is the cost of painting.
    // A repaint of 2 ms sets the next interval to 25 * 2 = 50 ms; below 0.64 ms the frame time of
    // 16 ms applies.
    display.sinceRepaint.start();
    bar.setValue(state.position);  // repaints at once when the change shows
    // Where a repaint is slow (a busy display), the bar waits longer, so that painting never
    // takes more than a small share of the computation.
    display.intervalNs =
        std::max(kFrameMs * 1'000'000LL, kRepaintShare * display.sinceRepaint.nsecsElapsed());
}

void QtControlView::showPendingProgress() {
    for (auto& [id, display] : progress_) {
        if (display.pending) {
            display.pending = false;
            // An invalid clock lets the position past the throttle in showProgress(), which would
            // otherwise postpone it again when the interval is longer than the timer's.
            display.sinceRepaint.invalidate();
            show(id);
        }
    }
}

}  // namespace epr::platform
