/*
 * Binds each adjustable value of the editor to one field of EditorState, one dialog control and
 * the range it may take. A row carries an accessor that returns a reference into the record, so
 * the same row serves for reading and for writing. The six sweep values share a helper because
 * they differ in name, box, bounds and field alone; the factor and the two limits are written out
 * in full.
 */
#include "editor/hobbelin_parameters.hpp"

#include "editor/hobbelin_resources.hpp"

namespace epr::editor {

namespace {

using Record = EditorState;

// Applies to each end by itself. The order of Bmin and Bmax is tested in adjustSlaveToMaster,
// which refuses a sweep whose width is not positive.
constexpr FitBounds kFieldBounds{0.0, 1.0e6};
// The lower end is above zero because adjustSlaveToMaster divides by B's frequency.
constexpr FitBounds kFrequencyBounds{1.0, 1.0e6};
// Both signs are allowed: the difference is A + k B, so the start value -1 gives A - B.
constexpr FitBounds kFactorBounds{-1.0e3, 1.0e3};
// Up-down positions turned into point indices: -511 + 512 = 1 up to 512 + 512 = 1024.
constexpr FitBounds kLeftPoints{kLeftLow + kMiddlePoint, kLeftHigh + kMiddlePoint};
// Starts one point higher than the left range, at -510 + 512 = 2, so a right limit above the
// lowest left limit always exists.
constexpr FitBounds kRightPoints{kRightLow + kMiddlePoint, kRightHigh + kMiddlePoint};

// Member is a template parameter because every lambda has a type of its own. With the start values
// of 0 a sweep has no width, and adjustSlaveToMaster refuses it until real values are entered.
template <class Member>
ParameterDescription<Record> sweepValue(std::string name, std::string unit, std::string meaning,
                                        int box, FitBounds bounds, Member accessor) {
    return {.name = std::move(name),
            .unit = std::move(unit),
            .meaning = std::move(meaning),
            .controlId = box,
            .format = kSweepFormat,
            .start = 0.0,
            .bounds = bounds,
            .access = member<Record>(accessor)};
}

}  // namespace

const ParameterTable<Record>& hobbelinParameters() {
    static const ParameterTable<Record> table = {
        sweepValue(
            "masterFrequency", "MHz", "frequency of spectrum A (MASTER Freq)", kMasterFrequencyBox,
            kFrequencyBounds, [](auto& r) -> auto& { return r.masterSweep.frequency; }),
        sweepValue(
            "masterFieldMin", "gauss", "low end of A's sweep (MASTER Bmin)", kMasterFieldMinBox,
            kFieldBounds, [](auto& r) -> auto& { return r.masterSweep.fieldMin; }),
        sweepValue(
            "masterFieldMax", "gauss", "high end of A's sweep (MASTER Bmax)", kMasterFieldMaxBox,
            kFieldBounds, [](auto& r) -> auto& { return r.masterSweep.fieldMax; }),
        sweepValue(
            "slaveFrequency", "MHz", "frequency of spectrum B (SLAVE Freq)", kSlaveFrequencyBox,
            kFrequencyBounds, [](auto& r) -> auto& { return r.slaveSweep.frequency; }),
        sweepValue(
            "slaveFieldMin", "gauss", "low end of B's sweep (SLAVE Bmin)", kSlaveFieldMinBox,
            kFieldBounds, [](auto& r) -> auto& { return r.slaveSweep.fieldMin; }),
        sweepValue(
            "slaveFieldMax", "gauss", "high end of B's sweep (SLAVE Bmax)", kSlaveFieldMaxBox,
            kFieldBounds, [](auto& r) -> auto& { return r.slaveSweep.fieldMax; }),
        {.name = "bAmplitude",
         .meaning = "factor k of the difference A + k B (B-amplitude)",
         .controlId = kBAmplitudeBox,
         .format = kBAmplitudeFormat,
         .start = -1.0,
         .bounds = kFactorBounds,
         .access = member<Record>([](auto& r) -> auto& { return r.bAmplitude; })},
        {.name = "leftLimit",
         .unit = "point",
         .meaning = "left integration limit (LEFT shows it minus 512); after --master",
         .kind = ParameterKind::position,
         .controlId = kLeftUpDown,
         .start = 1,
         .bounds = kLeftPoints,
         .access = member<Record>([](auto& r) -> auto& { return r.leftLimit; })},
        {.name = "rightLimit",
         .unit = "point",
         .meaning = "right limit, raised to leftLimit + 1 when not above it; after --master",
         .kind = ParameterKind::position,
         .controlId = kRightUpDown,
         .start = kEditorPoints,
         .bounds = kRightPoints,
         .access = member<Record>([](auto& r) -> auto& { return r.rightLimit; })},
    };
    return table;
}

}  // namespace epr::editor
