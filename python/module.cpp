// The eprsuite Python module: the suite's simulators, readers and fits in-process, with NumPy
// arrays in and out. Every call goes through what eprsim runs: a simulation is the program's
// batch entry run through its dialog on the headless host, a reading the readers' table, a fit
// `eprsim fit`. Values given by keyword are the texts NAME=VALUE would carry, so that they are
// read by the same rules; a refusal is a ValueError with the batch's message. The GIL is let go
// while a kernel or a fit runs.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch.hpp"
#include "python/fit_run.hpp"
#include "python/measured_table.hpp"
#include "python/program_catalog.hpp"
#include "python/reading.hpp"
#include "python/simulation.hpp"

namespace py = pybind11;

namespace epr::python {

namespace {

// How often a running fit's caller looks at it: its progress callback and Ctrl+C.
constexpr std::chrono::milliseconds kFitWatchInterval{50};

template <class Values>
py::array_t<double> arrayOf(const Values& values) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    double* out = array.mutable_data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        out[i] = static_cast<double>(values[i]);
    }
    return array;
}

std::vector<double> doublesOf(const py::handle& values, const char* what) {
    const auto array =
        py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
    if (!array || array.ndim() != 1) {
        throw py::value_error(std::string(what) + " must be a one-dimensional array of numbers");
    }
    return std::vector<double>(array.data(), array.data() + array.size());
}

// The text NAME=VALUE carries for a value given from Python: a text as it is, a flag as the
// batch spells it, a list's values separated by commas, an integer in digits and a real number
// as Python writes it back (the shortest text of the same double), so that the number rule
// reads it as typed.
std::string valueText(const std::string& name, const py::handle& value) {
    if (py::isinstance<py::bool_>(value)) {
        return value.cast<bool>() ? "on" : "off";
    }
    if (py::isinstance<py::str>(value)) {
        return value.cast<std::string>();
    }
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        std::string items;  // a list parameter's values, separated by commas
        for (const auto& item : value) {
            items += (items.empty() ? "" : ",") + valueText(name, item);
        }
        return items;
    }
    if (PyLong_Check(value.ptr()) || PyIndex_Check(value.ptr())) {
        return py::str(py::int_(py::reinterpret_borrow<py::object>(value)));
    }
    if (PyFloat_Check(value.ptr()) || py::hasattr(value, "__float__")) {
        return py::repr(py::float_(py::reinterpret_borrow<py::object>(value)));
    }
    throw py::type_error(name + ": give a number or a text, not " +
                         std::string(py::str(py::type::handle_of(value).attr("__name__"))));
}

void appendAssignments(std::vector<std::string>& arguments, const py::dict& values) {
    for (const auto& [key, value] : values) {
        const std::string name = py::str(key);
        arguments.push_back(name + "=" + valueText(name, value));
    }
}

std::string numberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// ---- simulate

struct SimulationResult {
    std::string program;
    py::object field;
    py::object spectrum;
    py::dict traces;
};

py::object traceNamed(const SimulationResult& result, const std::string& name) {
    if (result.traces.contains(name)) {
        return result.traces[py::str(name)];
    }
    throw py::attribute_error("the simulation of " + result.program + " has no trace '" + name +
                              "'");
}

SimulationResult simulateProgram(const std::string& program, const py::kwargs& given) {
    py::dict values = given;
    std::vector<std::string> arguments;
    if (values.contains("exp")) {
        const py::object exp = values.attr("pop")("exp");
        if (!exp.is_none()) {
            arguments.push_back("--exp");
            arguments.push_back(py::str(py::module_::import("os").attr("fspath")(exp)));
        }
    }
    if (values.contains("options")) {
        const py::object options = values.attr("pop")("options");
        if (!options.is_none()) {
            for (const auto& option : options) {
                arguments.push_back(py::str(option));
            }
        }
    }
    appendAssignments(arguments, values);
    AxisTableRows rows;
    {
        const py::gil_scoped_release release;
        rows = simulateColumns(program, arguments);
    }
    SimulationResult result{program, arrayOf(rows.axis), py::none(), {}};
    for (std::size_t c = 0; c < rows.names.size(); ++c) {
        const std::string name(rows.names[c]);
        py::array_t<double> trace = arrayOf(rows.cells[c]);
        if (result.spectrum.is_none() && name.starts_with("simulated")) {
            result.spectrum = trace;
        }
        result.traces[py::str(name)] = trace;
    }
    // A trace on fields of its own (a measured file on another sweep) beside its field column,
    // named as --out-xy names them.
    for (const OwnAxisColumn& own : rows.ownColumns) {
        const std::string name(own.name);
        result.traces[py::str(name + (own.points ? "_point" : "_field_G"))] = arrayOf(own.fields);
        result.traces[py::str(name)] = arrayOf(own.values);
    }
    return result;
}

