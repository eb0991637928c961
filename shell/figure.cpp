#include "shell/figure.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "shell/spectrum_trace.hpp"

namespace epr {

namespace {

using platform::Colour;
using platform::FigureOptions;
using platform::PlotPoint;

// The design page; fonts and gaps scale with a page of another size, within limits.
constexpr double kDesignWidth = 16000.0;
constexpr double kDesignHeight = 10000.0;
constexpr double kSmallestScale = 0.6;
constexpr double kLargestScale = 1.6;

// Sizes in figure units (0.01 mm) on the design page.
constexpr double kTickText = 300.0;
constexpr double kTitleText = 330.0;
constexpr double kCaptionText = 280.0;
constexpr double kMargin = 250.0;
constexpr double kMajorTick = 150.0;
constexpr double kMinorTick = 80.0;
constexpr double kTextGap = 60.0;
constexpr double kRightMargin = 500.0;
constexpr double kLegendInset = 150.0;
constexpr double kLegendPadding = 100.0;
constexpr double kLegendSample = 700.0;
constexpr double kFrameWidth = 18.0;
constexpr double kTraceWidth = 22.0;
// A digit of the sans-serif font is about 0.64 of its height wide; texts are estimated so.
constexpr double kCharacterWidth = 0.64;
constexpr double kPaddingFraction = 0.05;  // above and below the traces' values
constexpr int kMaxDecimals = 12;

constexpr Colour kInk{0, 0, 0};
constexpr Colour kCaptionInk{60, 60, 60};
constexpr std::array<Colour, 2> kSimulatedColours{{{210, 0, 0}, {0, 80, 200}}};
constexpr std::array<Colour, 2> kMeasuredColours{{{0, 0, 0}, {120, 120, 120}}};
constexpr std::array<Colour, 3> kDerivedColours{{{0, 120, 0}, {140, 60, 170}, {0, 130, 160}}};

int units(double value) {
    return static_cast<int>(std::lround(value));
}

int estimatedWidth(const std::string& text, int size) {
    // UTF-8 continuation bytes do not start a character.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return units(static_cast<double>(characters) * kCharacterWidth * size);
}

// Decimals that write `value` exactly (within the rounding of a product of a few numbers:
// 2.0022422 needs all seven).
int decimalsOf(double value) {
    for (int decimals = 0; decimals < kMaxDecimals; ++decimals) {
        const double scaled = value * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-9 * std::max(1.0, std::abs(scaled))) {
            return decimals;
        }
    }
    return kMaxDecimals;
}

// Decimals that write every multiple of a tick step exactly: 1, 2 or 5 times a power of ten, or
// 2.5 times one of 10 and up. The step may be the difference of two ticks, with its rounding.
int stepDecimals(double step) {
    return std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-6)), 0, kMaxDecimals);
}

// Steps 1, 2, 2.5, 5 times powers of ten, from about `smallest` upward.
struct NiceStep {
    double step = 0.0;
};
std::vector<NiceStep> niceSteps(double smallest, int count) {
    constexpr std::array<double, 4> kMantissas{1.0, 2.0, 2.5, 5.0};
    std::vector<NiceStep> steps;
    double power = std::pow(10.0, std::floor(std::log10(smallest)) - 1.0);
    while (static_cast<int>(steps.size()) < count) {
        for (const double mantissa : kMantissas) {
            // 2.5 only where it adds no decimal to those of 5 (25, 250, ...).
            if (mantissa == 2.5 && power < 10.0) {
                continue;
            }
            if (mantissa * power >= smallest * (1.0 - 1e-9)) {
                steps.push_back({mantissa * power});
            }
        }
        power *= 10.0;
    }
    return steps;
}

std::vector<double> multiplesIn(double low, double high, double step) {
    std::vector<double> values;
    const double first = std::ceil(low / step - 1e-9);
    const double last = std::floor(high / step + 1e-9);
    for (double k = first; k <= last; k += 1.0) {
        values.push_back(k * step);
    }
    return values;
}

double unitScale(const PlotAxis& axis, const FigureOptions& options) {
    return axis.unit == AxisUnit::gauss && options.unit == platform::FigureUnit::millitesla ? 0.1
                                                                                            : 1.0;
}

// The axis value of point i (1-based) in gauss or as a point number.
double axisValueOfPoint(const PlotAxis& axis, int point) {
    if (axis.points < 2) {
        return axis.first;
    }
    return axis.first + (axis.last - axis.first) * (point - 1) / (axis.points - 1);
}

