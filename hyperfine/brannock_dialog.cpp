#include "hyperfine/brannock_dialog.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "hyperfine/brannock_resources.hpp"
#include "hyperfine/hyperfine_kernel.hpp"
#include "shell/dialog_fields.hpp"
#include "shell/file_commands.hpp"
#include "shell/frame.hpp"

namespace epr::hyperfine {

namespace {

constexpr FieldFormatCode kSweepCode = 82;
constexpr FieldFormatCode kSpinCode = 31;
constexpr FieldFormatCode kGCode = 74;
constexpr FieldFormatCode kTensorCode = 72;
constexpr FieldFormatCode kIntensityCode = 74;
constexpr FieldFormatCode kDisplayCode = 72;
constexpr int kCountWidth = 2;
constexpr int kStepsWidth = 4;
constexpr int kTrackBarLow = 0;
constexpr int kTrackBarHigh = 200;
constexpr int kBlowupStart = 0;
constexpr int kOffsetStart = 100;

using Member = float ComponentParameters::*;

// A real field of one component: its control for component 1 and 2, and its format.
struct ComponentField {
    std::array<int, 2> ids;
    Member member;
    FieldFormatCode code;
};

// The tensor fields in the order of their ids (1018, among them, is the check box).
constexpr ComponentField kTensorFields[] = {
    {{1014, 1036}, &ComponentParameters::gZ, kGCode},
    {{1015, 1037}, &ComponentParameters::gY, kGCode},
    {{1016, 1038}, &ComponentParameters::gX, kGCode},
    {{1017, 1039}, &ComponentParameters::widthZ, kTensorCode},
    {{1019, 1040}, &ComponentParameters::widthY, kTensorCode},
    {{1020, 1041}, &ComponentParameters::widthX, kTensorCode},
    {{1021, 1042}, &ComponentParameters::metalAZ, kTensorCode},
    {{1022, 1043}, &ComponentParameters::metalAY, kTensorCode},
    {{1023, 1044}, &ComponentParameters::metalAX, kTensorCode},
    {{1024, 1045}, &ComponentParameters::asymBZ, kTensorCode},
    {{1025, 1046}, &ComponentParameters::asymBY, kTensorCode},
    {{1026, 1047}, &ComponentParameters::asymBX, kTensorCode},
    {{1027, 1048}, &ComponentParameters::asymCZ, kTensorCode},
    {{1028, 1049}, &ComponentParameters::asymCY, kTensorCode},
    {{1029, 1050}, &ComponentParameters::asymCX, kTensorCode},
    {{1030, 1051}, &ComponentParameters::ligandAZ, kTensorCode},
    {{1031, 1052}, &ComponentParameters::ligandAY, kTensorCode},
    {{1032, 1053}, &ComponentParameters::ligandAX, kTensorCode},
    {{1033, 1054}, &ComponentParameters::extraAZ, kTensorCode},
    {{1034, 1055}, &ComponentParameters::extraAY, kTensorCode},
    {{1035, 1056}, &ComponentParameters::extraAX, kTensorCode},
};

constexpr ComponentField kMetalSpin{
    {kMetalSpinEdit1, kMetalSpinEdit2}, &ComponentParameters::metalSpin, kSpinCode};
constexpr ComponentField kLigandSpin{
    {kLigandSpinEdit1, kLigandSpinEdit2}, &ComponentParameters::ligandSpin, kSpinCode};
constexpr ComponentField kExtraSpin{
    {kExtraSpinEdit1, kExtraSpinEdit2}, &ComponentParameters::extraSpin, kSpinCode};
constexpr std::array<int, 2> kLigandCountIds{kLigandCountEdit1, kLigandCountEdit2};
constexpr std::array<int, 2> kNaturalAbundanceIds{kNaturalAbundanceBox1, kNaturalAbundanceBox2};

constexpr float kValidSpins[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f};

}  // namespace

void checkSpinValue(platform::DialogHost& host, float& spin) {
    for (const float valid : kValidSpins) {
        if (spin == valid) {
            return;
        }
    }
    spin = 0.0f;
    host.tone(kSpinToneHz, kSpinToneMs);
}

float blowupAt(int position) {
    return std::pow(10.0f, static_cast<float>(position) / 100.0f);
}

float offsetAt(int position) {
    const int d = position - kOffsetStart;
    if (d >= 0) {
        return 0.5f * (std::pow(10.0f, static_cast<float>(d) / 50.0f) - 1.0f);
    }
    return 0.5f * (1.0f - std::pow(10.0f, static_cast<float>(-d) / 50.0f));
}

BrannockDialog::BrannockDialog() : parameters_(std::make_unique<BrannockParameters>()) {}

void BrannockDialog::init(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    plotFrame_ = plotFrameFor(host);
    fileDialogs_ = initFileDialogs();

    for (std::size_t k = 0; k < 2; ++k) {
        host.setChecked(kNaturalAbundanceIds[k], false);
        p.components[k].naturalAbundance = 0;
    }
    host.setTrackBarRange(kBlowupTrackBar, kTrackBarLow, kTrackBarHigh);
    host.setTrackBarPosition(kBlowupTrackBar, kBlowupStart);
    p.plotBlowup = 1.0f;
    host.setTrackBarRange(kOffsetTrackBar, kTrackBarLow, kTrackBarHigh);
    host.setTrackBarPosition(kOffsetTrackBar, kOffsetStart);
    p.plotOffset = 0.0f;

    p.sweep.pointCount = kTraceCapacity;
    p.sweep.fieldMin = 2400.0f;
    p.sweep.fieldMax = 4400.0f;
    p.sweep.frequency = 9500.0f;
    writeRealField(host, kFieldMinEdit, p.sweep.fieldMin, kSweepCode);
    writeRealField(host, kFieldMaxEdit, p.sweep.fieldMax, kSweepCode);
    writeRealField(host, kFrequencyEdit, p.sweep.frequency, kSweepCode);

    p.components[0] = ComponentParameters{};
    p.components[1] = ComponentParameters{};
    p.components[0].relativeIntensity = 1.0f;
    p.components[1].relativeIntensity = 0.0f;
    p.thetaSteps = 100;
    p.phiSteps = 40;

    // Writing a field also reads it back, so each parameter holds the value as shown. The order
    // is that of the ids.
    for (const ComponentField* f : {&kMetalSpin, &kLigandSpin}) {
        writeRealField(host, f->ids[0], p.components[0].*(f->member), f->code);
        writeRealField(host, f->ids[1], p.components[1].*(f->member), f->code);
    }
    writeIntField(host, kLigandCountEdit1, p.components[0].ligandCount, kCountWidth);
    writeIntField(host, kLigandCountEdit2, p.components[1].ligandCount, kCountWidth);
    writeRealField(host, kExtraSpinEdit1, p.components[0].extraSpin, kSpinCode);
    writeRealField(host, kExtraSpinEdit2, p.components[1].extraSpin, kSpinCode);
    writeRealField(host, kRelativeIntensityEdit1, p.components[0].relativeIntensity,
                   kIntensityCode);
    writeRealField(host, kRelativeIntensityEdit2, p.components[1].relativeIntensity,
                   kIntensityCode);
    for (std::size_t k = 0; k < 2; ++k) {
        for (const ComponentField& f : kTensorFields) {
            writeRealField(host, f.ids[k], p.components[k].*(f.member), f.code);
        }
    }
    writeIntField(host, kThetaStepsEdit, p.thetaSteps, kStepsWidth);
    writeIntField(host, kPhiStepsEdit, p.phiSteps, kStepsWidth);
    writeRealField(host, kBlowupEdit, p.plotBlowup, kDisplayCode);
    writeRealField(host, kOffsetEdit, p.plotOffset, kDisplayCode);
}

bool BrannockDialog::command(platform::DialogHost& host, int id, platform::Notification) {
    BrannockParameters& p = *parameters_;
    auto& c = p.components;
    if (handleSharedCommand(host, id)) {
        return false;
    }
    // Every check below runs on every command, in this order; the spin checks in particular
    // catch a spin typed before, whatever control sends the command.
    if (id == kGetExpFile) {
        loadExperimentalSpectrum(host, fileDialogs_, p.experimentalTrace, p.sweep.pointCount);
    }
    if (id == kStoreSimFile) {
        storeSimulatedSpectrum(host, fileDialogs_, p.simulatedTrace, p.sweep.pointCount);
    }
    if (id == kFieldMinEdit) {
        readRealFieldInto(host, id, p.sweep.fieldMin);
    }
    if (id == kFieldMaxEdit) {
        readRealFieldInto(host, id, p.sweep.fieldMax);
    }
    if (id == kFrequencyEdit) {
        readRealFieldInto(host, id, p.sweep.frequency);
    }
    const auto readSpin = [&](const ComponentField& f, std::size_t k) {
        if (id == f.ids[k]) {
            readRealFieldInto(host, id, c[k].*(f.member));
        }
        checkSpinValue(host, c[k].*(f.member));
    };
    readSpin(kMetalSpin, 0);
    readSpin(kMetalSpin, 1);
    for (std::size_t k = 0; k < 2; ++k) {
        if (id == kNaturalAbundanceIds[k]) {
            c[k].naturalAbundance = ~c[k].naturalAbundance;
        }
    }
    readSpin(kLigandSpin, 0);
    readSpin(kLigandSpin, 1);
    for (std::size_t k = 0; k < 2; ++k) {
        if (id == kLigandCountIds[k]) {
            // Truncated toward zero; a count outside 0 ... 6, however large, is stored as 0.
            if (const auto read = readRealField(host, id)) {
                const bool inRange = *read > -1.0f && *read < kMaxLigandCount + 1.0f;
                c[k].ligandCount = inRange ? static_cast<int>(*read) : 0;
            }
        }
    }
    readSpin(kExtraSpin, 0);
    readSpin(kExtraSpin, 1);
    // Component 1's intensity (1012) is read-only and never read.
    if (id == kRelativeIntensityEdit2) {
        readRealFieldInto(host, id, c[1].relativeIntensity);
    }
    for (std::size_t k = 0; k < 2; ++k) {
        for (const ComponentField& f : kTensorFields) {
            if (id == f.ids[k]) {
                readRealFieldInto(host, id, c[k].*(f.member));
            }
        }
    }
    if (id == kThetaStepsEdit) {
        readIntFieldInto(host, id, p.thetaSteps);
    }
    if (id == kPhiStepsEdit) {
        readIntFieldInto(host, id, p.phiSteps);
    }
    // Typed display settings leave the track bars where they are.
    if (id == kBlowupEdit) {
        readRealFieldInto(host, id, p.plotBlowup);
    }
    if (id == kOffsetEdit) {
        readRealFieldInto(host, id, p.plotOffset);
    }
    if (id == kComputeCommand) {
        updateSpectrumWithProgress(host);
        return true;
    }
    if (id == kResetDisplay) {
        resetDisplay(host);
        return true;
    }
    return false;
}

void BrannockDialog::updateSpectrumWithProgress(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    // The bars take the row count as a 16-bit value.
    const int rows = static_cast<std::int16_t>(p.thetaSteps);
    for (const int bar : {kProgressBar1, kProgressBar2}) {
        host.setProgressRange(bar, 1, rows);
        host.setProgressPosition(bar, 1);
    }
    Progress progress;
    progress.reach = [&host](int component, int row) {
        host.setProgressPosition(component == 0 ? kProgressBar1 : kProgressBar2, row);
    };
    updateSpectrum(p, progress);
    host.requestRepaint();
}

void BrannockDialog::resetDisplay(platform::DialogHost& host) {
    BrannockParameters& p = *parameters_;
    host.setTrackBarPosition(kBlowupTrackBar, kBlowupStart);
    p.plotBlowup = 1.0f;
    writeRealField(host, kBlowupEdit, p.plotBlowup, kDisplayCode);
    host.setTrackBarPosition(kOffsetTrackBar, kOffsetStart);
    p.plotOffset = 0.0f;
    writeRealField(host, kOffsetEdit, p.plotOffset, kDisplayCode);
    host.requestRepaint();
}

bool BrannockDialog::scroll(platform::DialogHost& host, int) {
    // Either bar: both settings follow both positions.
    BrannockParameters& p = *parameters_;
    p.plotBlowup = blowupAt(host.trackBarPosition(kBlowupTrackBar));
    writeRealField(host, kBlowupEdit, p.plotBlowup, kDisplayCode);
    p.plotOffset = offsetAt(host.trackBarPosition(kOffsetTrackBar));
    writeRealField(host, kOffsetEdit, p.plotOffset, kDisplayCode);
    host.requestRepaint();
    return true;
}

void BrannockDialog::paint(platform::DialogHost&, platform::Canvas& canvas) {
    const BrannockParameters& p = *parameters_;
    const int n = usablePointCount(p.sweep);
    const PlotScaling scaling{p.plotBlowup, p.plotOffset};
    drawTickAxis(canvas, plotFrame_);
    drawTrace(canvas, plotFrame_, p.simulatedTrace.first(n), kSimulatedColour, scaling);
    if (p.experimentalTrace.amplitude > 0.0f) {
        drawTrace(canvas, plotFrame_, p.experimentalTrace.first(n), kExperimentalColour, scaling);
    }
}

}  // namespace epr::hyperfine
