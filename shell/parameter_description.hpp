#pragma once

// One description per parameter of a program: its name, unit and meaning, the control that
// shows it, the text format, the value the dialog writes at start-up, the rule that coerces or
// refuses a typed value, and the physical bounds a fit may use. The dialog's start-up writes and
// field reading, the batch command with its help, and the fitting all work from this one table,
// so that a parameter cannot be renamed, re-defaulted or re-coerced in one place only.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace epr {

enum class ParameterKind {
    real,      // an edit holding a real number, shown with a field format code
    count,     // an edit holding an integer (read as a real, truncated toward zero)
    flag,      // a check box: 0 or -1 in the record, flipped by every click
    choice,    // a radio group (one control per choice) or a combo box (the parameter's control)
    position,  // an up-down or a track bar, set by its position
    // Several values (g's three principal values): its elements follow it in the table, each a
    // parameter of its own (ListShape); the list holds no value itself.
    list,
};

// What a parameter is to a fit, declared with it. Counts, flags, choices and positions are
// discrete whatever their role says.
enum class ParameterRole {
    physical,      // a continuous property of the system that the spectrum depends on
    gValue,        // a physical g-value: its lines lie at 0.714484 frequency / g
    experimental,  // the sweep and the frequency: set by the measurement (see sweepPart)
    display,       // how the plot draws the traces; the spectrum does not depend on it
    discrete,      // a spin, a count, a switch: a real number only in its field
    constant,      // a field that always holds one value
};

// Which part of the record's sweep (`Sweep`, shell/spectrum_trace.hpp) an experimental parameter
// is. The readers write a measured file's axis and frequency into the parameters of these parts,
// and a fit takes them from the file, whatever the program calls them.
enum class SweepPart {
    none,
    low,    // the low end: fieldMin of a field sweep
    high,   // the high end: fieldMax of a field sweep
    fixed,  // what stays fixed: the microwave frequency of a field sweep
};

// What a coercion rule made of a typed value.
enum class Coercion {
    kept,      // the value is stored as typed
    adjusted,  // a documented normalisation (an odd count made from an even one, say)
    refused,   // the dialog stores another value or ignores it: the batch refuses it
};

struct Coerced {
    double value = 0.0;
    Coercion outcome = Coercion::kept;
};

// A program's rule for a typed value: what it stores, given the value typed and the previous one.
using CoercionRule = Coerced (*)(double typed, double previous);

struct ParameterChoice {
    std::string_view name;          // as the batch spells it ("absolute", "5")
    int controlId = 0;              // the radio button; 0 in a combo box's choices
    double value = 0.0;             // what the record holds for it
    std::string_view caption = {};  // the combo box's item; empty: the name
};

// A list parameter and its elements. The list names how many values it holds and whether one
// value may stand for all; each element, named NAME.1 ... NAME.count (listElementName), is a
// parameter of its own right after it in the table (appendList): its own control, rule and
// bounds, varied and tied on its own by a fit.
struct ListShape {
    int count = 0;           // the list: its values; 0 for every other parameter
    bool oneForAll = false;  // the list: one value given stands for every element
    int element = 0;         // an element: its place in its list, 1 ...; 0 for every other
};

struct FitBounds {
    double lower = -std::numeric_limits<double>::infinity();
    double upper = std::numeric_limits<double>::infinity();
};

template <class Record>
struct ParameterAccess {
    std::function<double(const Record&)> get;
    std::function<void(Record&, double)> set;
};

// Orientation grids: each dimension's count at most kLargestGridSteps, and a grid of two
// dimensions at most kLargestGridOrientations orientations (9000 x 9000 runs; 1e9 steps would
// run for hours).
inline constexpr double kLargestGridSteps = 1.0e5;
inline constexpr double kLargestGridOrientations = 1.0e8;
inline constexpr std::string_view kGridStepsAllowed = "a whole number of no more than 100000 steps";
// The rule of a grid dimension's count: kept up to kLargestGridSteps (a count below one step is
// the kernels' own business), refused above.
Coerced gridStepsRule(double typed, double previous);

