"""amplitude_spectrum and prewhiten: the freq and spectrum libraries."""
import threading
import time
import tracemalloc

import numpy as np
import pytest

import photkit

TWOPI = 2.0 * np.pi
# The spectra's 2 pi has ten digits (the viewer's constant, kept so that its
# spectra stay as they were): the direct sums below use it too.
SPECTRUM_TWOPI = 6.283185307


@pytest.fixture(scope="module")
def curve():
    """Two sinusoids and noise on uneven times, with a gap."""
    rng = np.random.default_rng(7)
    t = np.sort(np.concatenate([rng.uniform(0.0, 6.0, 700), rng.uniform(9.0, 15.0, 700)]))
    y = (0.012 * np.sin(TWOPI * (3.17 * t + 0.25)) + 0.005 * np.sin(TWOPI * (7.41 * t + 0.6))
         + 0.3 + rng.normal(0.0, 0.001, t.size))
    return t, y


def direct_amplitude(t, y, f):
    """2|sum (y - mean) exp(i 2 pi f (t - t0))| / N, one frequency at a time."""
    yc = y - y.mean()
    return np.array([2.0 * abs(np.sum(yc * np.exp(1j * SPECTRUM_TWOPI * fk * (t - t[0]))))
                     / t.size
                     for fk in f])


@pytest.mark.parametrize("kw", [{}, dict(fmin=2.0, fmax=9.0, oversample=10.0),
                                dict(fmax=4.0)])
def test_spectrum_is_the_direct_sum_on_the_stated_grid(curve, kw):
    t, y = curve
    f, amp = photkit.amplitude_spectrum(t, y, **kw)
    T = t[-1] - t[0]
    if not kw:
        k = np.arange(t.size)
        np.testing.assert_allclose(f, (k + 1) / (2 * T), rtol=1e-12)
    else:
        step = 1.0 / (kw.get("oversample", 2.0) * T)
        f0 = kw.get("fmin", step)
        np.testing.assert_allclose(f, f0 + step * np.arange(f.size), rtol=1e-12)
        assert f[-1] <= kw["fmax"] < f[-1] + step
    pick = np.linspace(0, f.size - 1, 40).astype(int)
    np.testing.assert_allclose(amp[pick], direct_amplitude(t, y, f[pick]), rtol=1e-9,
                               atol=1e-12)


def test_prewhiten_finds_the_signal_and_its_table_rebuilds_the_residuals(curve):
    t, y = curve
    res = photkit.prewhiten(t, y, snr=4.0, full=True)
    tab = res["table"]
    assert tab.dtype.names == ("f", "sigma_f", "amp", "sigma_amp", "phase", "sigma_phase",
                               "snr")
    assert len(tab) == 2 and "S/N" in res["stop"]
    assert np.all(np.abs(tab["f"] - [3.17, 7.41]) < 4 * tab["sigma_f"])
    assert np.all(np.abs(tab["amp"] - [0.012, 0.005]) < 4 * tab["sigma_amp"])
    # Phases refer to the first sample.
    phase = (np.array([0.25, 0.6]) + np.array([3.17, 7.41]) * t[0]) % 1.0
    assert np.all(np.abs(tab["phase"] - phase) < 4 * tab["sigma_phase"])
    model = res["zero"] + sum(a * np.sin(TWOPI * (f * (t - t[0]) + p))
                              for f, a, p in zip(tab["f"], tab["amp"], tab["phase"]))
    np.testing.assert_allclose(res["residuals"], y - model, atol=1e-12)
    assert res["rms"] == pytest.approx(0.001, rel=0.1)
    short, resid = photkit.prewhiten(t, y, max_n=1)
    assert len(short) == 1 and resid.shape == t.shape