bool drawable(const FigureTrace& trace) {
    return !trace.values.empty() && std::all_of(trace.values.begin(), trace.values.end(),
                                                [](float v) { return std::isfinite(v); });
}

Colour colourFor(FigureTraceKind kind, int index) {
    const auto pick = [index](const auto& colours) {
        return colours[static_cast<std::size_t>(index) % colours.size()];
    };
    switch (kind) {
        case FigureTraceKind::measured:
            return pick(kMeasuredColours);
        case FigureTraceKind::simulated:
            return pick(kSimulatedColours);
        case FigureTraceKind::derived:
            break;
    }
    return pick(kDerivedColours);
}

int xOf(const FigureLayout& layout, double value) {
    return layout.plot.left + units((value - layout.axisLow) / (layout.axisHigh - layout.axisLow) *
                                    layout.plot.width());
}

int yOf(const FigureLayout& layout, double value) {
    return layout.plot.bottom - units((value - layout.valueLow) /
                                      (layout.valueHigh - layout.valueLow) * layout.plot.height());
}

// The axis the figure draws: the content's, or point numbers where it gives no distinct, finite
// ends (a sweep typed as 0 ... 0).
PlotAxis drawnAxis(const PlotAxis& axis) {
    const int points = std::max(2, axis.points);
    if (std::isfinite(axis.first) && std::isfinite(axis.last) && axis.first != axis.last &&
        axis.points >= 2) {
        return axis;
    }
    return pointAxis(points);
}

bool hasGScale(const FigureContent& content, const FigureOptions& options) {
    const PlotAxis axis = drawnAxis(content.axis);
    return options.gScale && axis.unit == AxisUnit::gauss && content.frequency > 0.0 &&
           std::isfinite(content.frequency) && std::max(axis.first, axis.last) > 0.0;
}

// The numbered field ticks: as many as fit with a gap of one and a half digits between them,
// fewer until the numbers, written with the decimals their step needs, keep that gap.
std::vector<double> fieldTickValues(const FigureLayout& layout) {
    const int gap = units(1.5 * layout.tickTextSize);
    for (int maxTicks = std::max(2, layout.plot.width() / std::max(1, gap) + 1); maxTicks >= 2;
         --maxTicks) {
        std::vector<double> values = niceTicks(layout.axisLow, layout.axisHigh, maxTicks);
        if (values.size() < 2) {
            continue;
        }
        const int decimals = stepDecimals(values[1] - values[0]);
        int widest = 0;
        for (const double value : values) {
            widest =
                std::max(widest, estimatedWidth(fixedText(value, decimals), layout.tickTextSize));
        }
        if (xOf(layout, values[1]) - xOf(layout, values[0]) >= widest + gap) {
            return values;
        }
    }
    return {};
}

// Where the first significant digit of |value| lies: 1 for 2.5, 4 for 3390, 0 for 0.75, -1 for
// 0.05 (a positive value).
int leadingDigitPlace(double value) {
    return static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
}

// The significant digits the field numbers carry: a g-value written with more would claim a
// precision the field scale does not have, and one of a finer step than they resolve repeats
// its neighbour's text.
int fieldDigits(const FigureLayout& layout, std::span<const double> fieldTicks) {
    const int decimals = fieldTicks.size() >= 2 ? stepDecimals(fieldTicks[1] - fieldTicks[0]) : 0;
    return leadingDigitPlace(std::max(std::abs(layout.axisLow), std::abs(layout.axisHigh))) +
           decimals;
}

