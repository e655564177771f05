#!/usr/bin/env python3
"""Box least squares and phase dispersion on 50,000 samples, beside
astropy's BoxLeastSquares and the amplitude spectrum on the same grid.

    PYTHONPATH=build/python python3 bench/timing/bench_periods.py [--samples N] [--quick]

The light curve: a 30-day campaign of three sites a third of a day apart,
each observing 8 hours a night (one night in five lost), holding a box
transit (period 3.1234 d, 0.12 d long, 0.01 deep) in white noise of 0.003.
Each search runs on the same trial periods and durations; the table gives
the wall time (best of a few runs) and the period, duration, depth and
mid-transit time each recovers.  photkit runs on every core and on one;
astropy (where installed) on one, as it does.  The machine's load average
is printed first: other work on the machine slows every line alike.
"""
import argparse
import importlib.util
import os
import time

import numpy as np

import photkit

PERIOD, DURATION, DEPTH, EPOCH = 3.1234, 0.12, 0.01, 2460000.7
DURATIONS = [0.08, 0.12, 0.16]


def best_of(repeat, call):
    best, out = float("inf"), None
    for _ in range(repeat):
        start = time.perf_counter()
        out = call()
        best = min(best, time.perf_counter() - start)
    return best, out


def campaign(samples, seed=1):
    rng = np.random.default_rng(seed)
    starts = [2460000.0 + night + site / 3.0 for night in range(30) for site in range(3)
              if (night + 2 * site) % 5 != 0]
    per_night = samples // len(starts) + 1
    t = np.sort(np.concatenate([s + rng.uniform(0, 1 / 3, per_night) for s in starts]))[:samples]
    phase = np.remainder(t - EPOCH + PERIOD / 2, PERIOD) - PERIOD / 2
    y = 1.0 + rng.normal(0, 0.003, t.size) - np.where(np.abs(phase) < DURATION / 2, DEPTH, 0.0)
    return t, y


def mid_error(epoch):
    return np.remainder(epoch - EPOCH + PERIOD / 2, PERIOD) - PERIOD / 2


def row(name, took, period, duration=None, depth=None, epoch=None):
    cols = f"{name:38s} {took:6.2f} s   P {period:.6f}"
    if duration is not None:
        cols += f"  dur {duration:.4f}  depth {depth:.5f}  mid {mid_error(epoch) * 1440:+6.1f} min"
    print(cols)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--samples", type=int, default=50000)
    ap.add_argument("--quick", action="store_true", help="one run each, not the best of three")
    args = ap.parse_args()
    repeat = 1 if args.quick else 3

    print(f"load average {os.getloadavg()[0]:.2f} on {os.cpu_count()} cores")
    t, y = campaign(args.samples)
    print(f"{t.size} samples over {t[-1] - t[0]:.1f} d; transit P {PERIOD} d, "
          f"{DURATION} d long, {DEPTH} deep, noise 0.003")

    took, b = best_of(repeat, lambda: photkit.bls(t, y, durations=DURATIONS))
    periods = b.periods
    freqs = 1.0 / periods
    print(f"grid: {periods.size} periods from {periods.min():.4f} to {periods.max():.3f} d "
          f"(frequency step {freqs[1] - freqs[0]:.3g} c/d), durations {DURATIONS}\n")
    row("photkit.bls, every core", took, b.period, b.duration, b.depth, b.epoch)
    took1, b1 = best_of(1, lambda: photkit.bls(t, y, periods, DURATIONS, threads=1))
    row("photkit.bls, one core", took1, b1.period, b1.duration, b1.depth, b1.epoch)

    took, p = best_of(repeat, lambda: photkit.pdm(t, y, periods))
    row("photkit.pdm (10 bins, 2 covers)", took, p.period)
    took, p1 = best_of(1, lambda: photkit.pdm(t, y, periods, threads=1))
    row("photkit.pdm, one core", took, p1.period)

    span = t[-1] - t[0]
    oversample = 1.0 / ((freqs[1] - freqs[0]) * span)
    took, (f, amp) = best_of(repeat, lambda: photkit.amplitude_spectrum(
        t, y, fmin=freqs[0], fmax=freqs[-1], oversample=oversample))
    row("photkit.amplitude_spectrum, same grid", took, 1.0 / f[np.argmax(amp)])

    if importlib.util.find_spec("astropy") is None:
        print("astropy not installed: BoxLeastSquares skipped")
        return
    from astropy.timeseries import BoxLeastSquares
    model = BoxLeastSquares(t, y)
    took, res = best_of(1, lambda: model.power(periods, DURATIONS, objective="snr"))
    k = np.argmax(res.power)
    row("astropy BoxLeastSquares (snr)", took, res.period[k], res.duration[k], res.depth[k],
        res.transit_time[k])
    took, res = best_of(1, lambda: model.power(periods, DURATIONS))
    k = np.argmax(res.power)
    row("astropy BoxLeastSquares (likelihood)", took, res.period[k], res.duration[k],
        res.depth[k], res.transit_time[k])


if __name__ == "__main__":
    main()