template <class Record>
struct ParameterDescription {
    std::string name;  // the batch name; components carry a prefix ("c1.gZ")
    std::string unit;
    std::string meaning;
    ParameterKind kind = ParameterKind::real;
    ParameterRole role = ParameterRole::physical;
    SweepPart sweepPart = SweepPart::none;  // an experimental parameter's part of the sweep
    int controlId = 0;              // 0: no control; the parameter is set on the record only
    int format = 0;                 // real: field format code; count: integer field width
    double start = 0.0;             // the value the dialog writes at start-up
    CoercionRule coerce = nullptr;  // none: every number is stored as typed
    std::string_view allowed;       // what the rule accepts, for the batch's refusal
    std::string_view adjustment;    // why the rule stores another value it adjusts a typed one to
    // Physical bounds a fit may use; for a position, the control's range.
    FitBounds bounds;
    std::span<const ParameterChoice> choices;  // a radio group's choices, in a static table
    // A dimension of a two-dimensional orientation grid: the other dimension's name; the two
    // counts together give at most kLargestGridOrientations orientations.
    std::string_view gridPartner;
    ParameterAccess<Record> access;  // a list has none: its elements hold its values
    ListShape list = {};

    double get(const Record& record) const { return access.get(record); }
    void set(Record& record, double value) const { access.set(record, value); }
    // A real number.
    bool continuous() const { return kind == ParameterKind::real; }
    // A choice that a combo box shows: the parameter names the box as its control (else each
    // choice names its radio button, or none at all for a choice set on the record only).
    bool shownByComboBox() const { return kind == ParameterKind::choice && controlId != 0; }
    bool isListElement() const { return list.element != 0; }
    ParameterRole fitRole() const { return continuous() ? role : ParameterRole::discrete; }
    // A fit may vary it (fitting/fit_request.hpp has the rules).
    bool fittable() const {
        const ParameterRole r = fitRole();
        return r == ParameterRole::physical || r == ParameterRole::gValue ||
               r == ParameterRole::experimental;
    }
    const ParameterChoice* choiceFor(double value) const {
        for (const auto& choice : choices) {
            if (choice.value == value) {
                return &choice;
            }
        }
        return nullptr;
    }
    const ParameterChoice* choiceNamed(std::string_view choiceName) const {
        for (const auto& choice : choices) {
            if (choice.name == choiceName) {
                return &choice;
            }
        }
        return nullptr;
    }
    const ParameterChoice* choiceWithControl(int id) const {
        for (const auto& choice : choices) {
            if (choice.controlId == id) {
                return &choice;
            }
        }
        return nullptr;
    }
    // The place of the choice holding `value` in the choices, or -1.
    int choiceIndex(double value) const {
        for (std::size_t k = 0; k < choices.size(); ++k) {
            if (choices[k].value == value) {
                return static_cast<int>(k);
            }
        }
        return -1;
    }
};

template <class Record>
using ParameterTable = std::vector<ParameterDescription<Record>>;

// The accessor of a record member given as [](auto& r) -> auto& { return r.gZ; }: numbers,
// counts, flags and enumerations are all read and written as doubles.
template <class Record, class Member>
ParameterAccess<Record> member(Member member) {
    return {[member](const Record& r) {
                const auto& value = member(r);
                using Value = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_enum_v<Value>) {
                    return static_cast<double>(static_cast<std::underlying_type_t<Value>>(value));
                } else {
                    return static_cast<double>(value);
                }
            },
            [member](Record& r, double value) {
                auto& target = member(r);
                using Value = std::remove_cvref_t<decltype(target)>;
                if constexpr (std::is_enum_v<Value>) {
                    target = static_cast<Value>(static_cast<std::underlying_type_t<Value>>(value));
                } else {
                    target = static_cast<Value>(value);
                }
            }};
}

