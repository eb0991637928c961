#pragma once

// A small program that exists only for the tests: list-valued parameters (g with one edit per
// element and one value for all allowed, gEuler held on the record only and given all three) and
// a choice shown by a combo box, described once like every program's parameters and run through
// its dialog on the headless host.

#include <array>
#include <memory>
#include <span>

#include "platform/dialog_procedure.hpp"
#include "platform/resources.hpp"
#include "shell/described_fields.hpp"
#include "shell/parameter_description.hpp"

namespace epr::testing {

struct ListRecord {
    std::array<float, 3> g{};
    std::array<float, 3> gEuler{};
    float width = 0.0f;
    int lineShape = 0;
};

inline constexpr int kFirstGEdit = 1001;
inline constexpr int kWidthEdit = 1004;
inline constexpr int kLineShapeBox = 1010;
inline constexpr int kGEdits[] = {kFirstGEdit, kFirstGEdit + 1, kFirstGEdit + 2};

inline Coerced gValueRule(double typed, double previous) {
    return typed >= 0.5 && typed <= 10.0 ? Coerced{typed} : Coerced{previous, Coercion::refused};
}

inline constexpr ParameterChoice kLineShapes[] = {
    {"gaussian", 0, 0.0, "Gaussian"},
    {"lorentzian", 0, 1.0, "Lorentzian"},
    {"voigt", 0, 2.0, "Voigt"},
};

inline const ParameterTable<ListRecord>& listParameters() {
    using Record = ListRecord;
    static const ParameterTable<Record> table = [] {
        ParameterTable<Record> t;
        appendList<Record>(
            t,
            {.name = "g", .meaning = "principal g-values", .list = {.count = 3, .oneForAll = true}},
            {.role = ParameterRole::gValue,
             .format = 74,
             .start = 2.0023,
             .coerce = gValueRule,
             .allowed = "0.5 ... 10",
             .bounds = {1.5, 3.0}},
            {.access = elementAccess<Record>([](auto& r) -> auto& { return r.g; }),
             .controls = kGEdits});
        static constexpr double kEulerStarts[] = {0.0, 30.0, 0.0};
        appendList<Record>(
            t,
            {.name = "gEuler",
             .unit = "degrees",
             .meaning = "Euler angles of the g frame",
             .list = {.count = 3}},
            {.bounds = {-180.0, 180.0}},
            {.access = elementAccess<Record>([](auto& r) -> auto& { return r.gEuler; }),
             .starts = kEulerStarts});
        t.push_back({.name = "width",
                     .unit = "gauss",
                     .meaning = "line width",
                     .controlId = kWidthEdit,
                     .format = 72,
                     .start = 5.0,
                     .bounds = {0.1, 100.0},
                     .access = member<Record>([](auto& r) -> auto& { return r.width; })});
        t.push_back({.name = "lineShape",
                     .meaning = "shape of every line",
                     .kind = ParameterKind::choice,
                     .controlId = kLineShapeBox,
                     .start = 0.0,
                     .allowed = "gaussian, lorentzian or voigt",
                     .choices = kLineShapes,
                     .access = member<Record>([](auto& r) -> auto& { return r.lineShape; })});
        return t;
    }();
    return table;
}

inline const platform::ProgramResources& listResources() {
    using platform::ControlKind;
    static constexpr platform::ControlTemplate kControls[] = {
        {1, ControlKind::pushButton, "Compute", {5, 5, 40, 14}, platform::style::defaultButton},
        {2, ControlKind::pushButton, "Quit", {5, 22, 40, 14}},
        {kGEdits[0], ControlKind::edit, "", {60, 5, 30, 12}, 0, "g.1", 0, "g1"},
        {kGEdits[1], ControlKind::edit, "", {95, 5, 30, 12}, 0, "g.2", 0, "g2"},
        {kGEdits[2], ControlKind::edit, "", {130, 5, 30, 12}, 0, "g.3", 0, "g3"},
        {kWidthEdit, ControlKind::edit, "", {60, 22, 30, 12}, 0, "width", 0, "width"},
        {kLineShapeBox, ControlKind::comboBox, "", {95, 22, 65, 50}, 0, "lineShape", 0, "shape"},
    };
    static const platform::ProgramResources resources = [] {
        platform::ProgramResources r;
        r.name = "lists";
        r.dialog.caption = "Lists";
        r.dialog.width = 170;
        r.dialog.height = 45;
        r.dialog.controls = kControls;
        return r;
    }();
    return resources;
}

// Reads every described control into the record on its commands; paints nothing.
class ListDialog final : public platform::DialogProcedure {
  public:
    void init(platform::DialogHost& host) override {
        writeStartValues<ListRecord>(host, listParameters(), record_);
        showParameterToolTips<ListRecord>(host, listParameters());
    }
    bool command(platform::DialogHost& host, int id, platform::Notification) override {
        readDescribedControl<ListRecord>(host, listParameters(), record_, id);
        return false;
    }
    void paint(platform::DialogHost&, platform::Canvas&) override {}
    ListRecord& parameters() { return record_; }

  private:
    ListRecord record_;
};

}  // namespace epr::testing
