"""The eprsuite module against what eprsim gives: every simulator's default run, the readers on
every format of the measured spectra, a fit, the refusals, a stopped fit and two threads."""

import concurrent.futures
import math
import os
import pathlib
import subprocess

import numpy as np
import pytest

import eprsuite

BIN = pathlib.Path(os.environ["EPR_BIN_DIR"])
MEASURED = pathlib.Path(os.environ["EPR_MEASURED_DATA_DIR"])
SIMULATORS = [program.name for program in eprsuite.programs()]


def eprsim(*arguments):
    subprocess.run([str(BIN / "eprsim"), *map(str, arguments)], check=True,
                   stdout=subprocess.DEVNULL)


def spectrum_line(value):
    """A value as --out writes it: seven characters, four decimals, asterisks beyond."""
    text = "%7.4f" % value
    return text if len(text) == 7 else "*" * 7


def test_the_programs_are_the_simulators_of_eprsims_list_with_their_help():
    listing = subprocess.run([str(BIN / "eprsim"), "--help"], check=True,
                             capture_output=True, text=True).stdout
    # In eprsim's order.
    positions = [listing.index(name) for name in SIMULATORS]
    assert positions == sorted(positions)
    for program in eprsuite.programs():
        assert program.name in listing
        for parameter in program.parameters:
            if "." in parameter.name or parameter.kind == "list":
                continue  # a list's elements are on its one line ("g=2.0023 (1 or 3 values")
            assert f"{parameter.name}={parameter.start_text}" in program.help
            low, high = parameter.bounds
            assert low <= high
        assert program.name in eprsuite.simulate.__doc__


def xy_text(result):
    """The --out-xy text of a simulation's columns: fields in %.4f, values in %.7g, empty cells
    where a column is shorter or leaves them empty."""
    columns = [("field_G", result.field)] + list(result.traces.items())
    lines = ["\t".join(name for name, _ in columns)]
    for row in range(max(len(values) for _, values in columns)):
        cells = []
        for name, values in columns:
            if row >= len(values) or math.isnan(values[row]):
                cells.append("")
            else:
                cells.append(("%.4f" if name.endswith("field_G") else "%.7g") % values[row])
        lines.append("\t".join(cells))
    return "\n".join(lines) + "\n"


# What a program needs beyond its start values to give a spectrum at all (a general system
# starts without a line width).
LEAST_RUNNABLE = {"spinsystem": {"gaussianWidth": 1}}


@pytest.mark.parametrize("program", SIMULATORS)
def test_a_default_simulation_is_what_the_batch_stores(program, tmp_path):
    least = LEAST_RUNNABLE.get(program, {})
    eprsim(program, *[f"{name}={value}" for name, value in least.items()], "--out",
           tmp_path / "out.txt", "--out-xy", tmp_path / "xy.txt")
    result = eprsuite.simulate(program, **least)
    assert (tmp_path / "xy.txt").read_text() == xy_text(result)
    stored = (tmp_path / "out.txt").read_text().splitlines()
    assert stored == [spectrum_line(v) for v in result.spectrum]


def test_a_measured_file_on_its_own_sweep_comes_with_its_fields(tmp_path):
    measured = MEASURED / "strong1.dsc"
    eprsim("pellion", "--exp", measured, "fieldMin=3000", "fieldMax=3800", "--out-xy",
           tmp_path / "xy.txt")
    result = eprsuite.simulate("pellion", exp=measured, fieldMin=3000, fieldMax=3800)
    assert list(result.traces) == ["simulated", "measured_field_G", "measured"]
    assert (tmp_path / "xy.txt").read_text() == xy_text(result)


def test_dunmerrows_two_modes_are_traces_by_name():
    result = eprsuite.simulate("dunmerrow", gParallel=8.3)
    assert result.simulated_parallel is result.traces["simulated_parallel"]
    assert np.array_equal(result.spectrum, result.simulated_parallel)
    assert result.simulated_normal.shape == result.field.shape
    with pytest.raises(AttributeError):
        result.no_such_trace


def test_values_are_read_as_name_value_is():
    typed = eprsuite.simulate("pellion", gZ="2.25", powder="converged", thetaSteps="20")
    given = eprsuite.simulate("pellion", gZ=2.25, powder="converged", thetaSteps=20)
    assert np.array_equal(typed.spectrum, given.spectrum)
    flagged = eprsuite.simulate("corvanel", **{"c1.g": 2.0023, "c1.n1": 2, "c1.a1": 15.0})
    assert flagged.spectrum.max() > 0


@pytest.mark.parametrize("stem,files", [
    ("strong1", ["strong1.dsc", "strong1.dta"]),
    ("99090211", ["99090211.dsc"]),
    ("cwX_narrow", ["cwX_narrow.DSC"]),
    ("bes3tint", ["bes3tint.dsc"]),
    ("100416_wt60min", ["100416_wt60min.par", "100416_wt60min.spc"]),
    ("SAMPLE2", ["SAMPLE2.PAR"]),
])
def test_every_format_reads_as_its_text_copy(stem, files):
    table = np.loadtxt(MEASURED / f"{stem}.txt")
    text = eprsuite.read(MEASURED / f"{stem}.txt")
    assert text.frequency is None
    np.testing.assert_array_equal(text.spectrum, table[:, 1])
    for name in files:
        reading = eprsuite.read(str(MEASURED / name))
        assert reading.frequency > 9000
        np.testing.assert_allclose(reading.spectrum, table[:, 1], rtol=1e-6, atol=1e-6)
        np.testing.assert_allclose(reading.field, table[:, 0], atol=0.06)


