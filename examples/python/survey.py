#!/usr/bin/env python3
"""Prewhitening of many light curves, spread over many processes or machines.

    survey.py [--curves N] [--workers K | --scheduler ADDRESS] [--serial]
              [--snr S] [--max-n M] [--out FILE]

Makes N synthetic light curves (default 300: uneven times over a few
nights, one to three sinusoids, Gaussian noise; curve i is the same on every
run and machine), prewhitens each with photkit, and writes one table, one
row per frequency found, to FILE (CSV; Parquet when FILE ends in .parquet
and pyarrow is installed; default survey.csv).

Dask does the scheduling: by default a LocalCluster of K worker processes
(default 4) on this machine; with --scheduler, the Dask scheduler at that
address (tcp://host:8786), whose workers must have photkit installed (and
best run without MALLOC_TRIM_THRESHOLD_; see local_cluster()).
--serial runs a plain loop in this process instead.  The throughput goes to
standard error.
"""
import argparse
import os
import sys
import time

import numpy as np
import pandas as pd

import photkit

FIELDS = ["f", "sigma_f", "amp", "sigma_amp", "phase", "sigma_phase", "snr", "fap"]
COLUMNS = ["curve", "n", *FIELDS, "f_true"]


def make_curve(i):
    """Curve i: (t, y, true frequencies).  Times in days from 2459000."""
    rng = np.random.default_rng(1000 + i)
    nights = rng.integers(3, 8)
    per_night = rng.integers(80, 250)
    t = np.sort(np.concatenate([
        2459000.0 + night + rng.uniform(0.0, 0.35, per_night) for night in range(nights)]))
    k = rng.integers(1, 4)
    f_true = rng.uniform(3.0, 40.0, k)
    amp = rng.uniform(0.004, 0.03, k)
    phase = rng.uniform(0.0, 1.0, k)
    y = rng.normal(0.0, 0.002, t.size)
    for f, a, p in zip(f_true, amp, phase):
        y += a * np.sin(2.0 * np.pi * (f * (t - t[0]) + p))
    return t, y, np.sort(f_true)


def analyse(i, snr=4.0, max_n=10):
    """Rows of the table for curve i (a plain list: cheap to send back)."""
    t, y, f_true = make_curve(i)
    table = photkit.prewhiten(t, y, snr=snr, max_n=max_n, fmax=50.0).to_table()
    rows = []
    for n, row in enumerate(table, 1):
        nearest = f_true[np.argmin(np.abs(f_true - row["f"]))]
        rows.append([i, n, *(float(row[name]) for name in FIELDS), nearest])
    return rows


def to_frame(parts):
    rows = [row for part in parts for row in part]
    return pd.DataFrame(rows, columns=COLUMNS).astype({"curve": "int64", "n": "int64"})


def run_serial(curves, snr=4.0, max_n=10):
    return to_frame(analyse(i, snr, max_n) for i in curves)


def analyse_batch(batch, snr=4.0, max_n=10):
    return [row for i in batch for row in analyse(i, snr, max_n)]


def run_dask(curves, client, snr=4.0, max_n=10, batch=8):
    """The same table from Dask tasks on the client's cluster, each task a
    batch of curves (a curve takes milliseconds, about what a task costs
    the scheduler)."""
    if __name__ != "__main__":
        # Imported as a module: the workers need this file to unpickle analyse.
        client.upload_file(os.path.abspath(__file__))
    curves = list(curves)
    batches = [curves[k:k + batch] for k in range(0, len(curves), batch)]
    futures = client.map(analyse_batch, batches, snr=snr, max_n=max_n, pure=False)
    return to_frame(client.gather(futures))


def local_cluster(workers):
    """A LocalCluster of worker processes, one thread each (the processes
    give the parallelism).

    Dask starts its workers with MALLOC_TRIM_THRESHOLD_ set; a fixed trim
    threshold also fixes glibc's mmap threshold, so that the spectra's work
    arrays are mapped and unmapped anew on every call, three to four times
    slower here.  These workers start without it."""
    import dask
    from dask.distributed import LocalCluster
    environ = dict(dask.config.get("distributed.nanny.pre-spawn-environ"))
    environ.pop("MALLOC_TRIM_THRESHOLD_", None)
    with dask.config.set({"distributed.nanny.pre-spawn-environ": environ}):
        return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                            dashboard_address=None)


def write_table(frame, path):
    if path.endswith(".parquet"):
        try:
            frame.to_parquet(path, index=False)
            return path
        except ImportError:
            path = path[: -len(".parquet")] + ".csv"
            print(f"survey: no Parquet engine, writing {path}", file=sys.stderr)
    frame.to_csv(path, index=False, float_format="%.17g")
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--curves", type=int, default=300)
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--scheduler", help="address of a running Dask scheduler")
    ap.add_argument("--serial", action="store_true", help="plain loop, no Dask")
    ap.add_argument("--snr", type=float, default=4.0)
    ap.add_argument("--max-n", type=int, default=10)
    ap.add_argument("--out", default="survey.csv")
    args = ap.parse_args(argv)
    curves = range(args.curves)

    start = time.perf_counter()
    if args.serial:
        frame = run_serial(curves, args.snr, args.max_n)
        where = "serial loop"
    else:
        from dask.distributed import Client
        if args.scheduler:
            cluster = None
            client = Client(args.scheduler)
            where = f"scheduler {args.scheduler}"
        else:
            cluster = local_cluster(args.workers)
            client = Client(cluster)
            where = f"{args.workers} local worker processes"
        try:
            start = time.perf_counter()
            frame = run_dask(curves, client, args.snr, args.max_n)
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
    took = time.perf_counter() - start
    path = write_table(frame, args.out)
    print(f"survey: {args.curves} curves, {len(frame)} frequencies, {took:.2f} s "
          f"({args.curves / took:.1f} curves/s) on {where}; table in {path}",
          file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