// The name of a list's element: "g.1", "n1A.3".
std::string listElementName(std::string_view list, int element);
// How many values a list takes, as its help and refusals say it: "1 or 3 values", "3 values".
std::string listValuesText(const ListShape& list);
// A list's elements as its help names them: "g.1 ... g.3" ("g.1" alone for one).
std::string listElementsText(std::string_view list, int count);

// The accessors of the elements of a record array: elementAccess<Record>([](auto& r) -> auto& {
// return r.g; }) gives element k's (from 0).
template <class Record, class Array>
std::function<ParameterAccess<Record>(int)> elementAccess(Array array) {
    return [array](int k) {
        return member<Record>(
            [ array, k ](auto& r) -> auto& { return array(r)[static_cast<std::size_t>(k)]; });
    };
}

// What each element of a list has of its own.
template <class Record>
struct ListElements {
    std::function<ParameterAccess<Record>(int)> access;  // element k (from 0)
    std::span<const int> controls = {};   // each element's edit; empty: set on the record only
    std::span<const double> starts = {};  // each element's start; empty: the shared one
};

// Appends a list and its elements to the table. `list` gives the name, unit, meaning and shape
// (count, one for all); `element` what the elements share (kind, role, format, start, rule,
// allowed, bounds; its unit and meaning, when empty, are the list's).
template <class Record>
void appendList(std::vector<ParameterDescription<Record>>& table, ParameterDescription<Record> list,
                const ParameterDescription<Record>& element, const ListElements<Record>& each) {
    list.kind = ParameterKind::list;
    list.controlId = 0;
    list.list.element = 0;
    table.push_back(list);
    for (int k = 0; k < list.list.count; ++k) {
        const auto at = static_cast<std::size_t>(k);
        ParameterDescription<Record> value = element;
        value.name = listElementName(list.name, k + 1);
        if (value.unit.empty()) {
            value.unit = list.unit;
        }
        if (value.meaning.empty()) {
            value.meaning = list.meaning + " (value " + std::to_string(k + 1) + " of " +
                            std::to_string(list.list.count) + ")";
        }
        value.controlId = at < each.controls.size() ? each.controls[at] : 0;
        if (at < each.starts.size()) {
            value.start = each.starts[at];
        }
        value.access = each.access(k);
        value.list = {0, false, k + 1};
        table.push_back(std::move(value));
    }
}

template <class Record>
const ParameterDescription<Record>* findParameter(
    std::span<const ParameterDescription<Record>> table, std::string_view name) {
    for (const auto& parameter : table) {
        if (parameter.name == name) {
            return &parameter;
        }
    }
    return nullptr;
}

// A parameter the program's own code names (a caption's item, a setting of its batch entry):
// one the table does not hold is the program's fault, not the user's, and is thrown as
// UnknownParameter, which the tests that build every program's window and batch meet.
class UnknownParameter : public std::logic_error {
  public:
    explicit UnknownParameter(std::string_view name)
        : std::logic_error("no parameter '" + std::string(name) + "' is described") {}
};

template <class Record>
const ParameterDescription<Record>& requireParameter(
    std::span<const ParameterDescription<Record>> table, std::string_view name) {
    const ParameterDescription<Record>* parameter = findParameter(table, name);
    if (parameter == nullptr) {
        throw UnknownParameter(name);
    }
    return *parameter;
}

// The parameter that is part `part` of the sweep, or nothing.
template <class Record>
const ParameterDescription<Record>* findSweepParameter(
    std::span<const ParameterDescription<Record>> table, SweepPart part) {
    for (const auto& parameter : table) {
        if (parameter.sweepPart == part) {
            return &parameter;
        }
    }
    return nullptr;
}