// ---- read

struct ReadingResult {
    py::object field;
    py::object spectrum;
    py::object frequency;
    std::string format;
    std::vector<std::string> warnings;
};

ReadingResult readFile(const py::object& path) {
    const std::string name = py::str(py::module_::import("os").attr("fspath")(path));
    ReadSpectrum spectrum;
    {
        const py::gil_scoped_release release;
        spectrum = readSpectrum(name);
    }
    ReadingResult result{py::none(), arrayOf(spectrum.values), py::none(), spectrum.format,
                         spectrum.warnings};
    if (spectrum.axis) {
        const importers::FieldAxis& axis = *spectrum.axis;
        const auto n = spectrum.values.size();
        std::vector<double> field(n);
        for (std::size_t i = 0; i < n; ++i) {
            field[i] = n > 1 ? axis.firstGauss + (axis.lastGauss - axis.firstGauss) *
                                                     static_cast<double>(i) /
                                                     static_cast<double>(n - 1)
                             : axis.firstGauss;
        }
        result.field = arrayOf(field);
    }
    if (spectrum.frequencyMHz) {
        result.frequency = py::float_(*spectrum.frequencyMHz);
    }
    return result;
}

// ---- fit

struct FitResultView {
    std::string program;
    std::vector<std::string> names;
    py::dict start;
    py::dict values;
    py::dict uncertainties;
    py::dict atBound;
    py::dict units;
    py::object correlation;
    double rms = 0.0;
    double startRms = 0.0;
    double scale = 0.0;
    py::object field;
    py::object measured;
    py::object best;
    py::object model;
    py::object baseline;
    int simulations = 0;
    double seconds = 0.0;
    bool cancelled = false;
    std::string table;
};

FitResultView viewOf(const std::string& program, const FitOutcome& outcome) {
    FitResultView view;
    view.program = program;
    view.names = outcome.names;
    const std::size_t p = outcome.names.size();
    for (std::size_t j = 0; j < p; ++j) {
        const py::str name(outcome.names[j]);
        view.start[name] = outcome.start[j];
        view.values[name] = outcome.values[j];
        view.units[name] = outcome.units[j];
        const double sigma = outcome.uncertainties[j];
        view.atBound[name] = j < outcome.atBound.size() && outcome.atBound[j];
        view.uncertainties[name] = outcome.determined[j] && !std::isnan(sigma)
                                       ? py::object(py::float_(sigma))
                                       : py::none();
    }
    py::array_t<double> correlation({static_cast<py::ssize_t>(p), static_cast<py::ssize_t>(p)});
    for (std::size_t i = 0; i < p * p && i < outcome.correlation.size(); ++i) {
        correlation.mutable_data()[i] = outcome.correlation[i];
    }
    view.correlation = correlation;
    view.rms = outcome.rms;
    view.startRms = outcome.startRms;
    view.scale = outcome.scale;
    view.field = arrayOf(outcome.field);
    view.measured = arrayOf(outcome.measured);
    view.best = arrayOf(outcome.best);
    view.model = arrayOf(outcome.model);
    std::vector<double> baseline(outcome.model.size());
    for (std::size_t i = 0; i < baseline.size() && i < outcome.best.size(); ++i) {
        baseline[i] = outcome.model[i] - outcome.scale * outcome.best[i];
    }
    view.baseline = arrayOf(baseline);
    view.simulations = outcome.simulations;
    view.seconds = outcome.seconds;
    view.cancelled = outcome.cancelled;
    view.table = outcome.table;
    return view;
}

