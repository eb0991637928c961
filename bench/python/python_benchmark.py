"""The Python module's speed against the suite's own: Pellion's converged defaults simulated
1000 times from Python beside the kernel's own time (rhombic_benchmark), and one fit from Python
beside the same fit run by eprsim fit.

    cmake --build build --target python_benchmark
"""

import json
import pathlib
import statistics
import subprocess
import sys
import time

import eprsuite

BIN = pathlib.Path(sys.argv[1])
MEASURED = pathlib.Path(__file__).resolve().parents[2] / "tests/data/measured"
CALLS = 1000
FIT_RUNS = 5


def kernel_microseconds():
    run = subprocess.run([str(BIN / "rhombic_benchmark"),
                          "--benchmark_filter=pellionDefaultsConverged",
                          "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True)
    for entry in json.loads(run.stdout)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            return entry["real_time"]
    raise RuntimeError("rhombic_benchmark gave no median")


def simulate_microseconds():
    eprsuite.simulate("pellion", powder="converged")
    rounds = []
    for _ in range(5):
        start = time.perf_counter()
        for _ in range(CALLS):
            eprsuite.simulate("pellion", powder="converged")
        rounds.append((time.perf_counter() - start) / CALLS * 1e6)
    return statistics.median(rounds)


FIT = dict(vary=["gX", "gY", "gZ", "widthX", "widthY", "widthZ"], baseline="linear",
           powder="converged", gX=1.85, gY=1.93, gZ=2.0, widthX=30, widthY=30, widthZ=30)
FIT_ARGUMENTS = ["--vary", "gX,gY,gZ,widthX,widthY,widthZ", "--baseline", "linear",
                 "powder=converged", "gX=1.85", "gY=1.93", "gZ=2.0", "widthX=30", "widthY=30",
                 "widthZ=30"]


def fit_seconds():
    measured = MEASURED / "100416_wt60min.par"
    python, batch = [], []
    for _ in range(FIT_RUNS):
        start = time.perf_counter()
        eprsuite.fit("pellion", measured, **FIT)
        python.append(time.perf_counter() - start)
        start = time.perf_counter()
        subprocess.run([str(BIN / "eprsim"), "fit", "pellion", "--exp", str(measured),
                        *FIT_ARGUMENTS], check=True, stdout=subprocess.DEVNULL)
        batch.append(time.perf_counter() - start)
    return statistics.median(python), statistics.median(batch)


kernel = kernel_microseconds()
per_call = simulate_microseconds()
print(f"simulate('pellion', powder='converged'): {per_call:.1f} us per call over {CALLS} calls "
      f"(target < 500 us); the kernel alone {kernel:.1f} us, overhead {per_call - kernel:.1f} us "
      f"(target < 50 us)")
python, batch = fit_seconds()
print(f"fit of Pellion's six parameters to 100416_wt60min: {python:.3f} s from Python, "
      f"{batch:.3f} s by eprsim fit ({100 * (python / batch - 1):+.1f} %, target within 10 %)")