def test_same_numbers_as_freqfit(run_program, curve, tmp_path):
    t, y = curve
    data = tmp_path / "curve.txt"
    np.savetxt(data, np.column_stack([t + 2459000.0, y]), fmt="%.17g")
    tj = np.loadtxt(data)[:, 0]          # the times as the program reads them
    spectrum_file, resid = tmp_path / "spectrum.txt", tmp_path / "resid.txt"
    out = run_program("freq/freqfit", "--snr", "4", "--fmax", "12", "--spectrum", spectrum_file,
                      "--residuals", resid, data)
    rows = np.array([[float(v) for v in line.split()] for line in out.splitlines()
                     if not line.startswith("#")])
    res = photkit.prewhiten(tj, y, snr=4.0, fmax=12.0, full=True)
    tab = res["table"]
    assert len(tab) == len(rows)
    # Printed with 15, 10, 10 and 4 significant digits.
    np.testing.assert_allclose(tab["f"], rows[:, 1], rtol=1e-14)
    np.testing.assert_allclose(tab["amp"], rows[:, 3], rtol=1e-9)
    np.testing.assert_allclose(tab["phase"], rows[:, 5], rtol=1e-9, atol=1e-10)
    np.testing.assert_allclose(tab["snr"], rows[:, 7], rtol=1e-3)
    f_file, a_file = np.loadtxt(spectrum_file, unpack=True)
    np.testing.assert_array_equal(res["freq"], f_file)
    np.testing.assert_array_equal(res["spectrum"], a_file)
    np.testing.assert_array_equal(res["residuals"], np.loadtxt(resid)[:, 1])


def peak_numpy_bytes(call):
    tracemalloc.start()
    try:
        call()
        return tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()


def test_inputs_are_not_copied():
    n = 1_000_000                                   # 8 MB an array
    t = np.linspace(0.0, 100.0, n)
    y = np.sin(TWOPI * 0.37 * t)
    spectrum = lambda t, y: photkit.amplitude_spectrum(t, y, fmin=0.1, fmax=0.5)
    prewhiten = lambda t, y: photkit.prewhiten(t, y, max_n=0, fmin=0.1, fmax=0.5)
    # numpy reports its allocations to tracemalloc: float64 input is read in
    # place (the small grid and the residuals are all that is allocated)...
    assert peak_numpy_bytes(lambda: spectrum(t, y)) < 1_000_000
    assert peak_numpy_bytes(lambda: prewhiten(t, y)) < 1_000_000
    # ...while float32 input is converted, which shows as two new arrays.
    t32, y32 = t.astype(np.float32), y.astype(np.float32)
    assert peak_numpy_bytes(lambda: spectrum(t32, y32)) > 2 * 8 * n


@pytest.mark.parametrize("n,call", [
    (20_000, lambda t, y: photkit.amplitude_spectrum(t, y)),
    (20_000, lambda t, y: photkit.prewhiten(t, y, max_n=2)),
    (2_000_000, lambda t, y: photkit.bjd_tdb(2459000.5 + t, 10.0, 20.0, threads=1)),
])
def test_long_calls_let_other_threads_run(n, call):
    t = np.linspace(0.0, 30.0, n)
    y = np.sin(TWOPI * 1.3 * t)
    worker = threading.Thread(target=call, args=(t, y))
    ticks = 0
    start = time.perf_counter()
    worker.start()
    while worker.is_alive():
        ticks += 1
        time.sleep(0.001)
    took = time.perf_counter() - start
    # A call that held the interpreter would leave this loop one or two
    # turns, however long it took.
    assert took < 0.1 or ticks >= 5


@pytest.mark.parametrize("args,kw", [
    (([0.0, 1.0, 2.0], [1.0, 2.0]), {}),
    ((np.zeros((3, 2)), np.zeros((3, 2))), {}),
    (([0.0, 1.0, np.nan], [1.0, 2.0, 3.0]), {}),
    (([0.0, 1.0, 2.0], [1.0, np.inf, 3.0]), {}),
    (([0.0, 2.0, 1.0], [1.0, 2.0, 3.0]), {}),
    (([1.0], [1.0]), {}),
    (([1.0, 1.0, 1.0], [1.0, 2.0, 3.0]), {}),
    (([], []), {}),
    (([0.0, 1.0, 2.0], [1.0, 2.0, 3.0]), dict(fmin=5.0, fmax=1.0)),
    (([0.0, 1.0, 2.0], [1.0, 2.0, 3.0]), dict(oversample=-1.0)),
    ((["a", "b"], [1.0, 2.0]), {}),
    ((None, [1.0, 2.0]), {}),
])
def test_bad_input_raises_value_error(args, kw):
    with pytest.raises(ValueError):
        photkit.amplitude_spectrum(*args, **kw)
    with pytest.raises(ValueError):
        photkit.prewhiten(*args, **kw)


@pytest.mark.parametrize("kw", [dict(snr=-1.0), dict(max_n=-1), dict(box=0.0)])
def test_bad_prewhitening_options_raise(curve, kw):
    with pytest.raises(ValueError):
        photkit.prewhiten(*curve, **kw)
