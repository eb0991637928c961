#pragma once

#include <span>

#include "platform/canvas.hpp"
#include "platform/host.hpp"

namespace epr {

// The tick axis lies at this fraction of the screen height; the zero line halfway between the
// dialog's lower edge and it.
inline constexpr float kAxisFraction = 0.9f;
// xPerPoint is the screen width times this (a 1024-point trace spans the screen).
inline constexpr float kPixelsPerPointScale = 0.0009765625f;  // 1 / 1024

inline constexpr platform::Colour kAxisColour{0, 0, 255};
inline constexpr platform::Colour kSimulatedColour{255, 0, 0};
inline constexpr platform::Colour kExperimentalColour{0, 255, 0};
inline constexpr int kTracePenWidth = 2;

// Where traces land on the main window, fixed when the parameter dialog is initialised.
struct PlotFrame {
    int screenWidth = 0;
    int screenHeight = 0;
    int dialogBottom = 0;    // the parameter dialog's lower edge, in the plot's rows
    int zeroLine = 0;        // pixel row of the value 0
    int amplitudeScale = 0;  // pixel rows per unit value
    float xPerPoint = 0.0f;
};

// `zeroFraction` is the fraction of the screen height the zero line is placed against (0.9 in
// every program but one).
PlotFrame makePlotFrame(platform::ScreenSize screen, int dialogBottom,
                        float zeroFraction = kAxisFraction);
// The frame of the running dialog, from the host's screen size and the dialog's lower edge.
PlotFrame plotFrameFor(const platform::DialogHost& host, float zeroFraction = kAxisFraction);

int axisLine(const PlotFrame& frame);

// Pixel column of point i (1-based) and pixel row of a value.
int traceX(const PlotFrame& frame, int point);
int traceY(const PlotFrame& frame, float value);

// The ticks divide the screen width into this many intervals.
inline constexpr int kTickIntervals = 10;
// Pixel column of tick k = 0 ... kTickIntervals.
int tickX(const PlotFrame& frame, int k);

// Eleven upward ticks in blue across the screen width, the first, middle and last ones longer.
void drawTickAxis(platform::Canvas& canvas, const PlotFrame& frame);

// Display settings of the programs that enlarge and shift the drawn traces: each value v is
// drawn as offset + blowup * v.
struct PlotScaling {
    float blowup = 1.0f;
    float offset = 0.0f;
};

// One trace as a polyline over its values (the first pointCount of the trace). A trace holding
// a value that is not finite is not drawn at all.
void drawTrace(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
               const platform::Pen& pen, PlotScaling scaling = {});
void drawTrace(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
               platform::Colour colour, PlotScaling scaling = {});
// A trace whose point i lies at the fractional point firstPoint + (i - 1) pointStep of the
// plot's points (a trace read on another sweep than the one the plot is laid out for): only
// its points that lie within plot points 1 ... lastPoint are drawn.
void drawTraceAt(platform::Canvas& canvas, const PlotFrame& frame, std::span<const float> values,
                 double firstPoint, double pointStep, int lastPoint, const platform::Pen& pen,
                 PlotScaling scaling = {});

}  // namespace epr