std::vector<FigureTick> gTicks(const FigureContent& content, const FigureLayout& layout,
                               double scale, int significantDigits) {
    const double toGauss = 1.0 / scale;
    const double highField = layout.axisHigh * toGauss;
    // Toward zero field g grows without bound: the scale stops at a fiftieth of the top field.
    const double lowField = std::max(layout.axisLow * toGauss, highField / 50.0);
    const double constant = static_cast<double>(kResonanceConstant) * content.frequency;
    const double gLow = constant / highField;
    const double gHigh = constant / lowField;
    if (!(gHigh > gLow) || !std::isfinite(gHigh)) {
        return {};
    }
    const int gap = units(1.5 * layout.tickTextSize);
    // Numbers of one step share their decimals ("2.0", "2.2"); on the mixed steps of a wide
    // scale each has its own fewest ("4", "3.5", "3").
    const auto tickAt = [&](double g, double decimalsFrom) {
        return FigureTick{g, xOf(layout, constant / g * scale),
                          fixedText(g, decimalsOf(decimalsFrom))};
    };
    const auto apart = [&](const FigureTick& a, const FigureTick& b) {
        const int needed = (estimatedWidth(a.text, layout.tickTextSize) +
                            estimatedWidth(b.text, layout.tickTextSize)) /
                               2 +
                           gap;
        return std::abs(a.x - b.x) >= needed;
    };
    const auto byX = [](const FigureTick& a, const FigureTick& b) { return a.x < b.x; };
    // A step is written with the decimals it needs, at most as many as the field numbers'
    // digits leave after the g-values' integer digits; finer steps are passed over.
    const int mostDecimals = std::max(0, significantDigits - leadingDigitPlace(gLow));
    std::vector<NiceStep> steps = niceSteps((gHigh - gLow) / 200.0, 40);
    std::erase_if(steps,
                  [&](const NiceStep& step) { return stepDecimals(step.step) > mostDecimals; });

    // One step over the whole scale, where that gives at least four numbers.
    for (const NiceStep& candidate : steps) {
        std::vector<FigureTick> ticks;
        for (const double g : multiplesIn(gLow, gHigh, candidate.step)) {
            if (g > 0.0) {
                ticks.push_back(tickAt(g, candidate.step));
            }
        }
        if (ticks.size() < 2) {
            break;
        }
        bool spaced = true;
        for (std::size_t i = 1; spaced && i < ticks.size(); ++i) {
            spaced = apart(ticks[i], ticks[i - 1]);
        }
        if (spaced) {
            if (ticks.size() >= 4) {
                std::sort(ticks.begin(), ticks.end(), byX);
                return ticks;
            }
            break;
        }
    }

    // A wide sweep crowds the high g-values toward low field: from the low-g end, each next
    // number is the next multiple of the finest step that keeps it apart, the steps only growing.
    std::vector<FigureTick> ticks;
    std::size_t stepIndex = 0;
    for (; stepIndex < steps.size(); ++stepIndex) {
        const double step = steps[stepIndex].step;
        const double first = std::ceil(gLow / step - 1e-9) * step;
        if (first > gHigh) {
            return {};
        }
        const FigureTick start = tickAt(first, first);
        const FigureTick next = tickAt(first + step, first + step);
        if (first + step > gHigh || apart(start, next)) {
            ticks.push_back(start);
            break;
        }
    }
    while (!ticks.empty() && stepIndex < steps.size()) {
        const double g = ticks.back().value;
        bool placed = false;
        for (std::size_t k = stepIndex; k < steps.size() && !placed; ++k) {
            const double step = steps[k].step;
            const double next = (std::floor(g / step + 1e-9) + 1.0) * step;
            if (next > gHigh * (1.0 + 1e-9)) {
                break;
            }
            const FigureTick tick = tickAt(next, next);
            if (apart(tick, ticks.back())) {
                ticks.push_back(tick);
                stepIndex = k;
                placed = true;
            }
        }
        if (!placed) {
            break;
        }
    }
    std::sort(ticks.begin(), ticks.end(), byX);
    return ticks;
}

// How many points of the paths lie within `rect` grown by `margin`.
int pointsInside(const std::vector<FigurePath>& paths, const FigureRect& rect, int margin) {
    int count = 0;
    for (const FigurePath& path : paths) {
        for (const PlotPoint& p : path.points) {
            if (p.x >= rect.left - margin && p.x <= rect.right + margin &&
                p.y >= rect.top - margin && p.y <= rect.bottom + margin) {
                ++count;
            }
        }
    }
    return count;
}

FigureRect legendAt(const FigureLayout& layout, LegendCorner corner, int width, int height,
                    int inset) {
    const bool right = corner == LegendCorner::topRight || corner == LegendCorner::bottomRight;
    const bool top = corner == LegendCorner::topRight || corner == LegendCorner::topLeft;
    const int left = right ? layout.plot.right - inset - width : layout.plot.left + inset;
    const int upper = top ? layout.plot.top + inset : layout.plot.bottom - inset - height;
    return {left, upper, left + width, upper + height};
}

struct LegendChoice {
    LegendCorner corner = LegendCorner::topRight;
    FigureRect rect;
    int covered = 0;
};

