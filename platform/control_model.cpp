#include "platform/control_model.hpp"

#include <algorithm>
#include <cctype>

#include "platform/control_rules.hpp"
#include "platform/frame_rules.hpp"

namespace epr::platform {

ControlModel::ControlModel(std::span<const ControlTemplate> controls, ControlModelRules rules)
    : rules_(rules), order_(controls) {
    int group = -1;
    bool previousWasRadio = false;
    int previousId = 0;
    for (const auto& layout : controls) {
        const bool radio = layout.kind == ControlKind::radioButton;
        if (radio && (!previousWasRadio || layout.has(style::groupStart))) {
            ++group;
        }
        previousWasRadio = radio;
        if (layout.id == kStaticId) {
            continue;
        }
        ControlState control;
        control.layout = &layout;
        control.visible = !layout.has(style::hidden);
        switch (layout.kind) {
            case ControlKind::label:
            case ControlKind::pushButton:
            case ControlKind::checkBox:
            case ControlKind::radioButton:
            case ControlKind::groupBox:
                control.text = std::string(layout.caption);
                break;
            default:
                break;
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

ControlState* ControlModel::find(int id) {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

const ControlState* ControlModel::find(int id) const {
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : &it->second;
}

bool ControlModel::takesInput(int id) const {
    const ControlState* control = find(id);
    return live() && control != nullptr && control->visible && control->enabled();
}

void ControlModel::send(int id, Notification notification) {
    if (live()) {
        events_->command(id, notification);
    }
}

void ControlModel::shown(int id) {
    if (events_ != nullptr) {
        events_->shown(id);
    }
}

std::string ControlModel::text(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? std::string() : control->text;
}

void ControlModel::setText(int id, std::string_view text) {
    ControlState* control = find(id);
    if (control == nullptr) {
        return;
    }
    control->text = std::string(text);
    // What the program writes replaces what was typed and is taken at once.
    control->typedPending = false;
    shown(id);
    if (control->isEdit()) {
        send(id, Notification::changed);
    }
}

bool ControlModel::isChecked(int id) const {
    const ControlState* control = find(id);
    return control != nullptr && control->checked;
}

void ControlModel::setChecked(int id, bool checked) {
    if (ControlState* control = find(id)) {
        control->checked = checked;
        shown(id);
    }
}

void ControlModel::checkRadioButton(int firstId, int lastId, int id) {
    for (int other = firstId; other <= lastId; ++other) {
        setChecked(other, other == id);
    }
}

void ControlModel::setRange(int id, int low, int high) {
    ControlState* control = find(id);
    if (control == nullptr) {
        return;
    }
    control->low = low;
    control->high = high;
    // An up-down keeps its position until it is set or stepped, as its buddy shows it.
    if (control->layout->kind != ControlKind::upDown) {
        control->position = clampToRange(control->position, low, high);
    }
    shown(id);
}

void ControlModel::setProgressPosition(int id, int position) {
    if (ControlState* control = find(id)) {
        control->position = clampToRange(position, control->low, control->high);
        control->progressHistory.push_back(control->position);
        shown(id);
    }
}

void ControlModel::setTrackBarPosition(int id, int position) {
    if (ControlState* control = find(id)) {
        control->position = clampToRange(position, control->low, control->high);
        shown(id);
    }
}

void ControlModel::setUpDownPosition(int id, int position) {
    ControlState* control = find(id);
    if (control == nullptr || control->layout->kind != ControlKind::upDown) {
        return;
    }
    control->position = clampToRange(position, control->low, control->high);
    shown(id);
    if (control->layout->has(style::setBuddyInt) && control->buddy != 0) {
        setText(control->buddy, std::to_string(control->position));
    }
}

int ControlModel::position(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? 0 : control->position;
}

void ControlModel::setVisible(int id, bool visible) {
    if (ControlState* control = find(id)) {
        control->visible = visible;
        if (!visible && focused_ == id) {
            focused_ = 0;
        }
        shown(id);
    }
}

bool ControlModel::isVisible(int id) const {
    const ControlState* control = find(id);
    return control != nullptr && control->visible;
}

void ControlModel::setMark(int id, std::string_view reason) {
    ControlState* control = find(id);
    if (control != nullptr && control->mark != reason) {
        control->mark = std::string(reason);
        shown(id);
    }
}

std::string ControlModel::mark(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? std::string() : control->mark;
}

void ControlModel::setItems(int id, std::vector<std::string> items) {
    ControlState* control = find(id);
    if (control == nullptr || !control->isComboBox()) {
        return;
    }
    control->items = std::move(items);
    if (control->chosen >= static_cast<int>(control->items.size())) {
        control->chosen = -1;
    }
    shown(id);
}

std::vector<std::string> ControlModel::items(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? std::vector<std::string>() : control->items;
}

void ControlModel::setChosen(int id, int index) {
    ControlState* control = find(id);
    if (control == nullptr || !control->isComboBox()) {
        return;
    }
    control->chosen = index >= 0 && index < static_cast<int>(control->items.size()) ? index : -1;
    shown(id);
}

int ControlModel::chosen(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? -1 : control->chosen;
}

void ControlModel::setToolTip(int id, std::string_view text) {
    ControlState* control = find(id);
    if (control != nullptr && control->toolTip != text) {
        control->toolTip = std::string(text);
        shown(id);
    }
}

std::string ControlModel::toolTip(int id) const {
    const ControlState* control = find(id);
    return control == nullptr ? std::string() : control->toolTip;
}

void ControlModel::type(int id, std::string_view text) {
    if (takesInput(id) && find(id)->isComboBox()) {
        chooseByLetters(*find(id), text);
        return;
    }
    if (!takesInput(id) || !find(id)->editable()) {
        return;
    }
    // Typing into one field leaves the one typed into before (a person moves between them).
    finishTypingBut(id);
    ControlState& control = *find(id);
    std::string typed(text);
    if (control.layout->has(style::numbersOnly)) {
        std::erase_if(typed,
                      [](char c) { return std::isdigit(static_cast<unsigned char>(c)) == 0; });
    }
    control.text = std::move(typed);
    control.typedPending = true;
    shown(id);
}

void ControlModel::finishTyping() {
    finishTypingBut(0);
}

// Commits the pending edits but `keep` (the edit the focus moves into).
void ControlModel::finishTypingBut(int keep) {
    for (const auto& layout : order_) {
        ControlState* control = layout.id == keep ? nullptr : find(layout.id);
        if (control != nullptr && control->typedPending) {
            control->typedPending = false;
            send(layout.id, Notification::changed);
        }
    }
}

bool ControlModel::click(int id) {
    if (!takesInput(id)) {
        return false;
    }
    // A press reads what was typed before its own command; the reading may take the control
    // away.
    finishTyping();
    if (!takesInput(id)) {
        return false;
    }
    ControlState& control = *find(id);
    switch (control.layout->kind) {
        case ControlKind::pushButton:
            break;
        case ControlKind::checkBox:
            control.checked = !control.checked;
            shown(id);
            break;
        case ControlKind::radioButton:
            for (auto& [otherId, other] : controls_) {
                if (other.radioGroup == control.radioGroup) {
                    other.checked = otherId == id;
                    shown(otherId);
                }
            }
            break;
        default:
            return false;
    }
    send(id, Notification::clicked);
    return true;
}

bool ControlModel::choose(int id, int index) {
    if (!takesInput(id) || !find(id)->isComboBox()) {
        return false;
    }
    finishTyping();
    ControlState* control = find(id);
    if (!takesInput(id) || index < 0 || index >= static_cast<int>(control->items.size())) {
        return false;
    }
    control->chosen = index;
    shown(id);
    send(id, Notification::clicked);
    return true;
}

// Chooses `index` when it is another item than the one shown: a command only for a change, as
// keys on a closed list give it.
bool ControlModel::chooseNow(ControlState& control, int index) {
    if (index == control.chosen) {
        return false;
    }
    finishTyping();
    control.chosen = index;
    shown(control.layout->id);
    send(control.layout->id, Notification::clicked);
    return true;
}

namespace {

bool startsWithLetters(std::string_view item, std::string_view letters) {
    if (item.size() < letters.size()) {
        return false;
    }
    for (std::size_t k = 0; k < letters.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(item[k])) !=
            std::tolower(static_cast<unsigned char>(letters[k]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The first item from the chosen one on (after it for a single letter, so that the same letter
// again goes on to the next item it begins) whose text begins with the letters, wrapping round.
bool ControlModel::chooseByLetters(ControlState& control, std::string_view letters) {
    const int count = static_cast<int>(control.items.size());
    if (letters.empty() || count == 0) {
        return false;
    }
    const int first = control.chosen < 0 ? 0 : control.chosen + (letters.size() == 1 ? 1 : 0);
    for (int k = 0; k < count; ++k) {
        const int index = (first + k) % count;
        if (startsWithLetters(control.items[static_cast<std::size_t>(index)], letters)) {
            return chooseNow(control, index);
        }
    }
    return false;
}

void ControlModel::stepUpDown(int id, int delta) {
    if (!takesInput(id) || find(id)->layout->kind != ControlKind::upDown) {
        return;
    }
    finishTyping();
    ControlState& control = *find(id);
    // An editable buddy may have been typed into: the up-down steps from what it shows.
    if (const ControlState* buddy = find(control.buddy); buddy != nullptr && buddy->editable()) {
        control.position = positionFromBuddyText(buddy->text, control.low, control.high)
                               .value_or(control.position);
    }
    // A reversed range (low above high) steps the other way, as the arrows show it.
    const int direction = control.low <= control.high ? 1 : -1;
    setUpDownPosition(id, control.position + direction * delta);
    if (live()) {
        events_->scroll(id);
    }
}

void ControlModel::moveTrackBar(int id, int position) {
    if (!takesInput(id) || find(id)->layout->kind != ControlKind::trackBar) {
        return;
    }
    finishTyping();
    setTrackBarPosition(id, position);
    if (live()) {
        events_->scroll(id);
    }
}

void ControlModel::focus(int id) {
    if (!takesInput(id) || focused_ == id) {
        return;
    }
    const int previous = focused_;
    focused_ = id;
    finishTypingBut(id);
    if (const ControlState* old = find(previous); old != nullptr && old->isEdit()) {
        send(previous, Notification::focusOut);
    }
    if (find(id)->isEdit()) {
        send(id, Notification::focusIn);
    }
}

void ControlModel::blur(int id) {
    if (focused_ != id) {
        return;
    }
    focused_ = 0;
    finishTyping();
    if (const ControlState* old = find(id); old != nullptr && old->isEdit()) {
        send(id, Notification::focusOut);
    }
}

int ControlModel::arrowKeyUpDown() const {
    const ControlState* control = find(focused_);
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

int ControlModel::enterButton() const {
    for (const auto& layout : order_) {
        const ControlState* control = find(layout.id);
        if (layout.kind == ControlKind::pushButton && layout.has(style::defaultButton) &&
            control != nullptr && control->visible && control->enabled()) {
            return layout.id;
        }
    }
    return 0;
}

int ControlModel::sidewaysKeyUpDown() const {
    const ControlState* control = find(focused_);
    if (control == nullptr || !control->visible) {
        return 0;
    }
    const auto sideways = [](const ControlState& upDown) {
        return upDown.layout->kind == ControlKind::upDown && upDown.layout->has(style::arrowKeys) &&
               !standsUpright(*upDown.layout);
    };
    if (control->layout->kind == ControlKind::upDown) {
        return sideways(*control) ? focused_ : 0;
    }
    if (control->editable()) {
        return 0;
    }
    for (const auto& [id, other] : controls_) {
        if (other.buddy == focused_ && sideways(other)) {
            return id;
        }
    }
    return 0;
}

bool ControlModel::pressKey(std::string_view key) {
    if (!live()) {
        return false;
    }
    if (key == "Enter") {
        finishTyping();
        if (const int button = enterButton(); button != 0) {
            send(button, Notification::clicked);
            return true;
        }
        if (rules_.enterFallbackCommand != 0) {
            send(rules_.enterFallbackCommand, Notification::clicked);
            return true;
        }
        return false;
    }
    if (key == "Escape") {
        if (rules_.escapeCommand != 0) {
            send(rules_.escapeCommand, Notification::clicked);
        } else {
            events_->escape();
        }
        return true;
    }
    if (key == "Up" || key == "Down") {
        if (takesInput(focused_) && find(focused_)->isComboBox()) {
            ControlState& combo = *find(focused_);
            const int last = static_cast<int>(combo.items.size()) - 1;
            const int next =
                key == "Up" ? std::max(combo.chosen - 1, 0) : std::min(combo.chosen + 1, last);
            if (next >= 0) {
                chooseNow(combo, next);
            }
            return true;
        }
        const int upDown = arrowKeyUpDown();
        if (upDown != 0) {
            stepUpDown(upDown, key == "Up" ? 1 : -1);
        }
        return upDown != 0;
    }
    if (key == "Left" || key == "Right") {
        const int upDown = sidewaysKeyUpDown();
        if (upDown != 0) {
            stepUpDown(upDown, key == "Right" ? 1 : -1);
        }
        return upDown != 0;
    }
    for (const auto& accelerator : rules_.accelerators) {
        if (accelerator.key == key) {
            finishTyping();
            // Accelerators give commands that the main window handles like menu commands.
            events_->frameCommand(accelerator.command);
            return true;
        }
    }
    return false;
}

}  // namespace epr::platform
