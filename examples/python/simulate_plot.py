"""Pellion's powder spectrum for two orientation averages, simulated and plotted.

    PYTHONPATH=build/python python3 examples/python/simulate_plot.py   # writes out/simulate.png
"""

import pathlib

import matplotlib.pyplot as plt

import eprsuite

out = pathlib.Path("out")
out.mkdir(exist_ok=True)

figure, axes = plt.subplots(figsize=(7, 4))
for powder in ("original", "converged"):
    result = eprsuite.simulate("pellion", gZ=2.25, gY=2.05, gX=2.05, fieldMin=2800,
                               fieldMax=3500, powder=powder)
    axes.plot(result.field, result.spectrum, label=f"powder={powder}")
axes.set_xlabel("field (G)")
axes.set_ylabel("dχ''/dB")
axes.set_title("Pellion: gZ = 2.25, gY = gX = 2.05")
axes.legend()
figure.tight_layout()
figure.savefig(out / "simulate.png", dpi=100)
print("stored out/simulate.png")