std::vector<std::string> fitArguments(const std::string& measuredPath, const py::object& vary,
                                      const py::object& tie, const py::object& ranges,
                                      const py::object& include, const std::string& method,
                                      const std::string& baseline, const py::dict& start) {
    std::vector<std::string> arguments{"--exp", measuredPath};
    const auto names = py::isinstance<py::str>(vary)
                           ? std::vector<std::string>{vary.cast<std::string>()}
                           : vary.cast<std::vector<std::string>>();
    std::string varied;
    for (const std::string& name : names) {
        varied += (varied.empty() ? "" : ",") + name;
    }
    arguments.insert(arguments.end(), {"--vary", varied});
    if (!tie.is_none()) {
        const py::object pairs = py::isinstance<py::dict>(tie) ? tie.attr("items")() : tie;
        for (const auto& pair : pairs) {
            const auto [follower, leader] = pair.cast<std::pair<std::string, std::string>>();
            arguments.insert(arguments.end(), {"--tie", follower + "=" + leader});
        }
    }
    if (!ranges.is_none()) {
        for (const auto& [name, range] : ranges.cast<py::dict>()) {
            const auto [low, high] = range.cast<std::pair<double, double>>();
            arguments.insert(arguments.end(),
                             {"--range", std::string(py::str(name)) + "=" + numberText(low) + ":" +
                                             numberText(high)});
        }
    }
    if (!include.is_none()) {
        for (const auto& range : include) {
            const auto [low, high] = range.cast<std::pair<double, double>>();
            arguments.insert(arguments.end(),
                             {"--include", numberText(low) + ":" + numberText(high)});
        }
    }
    arguments.insert(arguments.end(), {"--method", method, "--baseline", baseline});
    appendAssignments(arguments, start);
    return arguments;
}

// Runs the fit on a thread of its own while this one, with the GIL, calls `progress` with the
// best rms and the simulations made and sees Ctrl+C: a KeyboardInterrupt (from either) stops the
// fit, which keeps its best point; any other exception from `progress` stops it and is raised.
FitOutcome watchFit(const std::string& program, const std::vector<std::string>& arguments,
                    const py::object& progress) {
    FitWatch watch;
    std::optional<FitOutcome> outcome;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<py::error_already_set> raised;
    int reported = 0;
    {
        const py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                FitOutcome result = runProgramFit(program, arguments, watch);
                const std::lock_guard lock(mutex);
                outcome = std::move(result);
            } catch (...) {
                const std::lock_guard lock(mutex);
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            ended.notify_all();
        });
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (ended.wait_for(lock, kFitWatchInterval, [&] { return done; })) {
                    break;
                }
            }
            const py::gil_scoped_acquire acquire;
            try {
                if (PyErr_CheckSignals() != 0) {
                    throw py::error_already_set();
                }
                const int simulations = watch.simulations();
                const bool rated = std::isfinite(watch.bestRms());  // a best point exists
                if (!progress.is_none() && rated && simulations != reported &&
                    !watch.stopRequested()) {
                    reported = simulations;
                    progress(watch.bestRms(), simulations);
                }
            } catch (py::error_already_set& error) {
                if (!error.matches(PyExc_KeyboardInterrupt) && !raised) {
                    raised.emplace(std::move(error));
                }
                watch.requestStop();
            }
        }
        worker.join();
    }
    if (raised) {
        throw std::move(*raised);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*outcome);
}

FitResultView fitProgram(const std::string& program, const py::object& measured,
                         const py::object& vary, const py::object& tie, const py::object& ranges,
                         const py::object& include, const std::string& method,
                         const std::string& baseline, const py::object& progress,
                         const py::kwargs& start) {
    if (!progress.is_none() && !PyCallable_Check(progress.ptr())) {
        throw py::type_error("progress must be callable with the rms and the simulations made");
    }
    std::unique_ptr<MeasuredTable> table;
    std::string path;
    if (py::isinstance<py::str>(measured) || py::hasattr(measured, "__fspath__")) {
        path = py::str(py::module_::import("os").attr("fspath")(measured));
    } else {
        const auto pair = measured.cast<py::sequence>();
        if (pair.size() != 2) {
            throw py::value_error("measured must be a file name or a pair (field, spectrum)");
        }
        table = std::make_unique<MeasuredTable>(doublesOf(pair[0], "the measured field"),
                                                doublesOf(pair[1], "the measured spectrum"));
        path = table->path().string();
    }
    const std::vector<std::string> arguments =
        fitArguments(path, vary, tie, ranges, include, method, baseline, start);
    return viewOf(program, watchFit(program, arguments, progress));
}

// ---- docstrings from the descriptions

std::string programList() {
    std::string text;
    for (const ProgramEntry& program : simulatorCatalog()) {
        text += "    " + program.name + ": " + program.summary + "\n";
        std::string line = "        ";
        for (const ParameterEntry& parameter : program.parameters) {
            if (line.size() + parameter.name.size() + 1 > 96) {
                text += line + "\n";
                line = "        ";
            }
            line += parameter.name + " ";
        }
        text += line + "\n";
    }
    return text;
}

