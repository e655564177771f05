#!/usr/bin/env python3
"""Prewhitening as a user writes it with numpy, scipy and astropy.

    prewhiten_scipy.py FILE N

The reference for bench_freqfit: reads "time value" lines, then N times
takes the highest peak of the Lomb-Scargle periodogram of the residuals
(astropy, its fast method) on the grid freqfit searches by default (1/(2T)
to N/(2T) in steps of 1/(10T)) and fits every frequency found so far
together with scipy's least_squares (Levenberg-Marquardt, analytic
Jacobian), errors from (J^T J)^-1 SSR/(N-P).  Prints "f sigma_f amp phase"
per frequency, phases of the first sample.
"""
import sys

import numpy as np
from astropy.timeseries import LombScargle
from scipy.optimize import least_squares

TWOPI = 2.0 * np.pi


def model(p, t):
    y = np.full_like(t, p[0])
    for f, a, ph in p[1:].reshape(-1, 3):
        y += a * np.sin(TWOPI * (f * t + ph))
    return y


def jacobian(p, t, y):
    jac = np.empty((t.size, p.size))
    jac[:, 0] = -1.0
    for j, (f, a, ph) in enumerate(p[1:].reshape(-1, 3)):
        arg = TWOPI * (f * t + ph)
        c = np.cos(arg)
        jac[:, 1 + 3 * j] = -a * c * TWOPI * t
        jac[:, 2 + 3 * j] = -np.sin(arg)
        jac[:, 3 + 3 * j] = -a * c * TWOPI
    return jac


def start_term(t, r, f):
    """Amplitude and phase of a linear fit at frequency f."""
    arg = TWOPI * f * t
    design = np.column_stack([np.ones_like(t), np.sin(arg), np.cos(arg)])
    c, s, co = np.linalg.lstsq(design, r, rcond=None)[0]
    return [f, np.hypot(s, co), np.arctan2(co, s) / TWOPI]


def prewhiten(t, y, count):
    span = t[-1] - t[0]
    freq = np.arange(0.5 / span, t.size / (2.0 * span) + 1e-9 / span, 0.1 / span)
    p = np.array([y.mean()])
    resid = y - p[0]
    for _ in range(count):
        power = LombScargle(t, resid).power(freq, method="fast")
        p = np.concatenate([p, start_term(t, resid, freq[np.argmax(power)])])
        sol = least_squares(lambda q: model(q, t) - y, p, jac=lambda q: -jacobian(q, t, y),
                            method="lm", xtol=1e-12, ftol=1e-12)
        p = sol.x
        resid = y - model(p, t)
    jac = jacobian(p, t, y)
    cov = np.linalg.inv(jac.T @ jac) * np.sum(resid ** 2) / (t.size - p.size)
    return p, np.sqrt(np.diag(cov))


def main():
    data = np.loadtxt(sys.argv[1])
    t, y = data[:, 0] - data[0, 0], data[:, 1]
    p, err = prewhiten(t, y, int(sys.argv[2]))
    for j, (f, a, ph) in enumerate(p[1:].reshape(-1, 3)):
        if a < 0:
            a, ph = -a, ph + 0.5
        print(f"{f:.12f} {err[1 + 3 * j]:.3g} {a:.8f} {ph % 1.0:.8f}")


if __name__ == "__main__":
    main()
