#pragma once

// A least-squares fit of a simulator's parameters to a measured spectrum. The simulated trace is
// scaled, and a baseline added, by linear least squares at every evaluation, so amplitude and
// offset are never searched; only the varied parameters are.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "shell/progress.hpp"

namespace epr::fitting {

enum class Baseline { none, constant, linear };
enum class Method { simplex, bobyqa, levmar, global };

// One simulator a fit runs: the varied parameters' values (in the problem's order) in, the
// simulated trace of the problem's points out. Each thread of a fit has one of its own.
class Simulation {
  public:
    virtual ~Simulation() = default;
    // False when no spectrum could be made (a cancelled computation).
    virtual bool simulate(std::span<const double> values, std::span<double> trace) = 0;
};
using SimulationFactory = std::function<std::unique_ptr<Simulation>()>;

// How a varied parameter moves the spectrum, which sets the steps of its numeric derivatives
// (fitting/difference_steps.hpp).
enum class StepKind {
    relative,   // steps a part of its value
    field,      // a field in gauss (a width, a splitting): it moves lines by about itself
    gValue,     // a g-value: a line at B moves by B dg / g
    frequency,  // the microwave frequency: a line at B moves by B dv / v
};

struct VariedParameter {
    std::string name;
    std::string unit;
    double start = 0.0;
    double lower = 0.0;
    double upper = 0.0;
    StepKind step = StepKind::relative;
    // Above 0: a global search spreads its starts evenly in the logarithm from here to `upper`
    // (a width or splitting, whose box spans decades); 0: evenly over the box.
    double spreadFrom = 0.0;
};

// The linear part of the model of one measured spectrum: model = scale s + offset + slope x,
// with x the point's place around the middle of that spectrum, -1 ... 1.
struct LinearModel {
    double scale = 0.0;
    double offset = 0.0;
    double slope = 0.0;
};

struct FitProblem {
    std::vector<VariedParameter> parameters;
    SimulationFactory makeSimulation;
    // The measured spectrum on the simulation's points; several spectra of one sample (two
    // modes, say) one after the other, `spectra` giving their lengths.
    std::vector<double> measured;
    std::vector<std::size_t> spectra;  // points of each spectrum in turn; empty: one spectrum
    std::vector<bool> included;        // the points the fit sees; empty: all of them
    // Each spectrum's residuals are multiplied by its weight (a spectrum of several in a set is
    // weighted by its noise, so that a noisy one does not dominate); empty: all 1.
    std::vector<double> weights;
    Baseline baseline = Baseline::none;
    // The measured points' first field and field step in gauss and the microwave frequency in
    // MHz, for the steps of field, g and frequency parameters; a step of 0 where they are not
    // known (their steps are then relative). Every spectrum lies on the same sweep.
    double firstField = 0.0;
    double fieldStep = 0.0;
    double frequency = 0.0;
    // A hyperfine splitting and the g-value along its axis, both varied: the default method
    // also starts from that g moved so that the lines shift by one and two splittings, where
    // a comb one line off holds a minimum of its own.
    struct Splitting {
        std::size_t g = 0;
        std::size_t splitting = 0;
    };
    std::vector<Splitting> splittings;

    // The first point and the count of each spectrum.
    struct Span {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    std::vector<Span> spectrumSpans() const;
};

// What a running fit shows: the stage and the best point so far, always judged on the spectra
// as they are (a smoothed stage is only the search's way there).
struct FitStatus {
    int stage = 0;           // 0 ... stages - 1
    int stages = 1;          // the smoothed stages and the last one on the spectra as they are
    double smoothing = 0.0;  // the stage's smoothing width in points; 0: none
    double bestRms = 0.0;    // of the best point so far, over the included points
    int simulations = 0;
    std::span<const double> bestModel;  // scale x its simulation + baseline, every point
};

struct FitOptions {
    Method method = Method::levmar;
    int maxSimulations = 20000;
    int threads = 0;    // 0: every core
    unsigned seed = 1;  // the global search's random population
    // Fits first on spectra smoothed over these widths, in points, widest first (coarse to
    // fine), so that lines starting far from their place still find it; then on the spectra as
    // they are. A width above an eighth of the points is left out.
    std::vector<double> coarseWidths = {64.0, 24.0, 8.0};
    // Levenberg-Marquardt alone from the start, on the spectra as they are: a start already
    // in the minimum's basin (a bootstrap's resampled spectrum refitted from the best point).
    bool fromNearMinimum = false;
    // The default method (levmar) also runs from the starts of every Splitting, side by side,
    // and keeps the best; false: from the start alone.
    bool hyperfineStarts = true;
    // False: no Jacobian at the best point, no uncertainties and correlations (not a number).
    bool uncertainties = true;
    // Told whenever a stage begins and whenever the best point improves, from the fit's
    // threads one at a time; the spans are valid only during the call.
    std::function<void(const FitStatus&)> watch;
};

struct FitResult {
    std::vector<double> start;
    std::vector<double> values;
    // One standard deviation, from the Jacobian at the best point and the residual variance;
    // not a number where the parameter is undetermined.
    std::vector<double> uncertainties;
    // False for a parameter the spectrum does not depend on: it has no uncertainty.
    std::vector<bool> determined;
    // True for a value that ended on a bound of its search box, or nearer to it than its
    // uncertainty: held there by the bound, it has no uncertainty (not a number), and the
    // others are those with it held there.
    std::vector<bool> atBound;
    // Correlation coefficients of the varied parameters, row by row (p x p).
    std::vector<double> correlation;
    double startRms = 0.0;
    // Root mean square of the residual over the included points, on the spectra as they are
    // (each spectrum's residuals times its weight): the best point any stage found (a stopped
    // fit's too), never worse than the start.
    double rms = 0.0;
    double scale = 0.0;  // the first spectrum's linear model
    double offset = 0.0;
    double slope = 0.0;               // per half spectrum, the baseline's slope around its middle
    std::vector<LinearModel> linear;  // each spectrum's, in turn
    // Each spectrum's own rms residual over its included points, unweighted, in turn.
    std::vector<double> spectrumRms;
    std::vector<double> bestFit;  // scale x best simulation + baseline, every point
    int simulations = 0;
    double seconds = 0.0;
    bool cancelled = false;
    // Another start's end within the noise of the best (by its sum of squares) at values the
    // uncertainties tell apart: a second minimum the spectrum does not decide; empty: none.
    std::vector<double> otherMinimum;
    double otherRms = 0.0;
};

// Fits the problem. Cancellation (`progress.cancelled`) is asked between simulations; a
// cancelled fit keeps the best point it found on the spectra as they are. `progress.reach(0, n)`
// tells the simulations made.
FitResult fitSpectrum(const FitProblem& problem, const FitOptions& options,
                      const Progress& progress = {});

}  // namespace epr::fitting
