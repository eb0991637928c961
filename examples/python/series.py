"""A series of 50 spectra over a parameter: Pellion's converged powder spectrum as gZ moves from
2.05 to 2.30, simulated on two threads side by side and shown as a map.

    PYTHONPATH=build/python python3 examples/python/series.py   # writes out/series.png
"""

import concurrent.futures
import pathlib

import matplotlib.pyplot as plt
import numpy as np

import eprsuite

out = pathlib.Path("out")
out.mkdir(exist_ok=True)

g_values = np.linspace(2.05, 2.30, 50)


def spectrum(gz):
    return eprsuite.simulate("pellion", gZ=float(gz), gY=2.05, gX=2.05, powder="converged")


with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
    results = list(pool.map(spectrum, g_values))
field = results[0].field
spectra = np.array([r.spectrum for r in results])

figure, axes = plt.subplots(figsize=(7, 4))
limit = np.abs(spectra).max()
axes.pcolormesh(field, g_values, spectra, cmap="RdBu_r", vmin=-limit, vmax=limit,
                shading="nearest")
axes.set_xlabel("field (G)")
axes.set_ylabel("gZ")
axes.set_title(f"{len(results)} spectra, gY = gX = 2.05")
figure.tight_layout()
figure.savefig(out / "series.png", dpi=100)
print(f"stored out/series.png ({len(results)} spectra of {field.size} points)")