const std::string& simulateDoc() {
    static const std::string doc =
        "simulate(program, /, *, exp=None, options=None, **values) -> Simulation\n\n"
        "Runs a simulator as `eprsim PROGRAM NAME=VALUE ...` runs it, through its dialog, and\n"
        "returns its columns as --out-xy stores them: .field (gauss), .spectrum (the first\n"
        "simulated trace) and .traces, every column by name (also as attributes).\n"
        "Each value is a number, a flag (True/False) or a text, read as NAME=VALUE is; a\n"
        "component's name such as 'c1.g' is given as **{'c1.g': 2.003}. exp= loads a measured\n"
        "file as --exp does; options= passes further batch options (['--distributed']).\n"
        "An unknown name or a refused value raises ValueError with the batch's message.\n\n"
        "Programs and their parameters (eprsuite.programs() has units, starts and bounds):\n" +
        programList();
    return doc;
}

const std::string& fitDoc() {
    static const std::string doc =
        "fit(program, measured, /, *, vary, tie=None, ranges=None, include=None,\n"
        "    method='levmar', baseline='none', progress=None, **start) -> FitResult\n\n"
        "Fits the parameters named in `vary` to `measured` (a file name, or a pair of arrays\n"
        "field in gauss and spectrum) as `eprsim fit` does: tie={'gY': 'gX'},\n"
        "ranges={'c1.g': (2.0, 2.03)}, include=[(low, high), ...] in gauss, method simplex,\n"
        "bobyqa, levmar or global, baseline none, constant or linear; the other keywords are\n"
        "start values and fixed parameters. progress(rms, simulations) is called while the fit\n"
        "runs; a KeyboardInterrupt (Ctrl+C, or raised by progress) stops the fit and keeps its\n"
        "best point (.cancelled is then True).\n\n"
        "Programs: " +
        [] {
            std::string names;
            for (const ProgramEntry& program : simulatorCatalog()) {
                names += (names.empty() ? "" : ", ") + program.name;
            }
            return names;
        }() +
        "\n";
    return doc;
}

}  // namespace

}  // namespace epr::python

