#include "editor/spectrum_pair.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/spectrum_file.hpp"

namespace epr::editor {

namespace {

// Points of the field grid span 1023 steps.
constexpr float kGridSteps = 1023.0f;

bool hasUsableAxis(const SweepSettings& sweep) {
    return sweep.frequency > 0.0f && sweep.fieldMax - sweep.fieldMin > 0.0f &&
           std::isfinite(sweep.frequency) && std::isfinite(sweep.fieldMax - sweep.fieldMin);
}

void divide(SpectrumTrace& trace, int count, float divisor) {
    for (float& v : trace.first(count)) {
        v /= divisor;
    }
}

}  // namespace

SpectrumFileReading readSpectrumFile(const std::filesystem::path& path, SpectrumTrace& target,
                                     int& pointCount) {
    importers::MeasuredTrace measured = importers::readMeasuredTrace(path, kEditorPoints);
    SpectrumReading reading;
    switch (measured.source) {
        case importers::MeasuredTrace::Source::refused:
            return {EditorRefusal::notReadable, 0.0f, {}, measured.reason};
        case importers::MeasuredTrace::Source::measured:
            reading.values = std::move(measured.values);
            break;
        case importers::MeasuredTrace::Source::suiteText: {
            const auto text = readWholeFile(path);
            if (!text) {
                return {EditorRefusal::cannotOpen, 0.0f, {}, {}};
            }
            reading = readSpectrumText(*text, kEditorPoints);
            if (reading.stoppedOnBadLine) {
                return {EditorRefusal::badLine, 0.0f, {}, {}};
            }
            break;
        }
    }
    const int n = static_cast<int>(reading.values.size());
    std::copy(reading.values.begin(), reading.values.end(), target.values.begin());
    pointCount = n;
    const std::span<float> values = target.first(n);
    if (!values.empty()) {
        const float offset = values[0];
        for (float& v : values.subspan(1)) {
            v -= offset;
        }
        values[0] = 0.0f;
    }
    // The scan starts from 0 at both ends, which the first point, now 0, would give anyway.
    float maximum = 0.0f;
    float minimum = 0.0f;
    for (const float v : values) {
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
    }
    const float range = n >= 2 ? maximum - minimum : 0.0f;
    return {EditorRefusal::none, std::isfinite(range) ? range : 0.0f, measured.sweep, {}};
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
    const SpectrumFileReading reading =
        readSpectrumFile(*chosen, state.masterTrace, state.pointCount);
    if (report != nullptr) {
        *report = reading;
    }
    if (reading.refusal != EditorRefusal::none) {
        return reading.refusal;
    }
    const float oldScale = state.commonScale;
    const float range = reading.range;
    const int n = state.pointCount;
    state.commonScale = range;
    // A flat master (range 0) stays as read, all zeros, rather than 0 / 0.
    if (range > 0.0f) {
        divide(state.masterTrace, n, range);
    }
    if (state.slaveScale > 0.0f) {
        if (range > 0.0f && oldScale > 0.0f) {
            for (float& v : state.slaveTrace.first(n)) {
                v = v * oldScale / range;
            }
            state.slaveScale = state.slaveScale * range / oldScale;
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
    const SpectrumFileReading reading =
        readSpectrumFile(*chosen, state.slaveTrace, state.pointCount);
    if (report != nullptr) {
        *report = reading;
    }
    if (reading.refusal != EditorRefusal::none) {
        return reading.refusal;
    }
    const float common = state.commonScale;
    const float range = reading.range;
    const int n = state.pointCount;
    if (common >= range) {
        state.slaveScale = range;
        divide(state.slaveTrace, n, common);
    } else {
        for (int i = 1; i <= n; ++i) {
            state.slaveTrace.point(i) /= range;
            state.masterTrace.point(i) = state.masterTrace.point(i) * common / range;
        }
        state.commonScale = range;
        state.slaveScale = range * range / common;
    }
    return EditorRefusal::none;
}

EditorRefusal exchangeSpectra(EditorState& state) {
    if (!(state.slaveScale > 0.0f)) {
        return EditorRefusal::noSlave;
    }
    const float m = state.commonScale / state.slaveScale;
    for (int i = 1; i <= state.pointCount; ++i) {
        const float oldMaster = state.masterTrace.point(i);
        state.masterTrace.point(i) = m * state.slaveTrace.point(i);
        state.slaveTrace.point(i) = m * oldMaster;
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
    // B's axis as it lies at A's frequency.
    const float ratio = a.frequency / b.frequency;
    const float slaveLow = ratio * b.fieldMin;
    const float slaveHigh = ratio * b.fieldMax;
    const float slaveStep = (slaveHigh - slaveLow) / kGridSteps;
    const float masterStep = (a.fieldMax - a.fieldMin) / kGridSteps;
    if (!std::isfinite(slaveLow) || !std::isfinite(slaveHigh) || !(slaveStep > 0.0f) ||
        !std::isfinite(slaveStep) || !(masterStep > 0.0f)) {
        return EditorRefusal::sweepsNotUsable;
    }
    // First and last master points computed, 2 ... 1023; the limits are applied while the
    // positions are still reals, so that no huge value is converted to an integer.
    const float startPosition = (slaveLow - a.fieldMin) / masterStep + 2.0f;
    const float endPosition = (slaveHigh - a.fieldMin) / masterStep + 2.0f;
    const int iStart = startPosition < 2.0f      ? 2
                       : startPosition > 1024.0f ? 1024
                                                 : static_cast<int>(startPosition);
    const int iEnd = endPosition > 1023.0f ? 1023
                     : endPosition < 0.0f  ? 0
                                           : static_cast<int>(endPosition);
    // With no computed point the end fills would reach outside the trace.
    if (iStart > iEnd) {
        return EditorRefusal::noOverlap;
    }

    SpectrumTrace work;
    const SpectrumTrace& slave = state.slaveTrace;
    for (int i = iStart; i <= iEnd; ++i) {
        // 0-based position of master point i on the slave axis.
        const float p =
            (a.fieldMin + static_cast<float>(i - 1) * masterStep - slaveLow) / slaveStep;
        if (p > -1.0f && p < kGridSteps) {
            const int k = static_cast<int>(p);
            const float f = p - static_cast<float>(k);
            work.point(i) = (1.0f - f) * slave.point(k + 1) + f * slave.point(k + 2);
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
    const float k = state.bAmplitude;
    for (int i = 1; i <= n; ++i) {
        state.differenceTrace.point(i) = k * state.slaveTrace.point(i) + state.masterTrace.point(i);
    }
    const auto difference = state.differenceTrace.first(n);
    float range = 0.0f;
    if (n >= 2) {
        const auto [minimum, maximum] = std::minmax_element(difference.begin(), difference.end());
        range = *maximum - *minimum;
    }
    state.differenceRange = std::isfinite(range) ? range : 0.0f;
    return EditorRefusal::none;
}

EditorRefusal storeDifference(const EditorState& state, const std::filesystem::path& path,
                              bool replaceExisting) {
    if (!(state.differenceRange > 0.0f)) {
        return EditorRefusal::noDifference;
    }
    switch (
        storeSpectrumFile(path, state.differenceTrace.first(state.pointCount), replaceExisting)) {
        case StoreFailure::none:
            return EditorRefusal::none;
        case StoreFailure::exists:
            return EditorRefusal::fileExists;
        case StoreFailure::cannotCreate:
        case StoreFailure::writeFailed:
            break;
    }
    return EditorRefusal::cannotStore;
}

}  // namespace epr::editor