def test_a_file_of_one_value_per_line_has_no_field(tmp_path):
    eprsim("pellion", "--out", tmp_path / "sim.txt")
    reading = eprsuite.read(tmp_path / "sim.txt")
    assert reading.field is None and reading.frequency is None
    assert reading.spectrum.shape == (1024,)


@pytest.mark.parametrize("call,message", [
    (lambda: eprsuite.simulate("pellion", gZ="abc"), "bad value for gZ: 'abc' is not a number"),
    (lambda: eprsuite.simulate("pellion", gZ=float("inf")), "bad value for gZ"),
    (lambda: eprsuite.simulate("pellion", foo=1), "unknown parameter 'foo'"),
    (lambda: eprsuite.simulate("pellion", thetaSteps=200000), "thetaSteps"),
    (lambda: eprsuite.simulate("nosuch"), "no simulator 'nosuch'"),
    (lambda: eprsuite.read("/nonexistent/a.dsc"), "cannot load /nonexistent/a.dsc"),
    (lambda: eprsuite.fit("corvanel", MEASURED / "strong1.dsc", vary=["c1.n1"]), "c1.n1"),
    (lambda: eprsuite.fit("corvanel", (np.arange(5.0), np.zeros(4)), vary="linewidth"),
     "differ in length"),
    (lambda: eprsuite.fit("corvanel", MEASURED / "strong1.dsc", vary="linewidth",
                          method="fastest"), "bad value for --method"),
])
def test_refusals_are_value_errors_with_the_batchs_message(call, message):
    with pytest.raises(ValueError, match=message.replace("(", r"\(").replace(")", r"\)")):
        call()


def test_an_unreadable_file_gives_the_readers_reason(tmp_path):
    broken = tmp_path / "broken.dsc"
    broken.write_text("#DESC\nXPTS 10\n")
    with pytest.raises(ValueError, match="cannot load .*broken.dsc: "):
        eprsuite.read(broken)


def test_a_fit_of_arrays_recovers_the_values_that_made_them():
    made = eprsuite.simulate("corvanel", linewidth=1.7, **{"c1.g": 2.0123})
    result = eprsuite.fit("corvanel", (made.field, 3.0 * made.spectrum + 0.5),
                          vary=["c1.g", "linewidth"], baseline="constant",
                          linewidth=1.2, **{"c1.g": 2.011})
    assert result.names == ["c1.g", "linewidth"]
    assert result.values["c1.g"] == pytest.approx(2.0123, abs=2e-5)
    assert result.values["linewidth"] == pytest.approx(1.7, rel=2e-3)
    # The measured spectrum is compared as "Get Exp File" loads it: offset removed, scaled.
    np.testing.assert_allclose(result.model, result.measured, atol=1e-3)
    assert result.rms < 1e-2 * result.start_rms
    assert result.correlation.shape == (2, 2)
    assert all(s is not None and s > 0 for s in result.uncertainties.values())
    np.testing.assert_allclose(result.model, result.scale * result.best + result.baseline)
    assert "c1.g" in result.table and not result.cancelled


def test_a_fit_of_a_file_gives_what_eprsim_fit_prints():
    arguments = dict(vary=["c1.g", "linewidth"], baseline="linear", method="global",
                     ranges={"c1.g": (2.0, 2.03), "linewidth": (0.2, 10)})
    result = eprsuite.fit("corvanel", MEASURED / "strong1.dsc", **arguments, linewidth=1,
                          **{"c1.g": 2.01})
    printed = subprocess.run(
        [str(BIN / "eprsim"), "fit", "corvanel", "--exp", str(MEASURED / "strong1.dsc"),
         "--vary", "c1.g,linewidth", "--baseline", "linear", "--method", "global",
         "--range", "c1.g=2.0:2.03", "--range", "linewidth=0.2:10", "c1.g=2.01",
         "linewidth=1"], check=True, capture_output=True, text=True).stdout
    assert printed.splitlines()[:3] == result.table.splitlines()[:3]
    assert result.field[0] == pytest.approx(3375.0) and result.field[-1] == pytest.approx(3425.0)


def test_a_keyboard_interrupt_from_progress_stops_the_fit_and_keeps_its_best_point():
    calls = []

    def progress(rms, simulations):
        calls.append((rms, simulations))
        raise KeyboardInterrupt

    result = eprsuite.fit("pellion", MEASURED / "100416_wt60min.par",
                          vary=["gX", "gY", "gZ", "widthX", "widthY", "widthZ"],
                          baseline="linear", progress=progress, thetaSteps=400, phiSteps=200,
                          gX=1.85, gY=1.93, gZ=2.0, widthX=30, widthY=30, widthZ=30)
    assert len(calls) == 1 and calls[0][1] > 0 and math.isfinite(calls[0][0])
    assert result.cancelled
    assert result.rms <= result.start_rms
    assert all(math.isfinite(v) for v in result.values.values())


def test_another_exception_from_progress_stops_the_fit_and_is_raised():
    def progress(rms, simulations):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        eprsuite.fit("pellion", MEASURED / "100416_wt60min.par", vary=["gZ"],
                     progress=progress, thetaSteps=400, phiSteps=200)


def test_two_threads_simulate_at_once_as_one_does_alone():
    cases = [dict(gZ=2.0 + 0.02 * k, powder="converged") for k in range(8)]
    alone = [eprsuite.simulate("pellion", **case).spectrum for case in cases]
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        together = list(pool.map(lambda case: eprsuite.simulate("pellion", **case).spectrum,
                                 cases))
    for one, other in zip(alone, together):
        np.testing.assert_array_equal(one, other)
