"""The survey example: Dask over many curves gives the serial loop's table."""
import importlib.util
import os
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import photkit

pytest.importorskip("dask.distributed")
from dask.distributed import Client  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "examples", "python", "survey.py")
CURVES = 40


@pytest.fixture(scope="module")
def survey():
    loader = importlib.util.spec_from_file_location("survey", SCRIPT)
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


@pytest.fixture(scope="module")
def serial(survey):
    return survey.run_serial(range(CURVES))


@pytest.fixture(scope="module")
def cluster(survey):
    with survey.local_cluster(3) as c:
        yield c


def test_serial_table_finds_the_injected_frequencies(serial, survey):
    assert sorted(set(serial["curve"])) == list(range(CURVES))
    found = injected = 0
    for i, rows in serial.groupby("curve"):
        assert list(rows["n"]) == list(range(1, len(rows) + 1))
        strong = rows[rows["snr"] > 10]["f"].to_numpy()
        for f in survey.make_curve(i)[2]:
            injected += 1
            found += np.min(np.abs(strong - f)) < 0.03
    # Nightly gaps leave some to a one-cycle-per-day alias; most are found
    # well within a step of the grid (1/(2T) > 0.07 c/d).
    assert found >= 0.9 * injected


def test_dask_gives_the_serial_table(serial, survey, cluster):
    with Client(cluster) as client:
        frame = survey.run_dask(range(CURVES), client, batch=3)
    # The same rows, the numbers to their last few bits: the vectorised sums
    # may round a last bit differently from one process to another.
    pd.testing.assert_frame_equal(frame, serial, check_exact=False, rtol=1e-11)


def test_command_on_a_running_scheduler_writes_the_same_table(serial, cluster, tmp_path):
    out = tmp_path / "table.csv"
    module_dir = os.path.dirname(os.path.dirname(photkit.__file__))
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [module_dir] + [p for p in [os.environ.get("PYTHONPATH")] if p]))
    done = subprocess.run([sys.executable, SCRIPT, "--curves", str(CURVES), "--scheduler",
                           cluster.scheduler_address, "--out", str(out)],
                          capture_output=True, text=True, check=True, env=env)
    assert f"{CURVES} curves" in done.stderr
    pd.testing.assert_frame_equal(pd.read_csv(out), serial, check_exact=False, rtol=1e-11)
