#!/usr/bin/env python3
"""The Python module against astropy, and the survey example's throughput.

    PYTHONPATH=build/python python3 bench/python/bench_python.py [--quick]

1. amplitude_spectrum against astropy's LombScargle, method "fast" and the
   exact "cython" one, on the same uneven light curve: time, and each one's
   largest error against a literal sum over the samples (for astropy: the
   fast periodogram against the exact one).
2. bjd_tdb against astropy's Time.light_travel_time on 1e6 UTC times
   (geocentre and a site): time, and the largest difference.
3. survey.py: curves per second on a LocalCluster of 1, 2, 4 and 8 worker
   processes, and in a plain loop.
Parts needing astropy are skipped where it is not installed.
"""
import argparse
import importlib.util
import os
import sys
import time

import numpy as np

import photkit

HERE = os.path.dirname(os.path.abspath(__file__))
TWOPI10 = 6.283185307           # the spectra's 2 pi


def best_of(repeat, call):
    best, out = float("inf"), None
    for _ in range(repeat):
        start = time.perf_counter()
        out = call()
        best = min(best, time.perf_counter() - start)
    return best, out


def light_curve(n, seed=3):
    rng = np.random.default_rng(seed)
    nights = 20
    t = np.sort(np.concatenate([k + rng.uniform(0.0, 0.3, n // nights) for k in range(nights)]))
    y = (0.01 * np.sin(2 * np.pi * 7.3 * t) + 0.004 * np.sin(2 * np.pi * 13.1 * t)
         + rng.normal(0.0, 0.003, t.size))
    return t, y


def spectra(n, fmax):
    print(f"\n1. spectrum of {n} uneven samples up to {fmax} c/d")
    t, y = light_curve(n)
    took, (f, amp) = best_of(3, lambda: photkit.amplitude_spectrum(t, y, fmax=fmax,
                                                                   oversample=10))
    pick = np.linspace(0, f.size - 1, 60).astype(int)
    yc = y - y.mean()
    ref = np.array([2 * abs(np.sum(yc * np.exp(1j * TWOPI10 * fk * (t - t[0])))) / t.size
                    for fk in f[pick]])
    err = np.max(np.abs(amp[pick] - ref)) / np.max(ref)
    print(f"   photkit.amplitude_spectrum  {f.size} frequencies  {took:8.3f} s"
          f"   max error {err:.1e} (of the highest amplitude)")
    try:
        from astropy.timeseries import LombScargle
    except ImportError:
        print("   astropy not installed: LombScargle skipped")
        return
    ls = LombScargle(t, y, fit_mean=False, center_data=True)
    tf, pf = best_of(3, lambda: ls.power(f, method="fast"))
    te, pe = best_of(1, lambda: ls.power(f, method="cython"))
    errf = np.max(np.abs(pf - pe)) / np.max(pe)
    print(f"   LombScargle fast            {f.size} frequencies  {tf:8.3f} s"
          f"   max error {errf:.1e} (of the highest power, against the exact)")
    print(f"   LombScargle exact (cython)  {f.size} frequencies  {te:8.3f} s")
    print(f"   speed: {tf / took:.1f}x the fast, {te / took:.1f}x the exact")


def bjd(n):
    print(f"\n2. BJD_TDB of {n} UTC times")
    jd = 2459000.5 + np.linspace(0.0, 365.0, n)
    try:
        from astropy import units as u
        from astropy.coordinates import EarthLocation, SkyCoord
        from astropy.time import Time
        from astropy.utils import iers
        iers.conf.auto_download = False
        iers.conf.iers_degraded_accuracy = "warn"
    except ImportError:
        u = None
    sites = [("geocentre", None), ("site", (-70.73, -29.26, 2400.0))]
    for name, site in sites:
        for threads in (1, 0):
            took, (b1, b2) = best_of(3, lambda: photkit.bjd_tdb(jd, 83.633, 22.0145,
                                                                site=site, threads=threads))
            print(f"   photkit.bjd_tdb {name:9s} threads={threads or 'all'}  {took:8.3f} s")
        if u is None:
            print("   astropy not installed: light_travel_time skipped")
            continue
        loc = (EarthLocation.from_geocentric(0.0, 0.0, 0.0, unit=u.m) if site is None
               else EarthLocation.from_geodetic(site[0] * u.deg, site[1] * u.deg,
                                                site[2] * u.m))
        target = SkyCoord(83.633 * u.deg, 22.0145 * u.deg)

        def astropy_bjd():
            t = Time(jd, format="jd", scale="utc", location=loc)
            return t.tdb + t.light_travel_time(target)
        ta, ref = best_of(1, astropy_bjd)
        diff = np.max(np.abs((b1 - ref.jd1) + (b2 - ref.jd2))) * 86400e6
        print(f"   astropy light_travel_time {name:9s}  {ta:8.3f} s   "
              f"{ta / took:.0f}x photkit's time; largest difference {diff:.3f} us")


def survey_throughput(curves, workers):
    print(f"\n3. survey.py, {curves} curves")
    loader = importlib.util.spec_from_file_location(
        "survey", os.path.join(HERE, "..", "..", "examples", "python", "survey.py"))
    survey = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(survey)
    took, _ = best_of(1, lambda: survey.run_serial(range(curves)))
    print(f"   serial loop         {took:7.2f} s  {curves / took:7.1f} curves/s")
    from dask.distributed import Client
    for k in workers:
        with survey.local_cluster(k) as cluster, Client(cluster) as client:
            survey.run_dask(range(8 * k), client)           # warm the workers
            took, _ = best_of(1, lambda: survey.run_dask(range(curves), client))
        print(f"   {k} worker processes {took:7.2f} s  {curves / took:7.1f} curves/s")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--quick", action="store_true", help="smaller sizes")
    args = ap.parse_args()
    print(f"{os.cpu_count()} cores; load average {os.getloadavg()[0]:.1f}")
    spectra(2000 if args.quick else 20000, 50.0)
    bjd(100_000 if args.quick else 1_000_000)
    survey_throughput(100 if args.quick else 400, [1, 2, 4, 8])
    return 0


if __name__ == "__main__":
    sys.exit(main())
