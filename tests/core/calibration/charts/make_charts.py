#!/usr/bin/python3
"""Makes the charts the calibration's accuracy is measured on, and their true values.

Run by hand, /usr/bin/python3 make_charts.py (Debian's python3-matplotlib and
python3-pil); the test suite only reads what this wrote. For each chart NAME it
writes NAME.png (or .jpg) and NAME.txt with the true positions, taken from
matplotlib's own transforms:

    picture NAME.png
    scale x linear|log
    scale y linear|log
    tilt 0|1                     tilt correction needed (the page is rotated)
    origin PX PY VX VY           the origin, at labelled ticks
    farx PX PY VX                the far point of the X axis, at a labelled tick
    fary PX PY VY                the far point of the Y axis, at a labelled tick
    point PX PY VX VY            one data point, drawn as a dot

Positions are picture pixels as doubles, X to the right and Y downwards, with
pixel (i, j) covering [i, i + 1) x [j, j + 1): matplotlib's display coordinates
with Y turned over (they count from the bottom).
"""

import io
import math
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DPI = 100


def to_picture(ax, height, x, y):
    """Data values to picture pixels (Y downwards)."""
    dx, dy = ax.transData.transform((x, y))
    return float(dx), float(height - dy)


def chart(name, xs, ys, xlim, ylim, xscale="linear", yscale="linear", size=(6.4, 4.8), title=None, page=None):
    """Draws one chart; returns the figure, its axes and the true values (not yet written)."""
    fig = plt.figure(figsize=size, dpi=DPI)
    if page is None:
        ax = fig.add_axes([0.1613, 0.1377, 0.7791, 0.7583])  # edges between pixels, as scans have them
    else:
        ax = fig.add_axes(page)
    ax.set_xscale(xscale)
    ax.set_yscale(yscale)
    ax.set_xlim(*xlim)
    ax.set_ylim(*ylim)
    ax.plot(xs, ys, "-", color="0.6", linewidth=0.8)
    ax.plot(xs, ys, "o", color="black", markersize=3)
    ax.grid(True, which="major", color="0.85", linewidth=0.5)
    if title:
        ax.set_title(title, fontsize=9)
    ax.tick_params(labelsize=8)
    fig.canvas.draw()
    height = fig.get_size_inches()[1] * DPI
    x0, x1 = xlim
    y0, y1 = ylim
    lines = [
        f"scale x {xscale}",
        f"scale y {yscale}",
        "tilt 0",
        "origin %.4f %.4f %r %r" % (*to_picture(ax, height, x0, y0), x0, y0),
        "farx %.4f %.4f %r" % (*to_picture(ax, height, x1, y0), x1),
        "fary %.4f %.4f %r" % (*to_picture(ax, height, x0, y1), y1),
    ]
    for x, y in zip(xs, ys):
        lines.append("point %.4f %.4f %r %r" % (*to_picture(ax, height, x, y), float(x), float(y)))
    return fig, lines


def rendered(fig):
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=DPI)
    plt.close(fig)
    buf.seek(0)
    return Image.open(buf).convert("RGB")


def save_png(name, fig, lines):
    image = rendered(fig)
    # A small palette keeps the file small; the dots stay black.
    image.quantize(colors=32).save(os.path.join(HERE, name + ".png"), optimize=True)
    write_values(name, name + ".png", lines)


def write_values(name, picture, lines):
    with open(os.path.join(HERE, name + ".txt"), "w") as f:
        f.write(f"picture {picture}\n")
        f.write("\n".join(lines) + "\n")


def rotate_positions(lines, matrix, tilt):
    """Applies the affine map (a, b, c, d, e, f): x' = a x + b y + c, y' = d x + e y + f."""
    a, b, c, d, e, f = matrix
    out = []
    for line in lines:
        parts = line.split()
        if parts[0] in ("origin", "farx", "fary", "point"):
            x, y = float(parts[1]), float(parts[2])
            parts[1] = "%.4f" % (a * x + b * y + c)
            parts[2] = "%.4f" % (d * x + e * y + f)
        elif parts[0] == "tilt":
            parts[1] = "1" if tilt else "0"
        out.append(" ".join(parts))
    return out


