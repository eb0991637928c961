#include "editor/spectrum_pair.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "shell/spectrum_file.hpp"
#include "shell/value_range.hpp"

namespace epr::editor {

namespace {

// Points of the field grid span 1023 steps.
constexpr float kGridSteps = 1023.0f;

bool hasUsableAxis(const SweepSettings& sweep) {
    const double width = static_cast<double>(sweep.fieldMax) - sweep.fieldMin;
    return sweep.frequency > 0.0f && width > 0.0 && std::isfinite(sweep.frequency) &&
           std::isfinite(width);
}

void divide(SpectrumTrace& trace, int count, float divisor) {
    for (float& v : trace.first(count)) {
        v /= divisor;
    }
}

// A value single precision holds.
bool fitsSingle(double value) {
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

// True when no value other than 0 becomes 0 in single precision when multiplied by `factor`.
bool survives(std::span<const float> values, double factor) {
    return std::all_of(values.begin(), values.end(), [factor](float v) {
        return v == 0.0f || static_cast<float>(static_cast<double>(v) * factor) != 0.0f;
    });
}

// True when every value times `factor` (in double) fits single precision.
bool scaledFits(std::span<const float> values, double factor) {
    return std::all_of(values.begin(), values.end(),
                       [factor](float v) { return fitsSingle(static_cast<double>(v) * factor); });
}

}  // namespace

SpectrumFileReading readSpectrumFile(const std::filesystem::path& path, SpectrumTrace& target,
                                     int& pointCount) {
    importers::MeasuredTrace measured = importers::readMeasuredTrace(path, kEditorPoints);
    std::vector<float> values;
    switch (measured.source) {
        case importers::MeasuredTrace::Source::refused:
            return {EditorRefusal::notReadable, 0.0f, {}, measured.reason};
        case importers::MeasuredTrace::Source::measured:
            values = std::move(measured.values);
            break;
        case importers::MeasuredTrace::Source::suiteText: {
            // Read only as far as the 1024th value: a huge file costs no more than that.
            auto reading = epr::readSpectrumFile(path, kEditorPoints);
            if (!reading) {
                return {EditorRefusal::cannotOpen, 0.0f, {}, {}};
            }
            if (reading->stoppedOnBadLine) {
                return {EditorRefusal::badLine, 0.0f, {}, {}};
            }
            values = std::move(reading->values);
            break;
        }
    }
    // The offset and the range in double: values near the single-precision limit of opposite
    // signs lie further apart than a float holds; such a file is refused.
    const auto [offset, range] = offsetAndRange(values);
    if (!fitsSingle(range)) {
        return {EditorRefusal::outOfRange, 0.0f, {}, {}};
    }
    const int n = static_cast<int>(values.size());
    for (int i = 0; i < n; ++i) {
        target.values[static_cast<std::size_t>(i)] =
            static_cast<float>(static_cast<double>(values[static_cast<std::size_t>(i)]) - offset);
    }
    if (n > 0) {
        target.values[0] = 0.0f;
    }
    pointCount = n;
    return {EditorRefusal::none,
            static_cast<float>(range),
            measured.sweep,
            {},
            std::move(measured.warnings)};
}

EditorSweepValues editorSweepValues(const importers::MeasuredSweep& sweep) {
    EditorSweepValues values;
    if (sweep.frequencyMHz) {
        values.frequency = static_cast<float>(*sweep.frequencyMHz);
    }
    if (sweep.axis) {
        const int points = std::min(sweep.axis->points, kEditorPoints);
        if (points >= 2) {
            const double step = (sweep.axis->lastGauss - sweep.axis->firstGauss) / (points - 1);
            values.fieldMin = static_cast<float>(sweep.axis->firstGauss);
            values.fieldMax = static_cast<float>(sweep.axis->firstGauss + step * kGridSteps);
        }
    }
    return values;
}

EditorRefusal loadMaster(EditorState& state, const std::optional<std::filesystem::path>& chosen,
                         SpectrumFileReading* report) {
    state.differenceRange = 0.0f;
    state.integralRange = 0.0f;
    state.masterRequested = true;
    if (!chosen) {
        return EditorRefusal::cancelled;
    }
    // Read into a copy first: a refusal of the scales below leaves everything as it was.
    SpectrumTrace master = state.masterTrace;
    int n = state.pointCount;
    const SpectrumFileReading reading = readSpectrumFile(*chosen, master, n);
    if (report != nullptr) {
        *report = reading;
    }
    if (reading.refusal != EditorRefusal::none) {
        return reading.refusal;
    }
    const float oldScale = state.commonScale;
    const float range = reading.range;
    // B carried into the new scale, in double; refused where it would leave single precision.
    const bool carried = state.slaveScale > 0.0f && range > 0.0f && oldScale > 0.0f;
    if (carried) {
        const double factor = static_cast<double>(oldScale) / range;
        const double slaveScale = static_cast<double>(state.slaveScale) * range / oldScale;
        if (!fitsSingle(slaveScale) || !(slaveScale > 0.0) ||
            !scaledFits(state.slaveTrace.first(n), factor)) {
            return EditorRefusal::outOfRange;
        }
    }
    state.masterTrace = master;
    state.pointCount = n;
    state.commonScale = range;
    // A flat master (range 0) stays as read, all zeros, rather than 0 / 0.
    if (range > 0.0f) {
        divide(state.masterTrace, n, range);
    }
    if (state.slaveScale > 0.0f) {
        if (carried) {
            const double factor = static_cast<double>(oldScale) / range;
            for (float& v : state.slaveTrace.first(n)) {
                v = static_cast<float>(static_cast<double>(v) * factor);
            }
            state.slaveScale =
                static_cast<float>(static_cast<double>(state.slaveScale) * range / oldScale);
        } else {
            // No scale to carry B into: it counts as not loaded, its values stay finite.
            state.slaveScale = 0.0f;
        }
    }
    return EditorRefusal::none;
}

bool hasMaster(const EditorState& state) {
    return state.commonScale > 0.0f;
}

EditorRefusal loadSlave(EditorState& state, const std::optional<std::filesystem::path>& chosen,
                        SpectrumFileReading* report) {
    if (!hasMaster(state)) {
        return EditorRefusal::noMaster;
    }
    state.differenceRange = 0.0f;
    state.integralRange = 0.0f;
    if (!chosen) {
        return EditorRefusal::cancelled;
    }
    SpectrumTrace slave = state.slaveTrace;
    int n = state.pointCount;
    const SpectrumFileReading reading = readSpectrumFile(*chosen, slave, n);
    if (report != nullptr) {
        *report = reading;
    }
    if (reading.refusal != EditorRefusal::none) {
        return reading.refusal;
    }
    const float common = state.commonScale;
    const float range = reading.range;
    if (common >= range) {
        state.slaveTrace = slave;
        state.pointCount = n;
        state.slaveScale = range;
        divide(state.slaveTrace, n, common);
        return EditorRefusal::none;
    }
    // The scale of B, L * L / S, in double: ranges far apart leave single precision (and B
    // could then never be exchanged back); such a B is refused.
    const double slaveScale = static_cast<double>(range) * range / common;
    if (!fitsSingle(slaveScale)) {
        return EditorRefusal::outOfRange;
    }
    state.slaveTrace = slave;
    state.pointCount = n;
    for (int i = 1; i <= n; ++i) {
        state.slaveTrace.point(i) /= range;
        state.masterTrace.point(i) =
            static_cast<float>(static_cast<double>(state.masterTrace.point(i)) * common / range);
    }
    state.commonScale = range;
    state.slaveScale = static_cast<float>(slaveScale);
    return EditorRefusal::none;
}

EditorRefusal exchangeSpectra(EditorState& state) {
    if (!(state.slaveScale > 0.0f)) {
        return EditorRefusal::noSlave;
    }
    // In double, and refused where a trace would leave single precision or vanish in it.
    const double m = static_cast<double>(state.commonScale) / state.slaveScale;
    const auto masterValues = state.masterTrace.first(state.pointCount);
    const auto slaveValues = state.slaveTrace.first(state.pointCount);
    if (!(m > 0.0) || !fitsSingle(m) || !scaledFits(masterValues, m) ||
        !scaledFits(slaveValues, m) || !survives(masterValues, m) || !survives(slaveValues, m)) {
        return EditorRefusal::outOfRange;
    }
    for (int i = 1; i <= state.pointCount; ++i) {
        const double oldMaster = state.masterTrace.point(i);
        state.masterTrace.point(i) = static_cast<float>(m * state.slaveTrace.point(i));
        state.slaveTrace.point(i) = static_cast<float>(m * oldMaster);
    }
    state.differenceRange = 0.0f;
    state.integralRange = 0.0f;
    std::swap(state.commonScale, state.slaveScale);
    std::swap(state.masterSweep, state.slaveSweep);
    return EditorRefusal::none;
}

EditorRefusal adjustSlaveToMaster(EditorState& state) {
    const SweepSettings& a = state.masterSweep;
    const SweepSettings& b = state.slaveSweep;
    if (!hasUsableAxis(a) || !hasUsableAxis(b)) {
        return EditorRefusal::sweepsNotUsable;
    }
    // B's axis as it lies at A's frequency, in double: the scaled axis of a finite sweep stays
    // finite.
    const double ratio = static_cast<double>(a.frequency) / b.frequency;
    const double slaveLow = ratio * b.fieldMin;
    const double slaveHigh = ratio * b.fieldMax;
    const double slaveStep = (slaveHigh - slaveLow) / kGridSteps;
    const double masterLow = a.fieldMin;
    const double masterStep = (static_cast<double>(a.fieldMax) - masterLow) / kGridSteps;
    if (!std::isfinite(slaveLow) || !std::isfinite(slaveHigh) || !(slaveStep > 0.0) ||
        !std::isfinite(slaveStep) || !(masterStep > 0.0)) {
        return EditorRefusal::sweepsNotUsable;
    }
    // First and last master points computed, 2 ... 1023; the limits are applied while the
    // positions are still reals, so that no huge value is converted to an integer.
    const double startPosition = (slaveLow - masterLow) / masterStep + 2.0;
    const double endPosition = (slaveHigh - masterLow) / masterStep + 2.0;
    const int iStart = !(startPosition >= 2.0)  ? 2
                       : startPosition > 1024.0 ? 1024
                                                : static_cast<int>(startPosition);
    const int iEnd = !(endPosition <= 1023.0) ? 1023
                     : endPosition < 0.0      ? 0
                                              : static_cast<int>(endPosition);
    // With no computed point the end fills would reach outside the trace.
    if (iStart > iEnd) {
        return EditorRefusal::noOverlap;
    }

    SpectrumTrace work;
    const SpectrumTrace& slave = state.slaveTrace;
    for (int i = iStart; i <= iEnd; ++i) {
        // 0-based position of master point i on the slave axis.
        const double p = (masterLow + (i - 1) * masterStep - slaveLow) / slaveStep;
        if (p > -1.0 && p < kGridSteps) {
            const int k = static_cast<int>(p);
            const double f = p - k;
            work.point(i) =
                static_cast<float>((1.0 - f) * slave.point(k + 1) + f * slave.point(k + 2));
        }
    }
    std::fill(work.values.begin(), work.values.begin() + (iStart - 1), work.point(iStart));
    std::fill(work.values.begin() + (iEnd - 1), work.values.end(), work.point(iEnd - 1));
    state.slaveTrace.values = work.values;
    state.slaveSweep.frequency = a.frequency;
    state.slaveSweep.fieldMin = a.fieldMin;
    state.slaveSweep.fieldMax = a.fieldMax;
    return EditorRefusal::none;
}

EditorRefusal subtractSlave(EditorState& state) {
    if (!(state.commonScale > 0.0f)) {
        return EditorRefusal::noMaster;
    }
    if (!(state.slaveScale > 0.0f)) {
        return EditorRefusal::noSlave;
    }
    state.integralRange = 0.0f;
    const int n = state.pointCount;
    // In double; a difference that leaves single precision is refused.
    const double k = state.bAmplitude;
    std::array<double, kEditorPoints> difference{};
    double minimum = 0.0;
    double maximum = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double d = k * state.slaveTrace.point(i) + state.masterTrace.point(i);
        difference[static_cast<std::size_t>(i - 1)] = d;
        minimum = i == 1 ? d : std::min(minimum, d);
        maximum = i == 1 ? d : std::max(maximum, d);
    }
    const double range = n >= 2 ? maximum - minimum : 0.0;
    if (!fitsSingle(minimum) || !fitsSingle(maximum) || !fitsSingle(range)) {
        return EditorRefusal::outOfRange;
    }
    for (int i = 1; i <= n; ++i) {
        state.differenceTrace.point(i) =
            static_cast<float>(difference[static_cast<std::size_t>(i - 1)]);
    }
    state.differenceRange = static_cast<float>(range);
    return EditorRefusal::none;
}

EditorRefusal storeDifference(const EditorState& state, const std::filesystem::path& path,
                              bool replaceExisting) {
    if (!(state.differenceRange > 0.0f)) {
        return EditorRefusal::noDifference;
    }
    switch (storeSpectrumFile(path, state.differenceTrace.first(state.pointCount), replaceExisting)
                .failure) {
        case StoreFailure::none:
            return EditorRefusal::none;
        case StoreFailure::exists:
            return EditorRefusal::fileExists;
        case StoreFailure::notAFile:
        case StoreFailure::cannotCreate:
        case StoreFailure::writeFailed:
            break;
    }
    return EditorRefusal::cannotStore;
}

}  // namespace epr::editor
