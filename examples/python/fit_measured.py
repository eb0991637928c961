"""One isotropic line fitted to a measured X-band spectrum of the repository, plotted with the
measured spectrum and the residual.

    PYTHONPATH=build/python python3 examples/python/fit_measured.py   # writes out/fit.png
"""

import pathlib

import matplotlib.pyplot as plt

import eprsuite

measured = pathlib.Path(__file__).resolve().parents[2] / "tests/data/measured/strong1.dsc"
out = pathlib.Path("out")
out.mkdir(exist_ok=True)


def progress(rms, simulations):
    print(f"  rms {rms:.5f} after {simulations} simulations")


result = eprsuite.fit("corvanel", measured, vary=["c1.g", "linewidth"], baseline="linear",
                      method="global", ranges={"c1.g": (2.0, 2.03), "linewidth": (0.2, 10)},
                      progress=progress, linewidth=1, **{"c1.g": 2.01})
for name in result.names:
    print(f"{name:10} {result.values[name]:.6f} +- {result.uncertainties[name]:.2g}"
          f" {result.units[name]}")
print(f"rms {result.rms:.5f} (at the start {result.start_rms:.5f})")

figure, (top, bottom) = plt.subplots(2, 1, figsize=(7, 5), sharex=True,
                                     gridspec_kw={"height_ratios": [3, 1]})
top.plot(result.field, result.measured, color="tab:green", label="measured")
top.plot(result.field, result.model, color="tab:red", label="fit")
top.legend()
top.set_title(f"strong1: g = {result.values['c1.g']:.5f}, "
              f"half width {result.values['linewidth']:.3f} G")
bottom.plot(result.field, result.measured - result.model, color="tab:gray")
bottom.set_ylabel("residual")
bottom.set_xlabel("field (G)")
figure.tight_layout()
figure.savefig(out / "fit.png", dpi=100)
print("stored out/fit.png")