def save_rotated_jpeg(name, fig, lines, degrees):
    """The page turned counterclockwise by `degrees` about its centre, as a scan askew."""
    image = rendered(fig)
    w, h = image.size
    t = math.radians(degrees)
    cos, sin = math.cos(t), math.sin(t)
    # Output size holding the whole turned page.
    W = int(math.ceil(w * cos + h * sin)) + 2
    H = int(math.ceil(w * sin + h * cos)) + 2
    # Forward map (picture Y downwards, so counterclockwise on the screen is
    # a negative angle in these coordinates): about the centres.
    cx, cy, CX, CY = w / 2, h / 2, W / 2, H / 2
    fa, fb = cos, sin
    fd, fe = -sin, cos
    fc = CX - (fa * cx + fb * cy)
    ff = CY - (fd * cx + fe * cy)
    # PIL wants the inverse (output to input), in the same continuous
    # coordinates (pixel centres at +0.5).
    ia, ib = cos, -sin
    id_, ie = sin, cos
    ic = cx - (ia * CX + ib * CY)
    if_ = cy - (id_ * CX + ie * CY)
    turned = image.transform((W, H), Image.AFFINE, (ia, ib, ic, id_, ie, if_), resample=Image.BICUBIC,
                             fillcolor=(255, 255, 255))
    turned.save(os.path.join(HERE, name + ".jpg"), quality=80, optimize=True)
    write_values(name, name + ".jpg", rotate_positions(lines, (fa, fb, fc, fd, fe, ff), tilt=True))


def main():
    rng = np.random.default_rng(7)

    years = np.arange(1991, 2020, 2)
    save_png("linear_origin",
             *chart("linear_origin", years, 75 + 20 * np.sin((years - 1990) / 5.0) * np.exp(-(years - 1990) / 40),
                    (1990, 2020), (50, 100), title="Linear, Achsen ab 1990 und 50"))

    x = np.logspace(0.1, 2.9, 13)
    save_png("log_x", *chart("log_x", x, 1 + 8 * np.log10(x) / 3 + rng.uniform(-0.4, 0.4, x.size),
                             (1, 1000), (0, 10), xscale="log", title="X logarithmisch"))

    x = np.linspace(0.5, 9.5, 13)
    save_png("log_y", *chart("log_y", x, 10 ** (-2.8 + 0.49 * x), (0, 10), (1e-3, 1e2), yscale="log",
                             title="Y logarithmisch, 1e-3 bis 1e2"))

    x = np.logspace(-0.7, 2.7, 12)
    save_png("log_both", *chart("log_both", x, 0.1 * x ** 0.9, (0.1, 1000), (0.01, 100), xscale="log",
                                yscale="log", title="Beide Achsen logarithmisch"))

    x = np.linspace(0.02, 0.98, 15)
    save_png("unit_axis", *chart("unit_axis", x, 0.5 + 0.45 * np.sin(2 * math.pi * x), (0, 1), (0, 1),
                                 title="Achsen von 0 bis 1"))

    # An A4 page (at 100 dpi, a coarse scan) with the chart in its upper half, scanned 1.5 degrees askew.
    x = np.linspace(2, 48, 12)
    fig, lines = chart("page_rotated", x, 20 + 3.2 * x + 15 * np.sin(x / 6), (0, 50), (0, 200),
                       size=(8.27, 11.69), title="Messreihe 4, Seite 2",
                       page=[0.1417, 0.4613, 0.7889, 0.4677])
    fig.text(0.1, 0.32, "Bild 3: Verlauf der Messwerte über der Zeit.", fontsize=8)
    fig.text(0.1, 0.28, "Die Punkte zeigen die Mittelwerte je Messung.", fontsize=8)
    save_rotated_jpeg("page_rotated", fig, lines, 1.5)


if __name__ == "__main__":
    main()
