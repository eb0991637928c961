#include "platform/headless_host.hpp"

#include <filesystem>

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

void RecordingCanvas::drawText(int x, int y, std::string_view text, const TextStyle& style) {
    CanvasCall call{CanvasCall::Op::drawText, {}, x, y};
    call.text = std::string(text);
    call.textStyle = style;
    calls.push_back(std::move(call));
}

void RecordingCanvas::drawPolyline(std::span<const PlotPoint> points) {
    CanvasCall call{CanvasCall::Op::drawPolyline};
    call.points.assign(points.begin(), points.end());
    calls.push_back(std::move(call));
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
            case CanvasCall::Op::drawText:
                canvas.drawText(call.x, call.y, call.text, call.textStyle);
                break;
            case CanvasCall::Op::drawPolyline:
                canvas.drawPolyline(call.points);
                break;
        }
    }
}

namespace {

ControlModelRules dialogRules(const ProgramResources& resources) {
    return {resources.accelerators, kQuitCommand, kComputeCommand};
}

}  // namespace

HeadlessPanel::HeadlessPanel(const PanelDescription& description, PanelProcedure& procedure,
                             UserInput& owner, ScreenRect rect)
    : ModelControlHost(description.dialog.controls, ControlModelRules{}),
      procedure_(procedure),
      owner_(owner),
      caption_(description.dialog.caption),
      rect_(rect) {
    model_.connect(*this);
    procedure_.init(*this);
}

void HeadlessPanel::close() {
    if (!open_) {
        return;
    }
    open_ = false;
    model_.stop();
    procedure_.closed();
}

void HeadlessPanel::command(int id, Notification notification) {
    if (open_) {
        procedure_.command(*this, id, notification);
    }
}

void HeadlessPanel::scroll(int id) {
    if (open_) {
        procedure_.scroll(*this, id);
    }
}

HeadlessHost::HeadlessHost(const ProgramResources& resources, HeadlessOptions options)
    : ModelControlHost(resources.dialog.controls, dialogRules(resources)),
      resources_(resources),
      options_(options),
      settings_(options.settings ? options.settings : std::make_shared<MemorySettings>()) {
    for (const auto& entry : resources.menuEntries) {
        if (entry.checkable) {
            menuChecks_[entry.command] = entry.checked;
        }
    }
}

std::vector<HeadlessPanel*> HeadlessHost::panels() const {
    std::vector<HeadlessPanel*> all;
    for (const auto& panel : panels_) {
        all.push_back(panel.get());
    }
    return all;
}

ScreenRect HeadlessHost::placed(int width, int height) const {
    const ScreenRect plot{0, options_.menuBarHeight, options_.screen.width, options_.screen.height};
    const ScreenPoint at =
        placeBelowMenuBar({0, 0, width, height}, plot, options_.menuBarHeight, options_.screen);
    return {at.x, at.y, at.x + width, at.y + height};
}

ScreenRect HeadlessHost::menuBarRect() const {
    return {0, 0, options_.screen.width, options_.menuBarHeight};
}

ScreenRect HeadlessHost::dialogRect() const {
    const int width = dialogUnitsToPixelsX(resources_.dialog.width, options_.baseUnits);
    return {0, options_.menuBarHeight, width, options_.menuBarHeight + dialogHeight()};
}

ScreenRect HeadlessHost::helpWindowRect() const {
    return placed(kHelpWindowWidth, kHelpWindowHeight);
}

PanelHost& HeadlessHost::openPanel(const PanelDescription& panel, PanelProcedure& procedure) {
    const ScreenRect rect = placed(dialogUnitsToPixelsX(panel.dialog.width, options_.baseUnits),
                                   dialogUnitsToPixelsY(panel.dialog.height, options_.baseUnits));
    panels_.push_back(std::make_unique<HeadlessPanel>(panel, procedure, *this, rect));
    return *panels_.back();
}

bool HeadlessHost::isMenuChecked(int command) const {
    const auto it = menuChecks_.find(command);
    return it != menuChecks_.end() && it->second;
}

void HeadlessHost::setMenuChecked(int command, bool checked) {
    if (const auto it = menuChecks_.find(command); it != menuChecks_.end()) {
        it->second = checked;
    }
}

void HeadlessHost::moveMouseOverPlot(std::optional<PlotPoint> point) {
    if (procedure_ != nullptr && running()) {
        procedure_->mouseOverPlot(*this, point);
    }
}

void HeadlessHost::start(DialogProcedure& procedure) {
    procedure_ = &procedure;
    model_.connect(*this);
    procedure.init(*this);
}

void HeadlessHost::command(int id, Notification notification) {
    if (procedure_ != nullptr && running()) {
        procedure_->command(*this, id, notification);
    }
}