// The parameter whose control (or one of whose radio buttons) is `id`.
template <class Record>
const ParameterDescription<Record>* parameterWithControl(
    std::span<const ParameterDescription<Record>> table, int id) {
    for (const auto& parameter : table) {
        if ((parameter.controlId != 0 && parameter.controlId == id) ||
            parameter.choiceWithControl(id) != nullptr) {
            return &parameter;
        }
    }
    return nullptr;
}

// The elements of a list of the table, in order (fewer than its count when the table lacks
// some: listFaults says so).
template <class Record>
std::vector<const ParameterDescription<Record>*> listElements(
    std::span<const ParameterDescription<Record>> table, const ParameterDescription<Record>& list) {
    std::vector<const ParameterDescription<Record>*> elements;
    for (int k = 1; k <= list.list.count; ++k) {
        if (const auto* element = findParameter(table, listElementName(list.name, k))) {
            elements.push_back(element);
        }
    }
    return elements;
}

// What is wrong with the table's lists, one line each; none for a sound table. Each list holds
// at least one value and is followed by its elements, each a number, in its place; no other
// parameter has an element's name, nor is an element without its list.
template <class Record>
std::vector<std::string> listFaults(std::span<const ParameterDescription<Record>> table) {
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const auto& parameter = table[i];
        if (parameter.kind != ParameterKind::list) {
            const bool follows = parameter.isListElement() &&
                                 i >= static_cast<std::size_t>(parameter.list.element) &&
                                 table[i - static_cast<std::size_t>(parameter.list.element)].kind ==
                                     ParameterKind::list;
            if (parameter.isListElement() && !follows) {
                faults.push_back(parameter.name + " is an element without its list before it");
            }
            continue;
        }
        if (parameter.list.count < 1) {
            faults.push_back(parameter.name + " is a list of no values");
        }
        for (int k = 1; k <= parameter.list.count; ++k) {
            const std::string name = listElementName(parameter.name, k);
            const std::size_t at = i + static_cast<std::size_t>(k);
            if (at >= table.size() || table[at].name != name || table[at].list.element != k ||
                (table[at].kind != ParameterKind::real && table[at].kind != ParameterKind::count)) {
                faults.push_back(name + " does not follow its list as its element " +
                                 std::to_string(k));
            }
            const auto named = std::count_if(table.begin(), table.end(),
                                             [&name](const auto& p) { return p.name == name; });
            if (named > 1) {
                faults.push_back(name + " names both an element of " + parameter.name +
                                 " and another parameter");
            }
        }
    }
    return faults;
}

// Why a text given by name (NAME=VALUE) is not a value of a real, count or position parameter.
enum class NumberTextFault {
    none,
    notANumber,    // blank, or no number at its start
    decimalComma,  // "2,05": the field reads 2
    trailingText,  // "2 05", "2.05x": the field reads the first number only
    beyondField,   // the field's first 15 characters read another value
    beyondRange,   // beyond single precision, or a count beyond the integer range
    notWhole,      // a count or position with a fraction
};
// Completes "bad value for NAME: 'TEXT' ...".
std::string_view describe(NumberTextFault fault);

struct DescribedNumber {
    double value = 0.0;
    NumberTextFault fault = NumberTextFault::none;
};

// The value `text` gives a parameter of `kind` (real, count or position): one number token
// (optional sign, digits with at most one decimal point, optional exponent by E or D) with
// blanks around it at most, and the same value its field reads from that text; a count or
// position must be a whole number within the integer range. The field itself takes the first
// item of any text, so that "2,05" gives 2 there: given by name, that is a fault, never a value.
DescribedNumber readDescribedNumber(ParameterKind kind, std::string_view text);

// A typed value through the parameter's rule; kept when it has none.
template <class Record>
Coerced coerceTyped(const ParameterDescription<Record>& parameter, double typed, double previous) {
    return parameter.coerce != nullptr ? parameter.coerce(typed, previous) : Coerced{typed};
}

}  // namespace epr
