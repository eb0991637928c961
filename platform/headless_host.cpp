#include "platform/headless_host.hpp"

#include <algorithm>
#include <filesystem>

#include "platform/control_rules.hpp"
#include "platform/frame_rules.hpp"

namespace epr::platform {

void RecordingCanvas::setPen(const Pen& pen) {
    calls.push_back({CanvasCall::Op::setPen, pen, 0, 0, 0, 0});
}
void RecordingCanvas::moveTo(int x, int y) {
    calls.push_back({CanvasCall::Op::moveTo, {}, x, y});
}
void RecordingCanvas::lineTo(int x, int y) {
    calls.push_back({CanvasCall::Op::lineTo, {}, x, y});
}
void RecordingCanvas::invertRect(int x, int y, int width, int height) {
    calls.push_back({CanvasCall::Op::invertRect, {}, x, y, width, height});
}

void replay(const std::vector<CanvasCall>& calls, Canvas& canvas) {
    for (const CanvasCall& call : calls) {
        switch (call.op) {
            case CanvasCall::Op::setPen:
                canvas.setPen(call.pen);
                break;
            case CanvasCall::Op::moveTo:
                canvas.moveTo(call.x, call.y);
                break;
            case CanvasCall::Op::lineTo:
                canvas.lineTo(call.x, call.y);
                break;
            case CanvasCall::Op::invertRect:
                canvas.invertRect(call.x, call.y, call.width, call.height);
                break;
        }
    }
}

HeadlessHost::HeadlessHost(const ProgramResources& resources, HeadlessOptions options)
    : resources_(resources), options_(options) {
    int group = -1;
    bool previousWasRadio = false;
    int previousId = 0;
    for (const auto& layout : resources_.dialog.controls) {
        const bool radio = layout.kind == ControlKind::radioButton;
        if (radio && (!previousWasRadio || layout.has(style::groupStart))) {
            ++group;
        }
        previousWasRadio = radio;
        if (layout.id == kStaticId) {
            continue;
        }
        Control control;
        control.layout = &layout;
        control.visible = !layout.has(style::hidden);
        if (layout.kind == ControlKind::edit || layout.kind == ControlKind::label ||
            layout.kind == ControlKind::pushButton || layout.kind == ControlKind::checkBox ||
            layout.kind == ControlKind::radioButton || layout.kind == ControlKind::groupBox) {
            control.text = std::string(layout.caption);
        }
        if (layout.kind == ControlKind::edit) {
            control.text.clear();
        }
        if (radio) {
            control.radioGroup = group;
        }
        if (layout.kind == ControlKind::upDown) {
            control.buddy = layout.buddy != 0 ? layout.buddy : previousId;
        }
        controls_[layout.id] = control;
        previousId = layout.id;
    }
}

void HeadlessHost::start(DialogProcedure& procedure) {
    procedure_ = &procedure;
    procedure.init(*this);
}

HeadlessHost::Control* HeadlessHost::find(int id) {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const HeadlessHost::Control* HeadlessHost::find(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

bool HeadlessHost::acceptsInput(int id) const {
    const Control* control = find(id);
    return running() && procedure_ != nullptr && control != nullptr && control->visible &&
           !control->layout->has(style::disabled);
}

void HeadlessHost::send(int id, Notification notification) {
    if (procedure_ != nullptr && running()) {
        procedure_->command(*this, id, notification);
    }
}

void HeadlessHost::sendScroll(int id) {
    if (procedure_ != nullptr && running()) {
        procedure_->scroll(*this, id);
    }
}

void HeadlessHost::type(int id, std::string_view text) {
    if (!acceptsInput(id) || find(id)->layout->kind != ControlKind::edit ||
        find(id)->layout->has(style::readOnly)) {
        return;
    }
    setText(id, text);
}

bool HeadlessHost::click(int id) {
    if (!acceptsInput(id)) {
        return false;
    }
    Control& control = *find(id);
    switch (control.layout->kind) {
        case ControlKind::pushButton:
            break;
        case ControlKind::checkBox:
            control.checked = !control.checked;
            break;
        case ControlKind::radioButton:
            for (auto& [otherId, other] : controls_) {
                if (other.radioGroup == control.radioGroup) {
                    other.checked = otherId == id;
                }
            }
            break;
        default:
            return false;
    }
    send(id, Notification::clicked);
    return true;
}

void HeadlessHost::stepUpDown(int id, int delta) {
    if (!acceptsInput(id) || find(id)->layout->kind != ControlKind::upDown) {
        return;
    }
    Control& control = *find(id);
    // An editable buddy may have been typed into: the up-down steps from what it shows.
    if (const Control* buddy = find(control.buddy); buddy != nullptr &&
                                                    buddy->layout->kind == ControlKind::edit &&
                                                    !buddy->layout->has(style::readOnly)) {
        control.position = positionFromBuddyText(buddy->text, control.low, control.high)
                               .value_or(control.position);
    }
    // A reversed range (low above high) steps the other way, as the arrows show it.
    const int direction = control.low <= control.high ? 1 : -1;
    setUpDownPosition(id, control.position + direction * delta);
    sendScroll(id);
}

void HeadlessHost::focus(int id) {
    if (!acceptsInput(id) || focused_ == id) {
        return;
    }
    const int previous = focused_;
    focused_ = id;
    if (const Control* old = find(previous);
        old != nullptr && old->layout->kind == ControlKind::edit) {
        send(previous, Notification::focusOut);
    }
    if (find(id)->layout->kind == ControlKind::edit) {
        send(id, Notification::focusIn);
    }
}

int HeadlessHost::arrowKeyUpDown() const {
    const Control* control = find(focused_);
    if (control == nullptr || !control->visible) {
        return 0;
    }
    if (control->layout->kind == ControlKind::upDown) {
        return control->layout->has(style::arrowKeys) ? focused_ : 0;
    }
    for (const auto& [id, other] : controls_) {
        if (other.layout->kind == ControlKind::upDown && other.buddy == focused_ &&
            other.layout->has(style::arrowKeys)) {
            return id;
        }
    }
    return 0;
}

void HeadlessHost::moveTrackBar(int id, int position) {
    if (!acceptsInput(id) || find(id)->layout->kind != ControlKind::trackBar) {
        return;
    }
    setTrackBarPosition(id, position);
    sendScroll(id);
}

void HeadlessHost::pressKey(std::string_view key) {
    if (!running() || procedure_ == nullptr) {
        return;
    }
    if (key == "Enter") {
        for (const auto& layout : resources_.dialog.controls) {
            if (layout.kind == ControlKind::pushButton && layout.has(style::defaultButton) &&
                acceptsInput(layout.id)) {
                send(layout.id, Notification::clicked);
                return;
            }
        }
        send(kComputeCommand, Notification::clicked);
        return;
    }
    if (key == "Escape") {
        send(kQuitCommand, Notification::clicked);
        return;
    }
    if (key == "Up" || key == "Down") {
        if (const int upDown = arrowKeyUpDown(); upDown != 0) {
            stepUpDown(upDown, key == "Up" ? 1 : -1);
        }
        return;
    }
    if (const int command = acceleratorCommand(resources_, key); command != 0) {
        menuCommand(command);
    }
}

void HeadlessHost::closeDialog() {
    if (running()) {
        send(kQuitCommand, Notification::clicked);
    }
}

void HeadlessHost::menuCommand(int command) {
    if (running() && mainWindowCommand(command) == FrameAction::closeMainWindow) {
        closeMainWindow();
    }
}

void HeadlessHost::closeMainWindow() {
    if (running()) {
        exitCode_ = kExitCode;
    }
}

void HeadlessHost::queueFileAnswer(std::optional<std::string> name) {
    fileAnswers_.push_back(std::move(name));
}

std::vector<CanvasCall> HeadlessHost::paint() {
    RecordingCanvas canvas;
    repaintPending_ = false;
    if (procedure_ != nullptr) {
        procedure_->paint(*this, canvas);
    }
    picture_ = canvas.calls;
    return canvas.calls;
}

const std::vector<CanvasCall>& HeadlessHost::mainWindowPicture() {
    if (repaintPending_) {
        paint();
    }
    return picture_;
}

const std::vector<int>& HeadlessHost::progressHistory(int id) const {
    static const std::vector<int> none;
    const Control* control = find(id);
    return control == nullptr ? none : control->progressHistory;
}

std::string HeadlessHost::text(int id) const {
    const Control* control = find(id);
    return control == nullptr ? std::string() : control->text;
}

void HeadlessHost::setText(int id, std::string_view text) {
    Control* control = find(id);
    if (control == nullptr) {
        return;
    }
    control->text = std::string(text);
    if (control->layout->kind == ControlKind::edit) {
        send(id, Notification::changed);
    }
}

bool HeadlessHost::isChecked(int id) const {
    const Control* control = find(id);
    return control != nullptr && control->checked;
}

void HeadlessHost::setChecked(int id, bool checked) {
    if (Control* control = find(id)) {
        control->checked = checked;
    }
}

void HeadlessHost::checkRadioButton(int firstId, int lastId, int id) {
    for (int other = firstId; other <= lastId; ++other) {
        setChecked(other, other == id);
    }
}

void HeadlessHost::setProgressRange(int id, int low, int high) {
    if (Control* control = find(id)) {
        control->low = low;
        control->high = high;
        control->position = clampToRange(control->position, low, high);
    }
}

void HeadlessHost::setProgressPosition(int id, int position) {
    if (Control* control = find(id)) {
        control->position = clampToRange(position, control->low, control->high);
        control->progressHistory.push_back(control->position);
    }
}

int HeadlessHost::progressPosition(int id) const {
    const Control* control = find(id);
    return control == nullptr ? 0 : control->position;
}

void HeadlessHost::setTrackBarRange(int id, int low, int high) {
    setProgressRange(id, low, high);
}

void HeadlessHost::setTrackBarPosition(int id, int position) {
    if (Control* control = find(id)) {
        control->position = clampToRange(position, control->low, control->high);
    }
}

int HeadlessHost::trackBarPosition(int id) const {
    return progressPosition(id);
}

void HeadlessHost::setUpDownRange(int id, int low, int high) {
    if (Control* control = find(id)) {
        control->low = low;
        control->high = high;
    }
}

void HeadlessHost::setUpDownPosition(int id, int position) {
    Control* control = find(id);
    if (control == nullptr) {
        return;
    }
    control->position = clampToRange(position, control->low, control->high);
    if (control->layout->has(style::setBuddyInt) && control->buddy != 0) {
        setText(control->buddy, std::to_string(control->position));
    }
}

int HeadlessHost::upDownPosition(int id) const {
    return progressPosition(id);
}

void HeadlessHost::setVisible(int id, bool visible) {
    if (Control* control = find(id)) {
        control->visible = visible;
    }
}

bool HeadlessHost::isVisible(int id) const {
    const Control* control = find(id);
    return control != nullptr && control->visible;
}

int HeadlessHost::dialogHeight() const {
    return options_.dialogHeight.value_or(
        dialogUnitsToPixelsY(resources_.dialog.height, options_.baseUnits));
}

int HeadlessHost::mainClientHeight() const {
    return options_.mainClientHeight.value_or(options_.screen.height);
}

void HeadlessHost::drawOnMainWindow(const std::function<void(Canvas&)>& draw) {
    // As on screen, a pending repaint comes first, so that the drawing lands on the new picture.
    if (repaintPending_) {
        paint();
    }
    RecordingCanvas canvas;
    draw(canvas);
    directDrawing_.insert(directDrawing_.end(), canvas.calls.begin(), canvas.calls.end());
    picture_.insert(picture_.end(), canvas.calls.begin(), canvas.calls.end());
}

void HeadlessHost::tone(int frequencyHz, int durationMs) {
    tones_.push_back({frequencyHz, durationMs});
}

std::optional<std::string> HeadlessHost::chooseFile(FileDialogKind kind,
                                                    FileDialogSettings& settings) {
    fileDialogs_.push_back({kind, settings});
    if (fileAnswers_.empty()) {
        return std::nullopt;
    }
    auto answer = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    if (!answer || answer->size() > kFileNameCapacity) {
        return std::nullopt;
    }
    // Like the real dialogs, a name typed into the save dialog without an extension gets the
    // default one; the open dialog takes the name as it is.
    std::filesystem::path chosen(*answer);
    if (kind == FileDialogKind::save && !chosen.has_extension() &&
        !settings.defaultExtension.empty()) {
        chosen += "." + settings.defaultExtension;
    }
    settings.fileName = chosen.string();
    return settings.fileName;
}

void HeadlessHost::showAboutBox() {
    ++aboutBoxesShown_;
    aboutLabels_.clear();
    for (const auto& label : resources_.about.labels) {
        aboutLabels_[label.id] = aboutLabelText(resources_, label.text);
    }
}

void HeadlessHost::quit() {
    closeMainWindow();
}

}  // namespace epr::platform