void HeadlessHost::scroll(int id) {
    if (procedure_ != nullptr && running()) {
        procedure_->scroll(*this, id);
    }
}

void HeadlessHost::frameCommand(int command) {
    menuCommand(command);
}

void HeadlessHost::type(int id, std::string_view text) {
    model_.type(id, text);
}

void HeadlessHost::finishTyping() {
    model_.finishTyping();
}

bool HeadlessHost::click(int id) {
    return model_.click(id);
}

bool HeadlessHost::choose(int id, int index) {
    return model_.choose(id, index);
}

void HeadlessHost::stepUpDown(int id, int delta) {
    model_.stepUpDown(id, delta);
}

void HeadlessHost::focus(int id) {
    model_.focus(id);
}

void HeadlessHost::moveTrackBar(int id, int position) {
    model_.moveTrackBar(id, position);
}

void HeadlessHost::pressKey(std::string_view key) {
    model_.pressKey(key);
}

void HeadlessHost::closeDialog() {
    if (running()) {
        command(kQuitCommand, Notification::clicked);
    }
}

void HeadlessHost::menuCommand(int command) {
    if (!running()) {
        return;
    }
    // Choosing an entry leaves the field typed into.
    model_.finishTyping();
    if (isProcedureMenuCommand(resources_, command)) {
        const ExtraMenuEntry* entry = programMenuEntry(resources_, command);
        if (entry != nullptr && entry->checkable) {
            menuChecks_[command] = !menuChecks_[command];
        }
        this->command(command, Notification::menu);
        return;
    }
    const FrameAction action = mainWindowCommand(
        resources_, procedure_ != nullptr ? procedure_->openFileCommand() : 0, command);
    switch (action.kind) {
        case FrameActionKind::closeMainWindow:
            closeMainWindow();
            break;
        case FrameActionKind::pressButton:
            model_.click(action.button);
            break;
        case FrameActionKind::showHelp:
            ++helpWindowsShown_;
            helpPage_ = platform::helpPage(
                resources_, procedure_ != nullptr ? procedure_->openFileCommand() : 0);
            break;
        case FrameActionKind::showAbout:
            showAboutBox();
            requestRepaint();
            break;
        case FrameActionKind::none:
            break;
    }
}

void HeadlessHost::closeMainWindow() {
    if (running()) {
        exitCode_ = kExitCode;
        model_.stop();
        // The panels belong to the main window and go with it.
        for (const auto& panel : panels_) {
            panel->close();
        }
        if (procedure_ != nullptr) {
            procedure_->end(*this);
        }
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
    const ControlState* control = model_.find(id);
    return control == nullptr ? none : control->progressHistory;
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
    fileDialogs_.push_back({kind, settings, {}});
    if (settings.fileName.empty()) {
        if (const auto folder = rememberedFolder(*settings_, settings)) {
            fileDialogs_.back().folder = folder->string();
        }
    }
    // The dialog stays open while it refuses a name: each queued answer is the next try.
    while (!fileAnswers_.empty()) {
        auto answer = std::move(fileAnswers_.front());
        fileAnswers_.pop_front();
        if (!answer || answer->size() > kFileNameCapacity) {
            return std::nullopt;
        }
        // Like the real dialogs, a name typed into the save dialog without an extension gets
        // the default one; the open dialog takes the name as it is.
        std::filesystem::path chosen(*answer);
        if (kind == FileDialogKind::save && !chosen.has_extension() &&
            !settings.defaultExtension.empty()) {
            chosen += "." + settings.defaultExtension;
        }
        if (kind == FileDialogKind::save && fileExists(chosen.string())) {
            fileDialogs_.back().messages.push_back(existingFileMessage(chosen.string()));
            continue;
        }
        settings.fileName = chosen.string();
        rememberFolder(*settings_, settings, settings.fileName);
        return settings.fileName;
    }
    return std::nullopt;
}

std::optional<std::string> HeadlessHost::renderFigure(const FigureOptions& options,
                                                      const std::function<void(Canvas&)>& draw) {
    RecordingCanvas canvas;
    draw(canvas);
    figures_.push_back({options, std::move(canvas.calls)});
    return std::string(kHeadlessFigureText);
}

void HeadlessHost::showAboutBox() {
    ++aboutBoxesShown_;
    aboutLabels_.clear();
    for (const auto& label : resources_.about.labels) {
        aboutLabels_[label.id] = aboutLabelText(resources_, label.text);
    }
}

void HeadlessHost::postToInterface(InterfaceTask task) {
    const std::lock_guard lock(interfaceTasks_);
    task();
}

void HeadlessHost::quit() {
    closeMainWindow();
}

}  // namespace epr::platform
