#pragma once

// Hobbelin's program-wide record: a MASTER spectrum A (the sample) and a SLAVE spectrum B (the
// baseline) on one amplitude scale, their field axes, the difference A + k B and its integral.

#include "shell/spectrum_trace.hpp"

namespace epr::editor {

inline constexpr int kEditorPoints = kTraceCapacity;
// Limits and the g cursor are offsets from this middle point in the dialog's boxes.
inline constexpr int kMiddlePoint = 512;

struct EditorState {
    // The traces' own amplitude is not used: the scales and ranges below are their presence
    // marks, and a trace is drawn only while its mark is positive.
    SpectrumTrace masterTrace;
    SpectrumTrace slaveTrace;
    // Number of values of the most recently read file; exchange, subtraction, storing and
    // drawing use the first pointCount points.
    int pointCount = kEditorPoints;
    // Divisor that turned the offset-corrected values into the stored traces; 0: no master.
    float commonScale = 0.0f;
    // The second range value kept for B; 0: no slave.
    float slaveScale = 0.0f;
    // Field axes typed by the user: frequency (MHz), fieldMin and fieldMax (gauss). Point i lies
    // at fieldMin + (i - 1) (fieldMax - fieldMin) / 1023. Their pointCount is not used.
    SweepSettings masterSweep{0.0f, 0.0f, 0.0f, kEditorPoints};
    SweepSettings slaveSweep{0.0f, 0.0f, 0.0f, kEditorPoints};
    float bAmplitude = -1.0f;  // k of the difference A + k B

    SpectrumTrace differenceTrace;
    float differenceRange = 0.0f;  // maximum minus minimum of the difference; 0: none
    SpectrumTrace integralTrace;
    float integralRange = 0.0f;  // range of the first integral before normalisation; 0: none
    // Set by every "Get A spectrum"; the limits and the cursor take effect only from then on.
    bool masterRequested = false;

    int leftLimit = 1;
    int rightLimit = kEditorPoints;
    // Area of the baseline-corrected first integral, in file units times points squared.
    double doubleIntegral = 0.0;
    int gCursor = kMiddlePoint;
};

// Why an operation refused to run (the error tone); the state is then unchanged unless the
// operation says otherwise.
enum class EditorRefusal {
    none,
    cancelled,           // no file chosen
    cannotOpen,          // the file does not exist or cannot be read
    badLine,             // a line that is not a number before the 1024th value
    notReadable,         // a spectrometer's file that the readers refuse
    noMaster,            // needs a master spectrum with a non-zero range
    noSlave,             // needs a slave spectrum
    sweepsNotUsable,     // both frequencies and both sweep widths must be positive
    noOverlap,           // the scaled slave axis reaches no master point
    noDifference,        // needs a non-zero difference
    nothingToIntegrate,  // neither a difference nor a master spectrum
    fileExists,          // an existing file is never replaced
    cannotStore,         // the file cannot be created or written
    outOfRange,          // the values or their scale would exceed single precision
};
const char* describe(EditorRefusal refusal);

}  // namespace epr::editor
