#include "rhombic/pellion_dialog.hpp"

#include <cstdlib>

#include "rhombic/pellion_resources.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/frame.hpp"

namespace epr::rhombic {

namespace {

// The real fields: control, the record field it edits, and its format code.
struct RealField {
    int id;
    float& (*field)(PowderParameters&);
    FieldFormatCode code;
};

constexpr RealField kRealFields[] = {
    {kFieldMinEdit, [](PowderParameters& p) -> float& { return p.sweep.fieldMin; }, 82},
    {kFieldMaxEdit, [](PowderParameters& p) -> float& { return p.sweep.fieldMax; }, 82},
    {kFrequencyEdit, [](PowderParameters& p) -> float& { return p.sweep.frequency; }, 82},
    {kGZEdit, [](PowderParameters& p) -> float& { return p.gZ; }, 74},
    {kGYEdit, [](PowderParameters& p) -> float& { return p.gY; }, 74},
    {kGXEdit, [](PowderParameters& p) -> float& { return p.gX; }, 74},
    {kWidthZEdit, [](PowderParameters& p) -> float& { return p.widthZ; }, 72},
    {kWidthYEdit, [](PowderParameters& p) -> float& { return p.widthY; }, 72},
    {kWidthXEdit, [](PowderParameters& p) -> float& { return p.widthX; }, 72},
};

constexpr int kCountWidth = 4;

}  // namespace

void endProcessOnAbort() {
    std::exit(0);
}

PellionDialog::PellionDialog(AbortHandler onAbort)
    : parameters_(std::make_unique<PowderParameters>()), onAbort_(onAbort) {}

void PellionDialog::init(platform::DialogHost& host) {
    PowderParameters& p = *parameters_;
    p.abortRequested = 0;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    p.sweep.pointCount = kTraceCapacity;
    p.sweep.fieldMin = 2400.0f;
    p.sweep.fieldMax = 4400.0f;
    p.sweep.frequency = 9500.0f;
    p.gZ = 2.05f;
    p.widthZ = 15.0f;
    p.gY = 1.94f;
    p.gX = 1.9f;
    p.widthY = 15.0f;
    p.widthX = 15.0f;
    p.thetaSteps = 40;
    p.phiSteps = 10;
    // Writing a field also reads it back, so each parameter holds the value as shown.
    for (const RealField& f : kRealFields) {
        writeRealField(host, f.id, f.field(p), f.code);
    }
    writeIntField(host, kThetaStepsEdit, p.thetaSteps, kCountWidth);
    writeIntField(host, kPhiStepsEdit, p.phiSteps, kCountWidth);
}

bool PellionDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    PowderParameters& p = *parameters_;
    if (handleSharedCommand(host, id)) {
        return false;
    }
    switch (id) {
        case kGetExpFile:
            loadExperimentalSpectrum(host, fileDialogs_, p.experimentalTrace, p.sweep.pointCount);
            return false;
        case kStoreSimFile:
            storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
            return false;
        case kThetaStepsEdit:
            readIntFieldInto(host, id, p.thetaSteps);
            return false;
        case kPhiStepsEdit:
            readIntFieldInto(host, id, p.phiSteps);
            return false;
        case kComputeCommand: {
            Progress progress;
            progress.cancelled = [&p] { return p.abortRequested == -1; };
            if (simulateRhombicPowder(p, progress) == Completion::cancelled) {
                onAbort_();
                return true;
            }
            host.requestRepaint();
            return true;
        }
        case kAbort:
            p.abortRequested = -1;
            return false;
        default:
            break;
    }
    for (const RealField& f : kRealFields) {
        if (f.id == id) {
            readRealFieldInto(host, id, f.field(p));
        }
    }
    return false;
}

void PellionDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const PowderParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    drawTickAxis(canvas, plotFrame_);
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour);
    }
}

}  // namespace epr::rhombic