PYBIND11_MODULE(eprsuite, module) {
    using namespace epr::python;
    module.doc() =
        "The bio-EPR suite's simulators, readers and fits in Python, with NumPy arrays.\n\n"
        "programs() lists the simulators and their parameters; simulate(), read() and fit()\n"
        "run what eprsim runs, in this process.";

    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) {
                std::rethrow_exception(error);
            }
        } catch (const epr::batch::UsageError& refusal) {
            PyErr_SetString(PyExc_ValueError, refusal.what());
        }
    });

    py::class_<ParameterEntry>(module, "Parameter",
                               "A simulator's parameter, as its description gives it.")
        .def_readonly("name", &ParameterEntry::name)
        .def_readonly("unit", &ParameterEntry::unit)
        .def_readonly("meaning", &ParameterEntry::meaning)
        .def_readonly("kind", &ParameterEntry::kind,
                      "real, count, flag, choice, position or list (a list is given as a "
                      "sequence, or as the batch's text 'a,b,c')")
        .def_readonly("role", &ParameterEntry::role,
                      "physical, g-value, experimental, display, discrete or constant")
        .def_readonly("start", &ParameterEntry::start)
        .def_readonly("start_text", &ParameterEntry::startText)
        .def_property_readonly(
            "bounds",
            [](const ParameterEntry& p) { return std::pair<double, double>(p.lower, p.upper); },
            "the (lower, upper) bounds a fit may use; infinite where there is none")
        .def_readonly("fittable", &ParameterEntry::fittable)
        .def_readonly("choices", &ParameterEntry::choices)
        .def("__repr__", [](const ParameterEntry& p) {
            return "<Parameter " + p.name + "=" + p.startText +
                   (p.unit.empty() ? "" : " " + p.unit) + ">";
        });

    py::class_<ProgramEntry>(module, "Program", "A simulator of the suite.")
        .def_readonly("name", &ProgramEntry::name)
        .def_readonly("summary", &ProgramEntry::summary)
        .def_readonly("help", &ProgramEntry::help, "what eprsim PROGRAM --help prints")
        .def_readonly("parameters", &ProgramEntry::parameters)
        .def("__repr__",
             [](const ProgramEntry& p) { return "<Program " + p.name + ": " + p.summary + ">"; });

    module.def(
        "programs", [] { return simulatorCatalog(); },
        "programs() -> list of Program: the simulators in eprsim's order, each with its summary,\n"
        "its --help and its parameters (name, unit, meaning, kind, role, start, bounds).");

    py::class_<SimulationResult>(module, "Simulation", "The columns of a simulator's run.")
        .def_readonly("program", &SimulationResult::program)
        .def_readonly("field", &SimulationResult::field,
                      "the field of every row in gauss, as --out-xy's first column")
        .def_readonly("spectrum", &SimulationResult::spectrum, "the first simulated trace")
        .def_readonly("traces", &SimulationResult::traces,
                      "every column by name, as --out-xy names them; not a number in a cell a "
                      "shorter column leaves empty; a trace on fields of its own beside them "
                      "(NAME_field_G)")
        .def("__getattr__", &traceNamed)
        .def("__repr__", [](const SimulationResult& r) {
            std::string names;
            for (const auto& [name, trace] : r.traces) {
                names += (names.empty() ? "" : ", ") + std::string(py::str(name));
            }
            return "<Simulation of " + r.program + ": " + names + ">";
        });

    module.def("simulate", &simulateProgram, py::arg("program"), py::pos_only(),
               simulateDoc().c_str());

    py::class_<ReadingResult>(module, "Reading", "A measured spectrum as a reader gives it.")
        .def_readonly("field", &ReadingResult::field,
                      "the field of every point in gauss; None where the file has no axis")
        .def_readonly("spectrum", &ReadingResult::spectrum, "the values as stored")
        .def_readonly("frequency", &ReadingResult::frequency,
                      "the microwave frequency in MHz; None where the file has none")
        .def_readonly("format", &ReadingResult::format)
        .def_readonly("warnings", &ReadingResult::warnings)
        .def("__repr__", [](const ReadingResult& r) {
            return "<Reading " + r.format + ", " + std::to_string(py::len(r.spectrum)) + " points>";
        });

    module.def("read", &readFile, py::arg("path"),
               "read(path) -> Reading: a measured spectrum of any format the readers take\n"
               "(BES3T, ESP, SpecMan, Magnettech, JEOL, Adani, CIQTEK, text tables, one value\n"
               "per line). A refused file raises ValueError with the reader's reason.");

    py::class_<FitResultView>(module, "FitResult", "The outcome of a fit.")
        .def_readonly("program", &FitResultView::program)
        .def_readonly("names", &FitResultView::names, "the varied parameters, in order")
        .def_readonly("start", &FitResultView::start)
        .def_readonly("values", &FitResultView::values)
        .def_readonly("uncertainties", &FitResultView::uncertainties,
                      "one standard deviation by name; None where undetermined or at a bound")
        .def_readonly("at_bound", &FitResultView::atBound,
                      "by name: True where a bound of the search held the value")
        .def_readonly("units", &FitResultView::units)
        .def_readonly("correlation", &FitResultView::correlation,
                      "the correlation matrix, rows and columns in the order of .names")
        .def_readonly("rms", &FitResultView::rms)
        .def_readonly("start_rms", &FitResultView::startRms)
        .def_readonly("scale", &FitResultView::scale)
        .def_readonly("field", &FitResultView::field, "the measured points' fields in gauss")
        .def_readonly("measured", &FitResultView::measured,
                      "the measured spectrum as the fit compares it: loaded as \"Get Exp "
                      "File\" loads it, its offset removed and scaled")
        .def_readonly("best", &FitResultView::best,
                      "the best simulation at the measured points' fields")
        .def_readonly("model", &FitResultView::model, "scale x best + baseline")
        .def_readonly("baseline", &FitResultView::baseline, "the fitted baseline at every point")
        .def_readonly("simulations", &FitResultView::simulations)
        .def_readonly("seconds", &FitResultView::seconds)
        .def_readonly("cancelled", &FitResultView::cancelled)
        .def_readonly("table", &FitResultView::table, "what eprsim fit prints")
        .def("__repr__", [](const FitResultView& r) {
            return "<FitResult of " + r.program + ": rms " + std::to_string(r.rms) +
                   (r.cancelled ? ", stopped" : "") + ">";
        });

    module.def("fit", &fitProgram, py::arg("program"), py::arg("measured"), py::pos_only(),
               py::kw_only(), py::arg("vary"), py::arg("tie") = py::none(),
               py::arg("ranges") = py::none(), py::arg("include") = py::none(),
               py::arg("method") = "levmar", py::arg("baseline") = "none",
               py::arg("progress") = py::none(), fitDoc().c_str());
}