LegendChoice bestCorner(const FigureLayout& layout, const std::vector<FigurePath>& paths, int width,
                        int height, int inset, bool topOnly) {
    constexpr std::array<LegendCorner, 4> kCorners{LegendCorner::topRight, LegendCorner::topLeft,
                                                   LegendCorner::bottomRight,
                                                   LegendCorner::bottomLeft};
    LegendChoice best;
    best.covered = std::numeric_limits<int>::max();
    for (const LegendCorner corner : kCorners) {
        if (topOnly && corner != LegendCorner::topRight && corner != LegendCorner::topLeft) {
            continue;
        }
        const FigureRect rect = legendAt(layout, corner, width, height, inset);
        const int covered = pointsInside(paths, rect, inset / 2);
        if (covered < best.covered) {
            best = {corner, rect, covered};
        }
    }
    return best;
}

}  // namespace

std::vector<double> niceTicks(double low, double high, int maxTicks) {
    if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || maxTicks < 2) {
        return {};
    }
    for (const NiceStep& candidate : niceSteps((high - low) / maxTicks, 12)) {
        std::vector<double> values = multiplesIn(low, high, candidate.step);
        if (static_cast<int>(values.size()) <= maxTicks) {
            return values;
        }
    }
    return {};
}

std::vector<FigurePath> figurePaths(const FigureContent& content, const FigureLayout& layout) {
    const PlotAxis axis = drawnAxis(content.axis);
    std::vector<FigurePath> paths;
    std::array<int, 3> used{};
    for (const FigureTraceKind kind :
         {FigureTraceKind::measured, FigureTraceKind::derived, FigureTraceKind::simulated}) {
        for (const FigureTrace& trace : content.traces) {
            if (trace.kind != kind || !drawable(trace)) {
                continue;
            }
            FigurePath path{&trace, colourFor(kind, used[static_cast<std::size_t>(kind)]++), {}};
            const PlotAxis own = trace.axis ? drawnAxis(*trace.axis) : axis;
            const int count = std::min(static_cast<int>(trace.values.size()), own.points);
            const double low = std::min(axis.first, axis.last);
            const double high = std::max(axis.first, axis.last);
            path.points.reserve(static_cast<std::size_t>(count));
            for (int i = 1; i <= count; ++i) {
                const double field = axisValueOfPoint(own, i);
                if (trace.axis && (field < low || field > high)) {
                    continue;
                }
                const double value = field * layout.axisScale;
                path.points.push_back(
                    {xOf(layout, value),
                     yOf(layout,
                         static_cast<double>(trace.values[static_cast<std::size_t>(i - 1)]))});
            }
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

FigureLayout layoutFigure(const FigureContent& content, const FigureOptions& options) {
    FigureLayout layout;
    layout.page = platform::figureExtent(options);
    const double w = layout.page.width;
    const double h = layout.page.height;
    const double s =
        std::clamp(std::min(w / kDesignWidth, h / kDesignHeight), kSmallestScale, kLargestScale);
    layout.tickTextSize = units(kTickText * s);
    layout.titleTextSize = units(kTitleText * s);
    layout.captionTextSize = units(kCaptionText * s);
    const PlotAxis axis = drawnAxis(content.axis);
    layout.axisScale = unitScale(axis, options);
    layout.axisLow = std::min(axis.first, axis.last) * layout.axisScale;
    layout.axisHigh = std::max(axis.first, axis.last) * layout.axisScale;
    layout.xTitle = axis.unit == AxisUnit::point                       ? "Point"
                    : options.unit == platform::FigureUnit::millitesla ? "Magnetic field (mT)"
                                                                       : "Magnetic field (G)";

    // Left and right first: the g-scale's numbers depend on them, and the top on those.
    const double left = 2.0 * kMargin * s + 1.3 * layout.titleTextSize;
    layout.plot.left = units(left);
    layout.plot.right = units(w - kRightMargin * s);
    const std::vector<double> values = layout.axisHigh > layout.axisLow && layout.plot.width() > 0
                                           ? fieldTickValues(layout)
                                           : std::vector<double>();
    if (hasGScale(content, options) && layout.axisHigh > layout.axisLow &&
        layout.plot.width() > 0) {
        layout.gTicks = gTicks(content, layout, layout.axisScale, fieldDigits(layout, values));
        // A scale whose numbers repeat tells nothing: none then.
        const auto sameText = [](const FigureTick& a, const FigureTick& b) {
            return a.text == b.text;
        };
        if (std::adjacent_find(layout.gTicks.begin(), layout.gTicks.end(), sameText) !=
            layout.gTicks.end()) {
            layout.gTicks.clear();
        }
    }

    // From the top: the g title and the g numbers, or a margin; the plot; the numbers, the
    // field title and the caption.
    const double top = kMargin * s + (!layout.gTicks.empty()
                                          ? 1.3 * layout.titleTextSize + 1.3 * layout.tickTextSize +
                                                (kMajorTick + kTextGap) * s
                                          : kMargin * s);
    const double bottom = (kMargin + kMajorTick + 2.0 * kTextGap) * s + 1.3 * layout.tickTextSize +
                          1.5 * layout.titleTextSize + 1.6 * layout.captionTextSize;
    layout.plot.top = units(top);
    layout.plot.bottom = units(h - bottom);

    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const FigureTrace& trace : content.traces) {
        if (drawable(trace)) {
            for (const float v : trace.values.first(
                     std::min(trace.values.size(), static_cast<std::size_t>(axis.points)))) {
                low = std::min(low, static_cast<double>(v));
                high = std::max(high, static_cast<double>(v));
            }
        }
    }
    if (!(high >= low)) {
        low = -0.5;
        high = 0.5;
    } else if (!(high - low > 1e-12 * std::max(1.0, std::abs(high)))) {
        low -= 0.5;
        high += 0.5;
    }
    const double padding = (high - low) * kPaddingFraction;
    layout.valueLow = low - padding;
    layout.valueHigh = high + padding;

    if (!(layout.axisHigh > layout.axisLow) || layout.plot.width() <= 0 ||
        layout.plot.height() <= 0) {
        return layout;
    }

    if (values.size() >= 2) {
        const double step = values[1] - values[0];
        const int decimals = stepDecimals(step);
        for (const double value : values) {
            layout.ticks.push_back({value, xOf(layout, value), fixedText(value, decimals)});
        }
        const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double minorStep = step / (std::abs(mantissa - 2.0) < 1e-6 ? 4.0 : 5.0);
        if (minorStep / (layout.axisHigh - layout.axisLow) * layout.plot.width() >= 60.0 * s) {
            for (const double value : multiplesIn(layout.axisLow, layout.axisHigh, minorStep)) {
                const bool major = std::any_of(values.begin(), values.end(), [&](double v) {
                    return std::abs(v - value) < minorStep * 1e-3;
                });
                if (!major) {
                    layout.minorTicks.push_back(xOf(layout, value));
                }
            }
        }
    }

    // The legend in the corner the traces leave free; when none is free, room above them.
    int labelWidth = 0;
    int entries = 0;
    for (const FigureTrace& trace : content.traces) {
        if (drawable(trace)) {
            labelWidth = std::max(labelWidth, estimatedWidth(trace.label, layout.tickTextSize));
            ++entries;
        }
    }
    const int legendWidth =
        units((kLegendSample + 2.0 * kLegendPadding) * s + 0.5 * layout.tickTextSize) + labelWidth;
    const int legendHeight = units(entries * 1.35 * layout.tickTextSize + 2.0 * kLegendPadding * s);
    const int inset = units(kLegendInset * s);
    LegendChoice choice =
        bestCorner(layout, figurePaths(content, layout), legendWidth, legendHeight, inset, false);
    if (choice.covered > 0 && legendHeight + 2 * inset < layout.plot.height() / 2) {
        const double band = static_cast<double>(legendHeight + 2 * inset) /
                            (layout.plot.height() - legendHeight - 2 * inset);
        layout.valueHigh += (layout.valueHigh - layout.valueLow) * band;
        choice = bestCorner(layout, figurePaths(content, layout), legendWidth, legendHeight, inset,
                            true);
    }
    layout.legendCorner = choice.corner;
    layout.legend = entries > 0 ? choice.rect : FigureRect{};
    return layout;
}

void drawFigure(platform::Canvas& canvas, const FigureContent& content,
                const FigureOptions& options) {
    const FigureLayout layout = layoutFigure(content, options);
    const FigureRect& plot = layout.plot;
    if (plot.width() <= 0 || plot.height() <= 0) {
        return;
    }
    const double s = static_cast<double>(layout.tickTextSize) / kTickText;
    const int frameWidth = std::max(1, units(kFrameWidth * s));
    const auto text = [&](int x, int y, const std::string& string, int size,
                          platform::HorizontalAlign horizontal, platform::VerticalAlign vertical,
                          platform::TextDirection direction = platform::TextDirection::horizontal,
                          Colour colour = kInk) {
        canvas.drawText(x, y, string, {size, colour, horizontal, vertical, direction});
    };
    const auto line = [&](int x0, int y0, int x1, int y1) {
        canvas.moveTo(x0, y0);
        canvas.lineTo(x1, y1);
    };

    // The traces first, then the frame over their ends.
    for (const FigurePath& path : figurePaths(content, layout)) {
        canvas.setPen({path.colour, std::max(1, units(kTraceWidth * s))});
        canvas.drawPolyline(path.points);
    }

    canvas.setPen({kInk, frameWidth});
    const PlotPoint frame[] = {{plot.left, plot.top},
                               {plot.right, plot.top},
                               {plot.right, plot.bottom},
                               {plot.left, plot.bottom},
                               {plot.left, plot.top}};
    canvas.drawPolyline(frame);
    const int major = units(kMajorTick * s);
    for (const FigureTick& tick : layout.ticks) {
        line(tick.x, plot.bottom, tick.x, plot.bottom + major);
    }
    for (const int x : layout.minorTicks) {
        line(x, plot.bottom, x, plot.bottom + units(kMinorTick * s));
    }
    for (const FigureTick& tick : layout.gTicks) {
        line(tick.x, plot.top, tick.x, plot.top - major);
    }

    const int gap = units(kTextGap * s);
    const int numbersTop = plot.bottom + major + gap;
    for (const FigureTick& tick : layout.ticks) {
        text(tick.x, numbersTop, tick.text, layout.tickTextSize, platform::HorizontalAlign::centre,
             platform::VerticalAlign::top);
    }
    const int centreX = (plot.left + plot.right) / 2;
    const int titleTop = numbersTop + units(1.3 * layout.tickTextSize);
    text(centreX, titleTop, layout.xTitle, layout.titleTextSize, platform::HorizontalAlign::centre,
         platform::VerticalAlign::top);
    if (!layout.gTicks.empty()) {
        const int numbersBottom = plot.top - major - gap;
        for (const FigureTick& tick : layout.gTicks) {
            text(tick.x, numbersBottom, tick.text, layout.tickTextSize,
                 platform::HorizontalAlign::centre, platform::VerticalAlign::bottom);
        }
        text(centreX, numbersBottom - units(1.45 * layout.tickTextSize), "g", layout.titleTextSize,
             platform::HorizontalAlign::centre, platform::VerticalAlign::bottom);
    }
    // The y title reads upward beside the frame, its glyphs' tops toward the page's edge.
    text(plot.left - units(kMargin * s), (plot.top + plot.bottom) / 2, content.yTitle,
         layout.titleTextSize, platform::HorizontalAlign::centre, platform::VerticalAlign::baseline,
         platform::TextDirection::upward);

    // The caption: the program and its key parameters, made smaller when it is long.
    const std::string caption =
        content.caption.empty() ? content.program : content.program + " \u2014 " + content.caption;
    const int available = layout.page.width - 2 * units(kMargin * s);
    int captionSize = layout.captionTextSize;
    const int estimated = estimatedWidth(caption, captionSize);
    if (estimated > available) {
        captionSize = std::max(units(0.6 * captionSize), captionSize * available / estimated);
    }
    text(units(kMargin * s), layout.page.height - units(kMargin * s), caption, captionSize,
         platform::HorizontalAlign::left, platform::VerticalAlign::bottom,
         platform::TextDirection::horizontal, kCaptionInk);

    if (layout.legend.width() > 0) {
        const int row = units(1.35 * layout.tickTextSize);
        const int padding = units(kLegendPadding * s);
        int y = layout.legend.top + padding + row / 2;
        for (const FigurePath& path : figurePaths(content, layout)) {
            const int sampleLeft = layout.legend.left + padding;
            const int sampleRight = sampleLeft + units(kLegendSample * s);
            canvas.setPen({path.colour, std::max(1, units(kTraceWidth * s))});
            line(sampleLeft, y, sampleRight, y);
            text(sampleRight + units(0.5 * layout.tickTextSize),
                 y + units(0.36 * layout.tickTextSize), path.trace->label, layout.tickTextSize,
                 platform::HorizontalAlign::left, platform::VerticalAlign::baseline);
            y += row;
        }
    }
}

}  // namespace epr
